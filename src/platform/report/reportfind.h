#pragma once
// Finding a text in prepared pages, as the preview's search box does: case
// does not count, for accented letters as for the rest (á finds Á, ő finds
// Ő), while an accent does (a does not find á). Hits run in reading order:
// page by page, top to bottom, left to right.

#include "reportdocument.h"

#include <QRectF>
#include <QString>

struct ReportHit {
    int page = -1;      // from 0; -1 = none
    int op = -1;        // the text operation of the page that holds it
    QRectF rect;        // where it is drawn, mm
    bool found() const { return page >= 0; }
};

namespace ReportFind {
// The text as the search compares it.
QString fold(const QString &text);

// The hit after `after`, going on to the following pages and round to the
// first; with no hit yet (`after` not found) the search starts at the top
// of `startPage`. Nothing found: a hit that is not found.
ReportHit next(const ReportDocument &doc, const QString &text, const ReportHit &after, int startPage);
}
