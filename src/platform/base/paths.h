#pragma once
// Where the program finds its files. The working directory holds the
// database, templates, pictures and scripts; the dBase layer resolves an
// empty or relative folder against the folder of the program file. Run from
// its own folder, as usual, the two are the same.

#include <QString>

namespace Paths {
QString programFolder();
void setProgramFolder(const QString &folder);   // tests
// A dBase folder resolved against the program's folder.
QString resolveDbfFolder(const QString &folder);
}
