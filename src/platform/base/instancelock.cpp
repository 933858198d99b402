#include "instancelock.h"

#include "diskio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

const QString InstanceLock::fileName = QStringLiteral("szamla.lock");

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire(const QString &folder)
{
    release();
    m_why.clear();
    const QString path = QDir(folder).absoluteFilePath(fileName);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_why = DiskIo::writeError(path, errno);
        return false;
    }
    // A lock of the open file itself: another open of the same file, in this
    // process or any other, cannot take it while this one is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Who holds it, for a person looking at the folder.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        DiskIo::writeAt(fd, 0, pid.constData(), pid.size(), path);
    m_fd = fd;
    return true;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
