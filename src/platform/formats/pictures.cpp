/*
 * Turns a picture file into a pixmap, raising PlatformError with the reader's message when the
 * file is missing or cannot be decoded, and turns a resource name into a pixmap, silently empty
 * when absent.
 */
#include "pictures.h"

#include "errors.h"

#include <QFileInfo>
#include <QImageReader>

namespace Pictures {
QPixmap load(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw PlatformError(QStringLiteral("A(z) „%1” kép nem található.").arg(fileName));
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        throw PlatformError(QStringLiteral("A(z) „%1” kép nem olvasható (%2).").arg(fileName, reader.errorString()));
    return QPixmap::fromImage(image);
}

QPixmap builtin(const QString &name)
{
    return QPixmap(QStringLiteral(":/kepek/") + name);
}
}
