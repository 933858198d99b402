#pragma once
// Pictures read from files of the working directory and pictures built into
// the program.

#include <QPixmap>
#include <QString>

namespace Pictures {
// Reads a picture file; throws PlatformError when the file exists but cannot
// be read as a picture, or does not exist.
QPixmap load(const QString &fileName);
// A picture built into the program (":/kepek/<name>"); an empty pixmap when
// there is none.
QPixmap builtin(const QString &name);
}
