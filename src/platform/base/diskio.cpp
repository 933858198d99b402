#include "diskio.h"

#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DiskIo {
namespace {
WriteFaultHook g_hook;

int injectedFault(const QString &path, qint64 bytes) { return g_hook ? g_hook(path, bytes) : 0; }
}

void setWriteFaultHook(WriteFaultHook hook) { g_hook = std::move(hook); }

QString reason(int err)
{
    switch (err) {
    case ENOSPC:
        return QStringLiteral("megtelt a lemez");
    case EDQUOT:
        return QStringLiteral("elfogyott a felhasználónak jutó hely a lemezen");
    case EFBIG:
        return QStringLiteral("a fájl túl nagy lett, a lemez nem fogad el többet");
    case EROFS:
        return QStringLiteral("a lemez csak olvasható");
    case EACCES:
    case EPERM:
        return QStringLiteral("nincs írási jog a fájlra vagy a mappájára");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a mappa nem létezik");
    case EIO:
        return QStringLiteral("lemezhiba (a lemez vagy az eszköz nem válaszol jól)");
    case EISDIR:
        return QStringLiteral("ezen a néven mappa van");
    case 0:
        return QStringLiteral("ismeretlen ok");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

QString writeError(const QString &path, int err)
{
    QString advice;
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        advice = QStringLiteral(" Szabadítson fel helyet a lemezen, majd próbálja újra.");
    else if (err == EACCES || err == EPERM || err == EROFS)
        advice = QStringLiteral(" Adjon írási jogot, majd próbálja újra.");
    return QStringLiteral("A(z) „%1” fájl (%2) nem írható: %3.%4")
        .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason(err),
             advice);
}

bool writeAt(int fd, qint64 pos, const char *data, qint64 size, const QString &path)
{
    if (const int fault = injectedFault(path, size)) {
        errno = fault;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(pos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        pos += n;
        size -= n;
    }
    return true;
}

void writeFileAtomic(const QString &path, const QByteArray &data)
{
    static std::atomic<int> counter{0};
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    const QString temp = QDir(dir).filePath(QStringLiteral(".%1.%2-%3.tmp")
                                                .arg(target.fileName())
                                                .arg(::getpid())
                                                .arg(counter.fetch_add(1)));
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PlatformError(writeError(path, errno));
    auto failWith = [&](int err) {
        ::close(fd);
        ::unlink(tempName.constData());
        throw PlatformError(writeError(path, err));
    };
    if (!writeAt(fd, 0, data.constData(), data.size(), path))
        failWith(errno);
    if (::fsync(fd) != 0)
        failWith(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        throw PlatformError(writeError(path, err));
    }
    if (::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        throw PlatformError(writeError(path, err));
    }
    // The new name must reach the disk too.
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
}
