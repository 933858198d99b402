#pragma once
// The file of prepared pages (".nyk"): a prepared report as the engine laid
// it out, every text, line, box, picture and page size, so that a preview
// saved today shows, prints and turns into PDF the same way when it is
// loaded again.
//
// Layout (numbers little-endian): the 8 bytes "KSZNYK\r\n", the format
// version (u32), the length of the body (u32), the body, and the CRC-32 of
// the body (u32). The body holds the title, a table of fonts, a table of
// pictures (PNG), and the pages with their draw operations referring to
// those tables. The reader trusts nothing: it reads the file in place,
// checks every count and length against its bound and against what is left
// before anything is made of it, every number against its range and every
// page against what a page may hold and cost to draw (ReportLimits), and a
// file that fails any check is refused with PlatformError, whose text tells
// the user what is wrong with it.

#include "reportdocument.h"

#include <QByteArray>
#include <QString>

namespace ReportPagesFile {
inline constexpr char kExtension[] = ".nyk";

QByteArray toBytes(const ReportDocument &doc);
// `fileName` only names the file in the messages.
ReportDocument fromBytes(const QByteArray &bytes, const QString &fileName);

// Written whole or not at all; throws PlatformError.
void save(const ReportDocument &doc, const QString &path);
ReportDocument load(const QString &path);

// The header and the checksum around a body: with it a test or the fuzz
// target hands the reader bodies that get past the checksum.
QByteArray seal(const QByteArray &body, quint32 version = 1);
}
