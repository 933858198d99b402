/*
 * Keeps an optional program-folder override, falls back to the executable's folder when it is
 * empty, and resolves dBase folders against it: empty gives the folder itself, absolute stays.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>

namespace Paths {
namespace {
QString g_programFolder;
}

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

QString resolveDbfFolder(const QString &folder)
{
    if (folder.isEmpty())
        return programFolder();
    if (QDir::isAbsolutePath(folder))
        return folder;
    return QDir(programFolder()).absoluteFilePath(folder);
}
}
