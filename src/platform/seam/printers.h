#pragma once
// The printer list of the platform: the system's printers in the order the
// system gives them, and the platform printer's current index. Where the
// system has no printer at all, the list holds one PDF printer, which writes
// into the folder "nyomtatas" of the working directory.

#include <QString>
#include <QStringList>
#include <optional>

namespace Printers {
extern const QString pdfPrinterName;   // "PDF fájl (nyomtatas mappa)"

QStringList names();
int count();
int index();               // the platform printer's current index
void setIndex(int index);  // clamped to the list
QString name();            // name of the current printer
QString nameAt(int index);
bool isPdf(int index);

// A fresh file name in "nyomtatas" under the working directory for a PDF
// print; the folder is created when missing.
QString pdfOutputPath(const QString &documentName);

// Tests replace the system's list (an empty list means "no printer").
void overrideSystemPrinters(std::optional<QStringList> names);
}
