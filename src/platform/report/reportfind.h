#pragma once
// Finding a text in prepared pages, as the preview's search box does: case
// does not count, for accented letters as for the rest (á finds Á, ő finds
// Ő), while an accent does (a does not find á). Hits run in reading order:
// page by page, top to bottom, left to right, and within a printed line
// each of its hits one after the other.

#include "reportdocument.h"

#include <QRectF>
#include <QString>

struct ReportHit {
    int page = -1;         // from 0; -1 = none
    int op = -1;           // the text operation of the page that holds it
    qsizetype at = -1;     // where it starts in the operation's folded text
    qsizetype from = -1;   // the letters found in the operation's text
    qsizetype length = 0;
    QRectF rect;           // where the operation is drawn, mm
    bool found() const { return page >= 0; }
};

namespace ReportFind {
// The text as the search compares it.
QString fold(const QString &text);

// The hit after `after`, going on to the following pages and round to the
// first; with no hit yet (`after` not found) the search starts at the top
// of `startPage`. Hits do not overlap: the next one starts after the
// letters of the last. Nothing found: a hit that is not found.
ReportHit next(const ReportDocument &doc, const QString &text, const ReportHit &after, int startPage);
}
