/*
 * Provides checked low-level writes and an atomic file device. writeAt loops pwrite until every
 * byte is written, retries on EINTR and treats a zero-byte write as ENOSPC; a test hook can fail a
 * write before any byte goes out. AtomicFile buffers up to 1 MiB and writes to a hidden, uniquely
 * named temporary file beside the target. commit flushes, fsyncs, closes and renames that file
 * over the target, then fsyncs the folder. Any failure unlinks the temporary file and throws
 * PlatformError carrying the first message kept.
 */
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

// Without a hook this returns 0, meaning no injected fault.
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
    case ENAMETOOLONG:
        return QStringLiteral("túl hosszú a név");
    // errno 0 gives "unknown reason" instead of the strerror text for 0.
    case 0:
        return QStringLiteral("ismeretlen ok");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

QString writeError(const QString &path, int err)
{
    QString advice;
    // Advice is added only for space and permission errors; for the others the message ends right
    // after the reason.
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
    // The hook runs once per call with the whole size and before anything is written, so an
    // injected fault writes no bytes.
    if (const int fault = injectedFault(path, size)) {
        errno = fault;
        return false;
    }
    while (size > 0) {
        // pwrite writes at an explicit offset and does not move the descriptor's file position.
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(pos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero-byte write would loop forever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        // A partial write advances the position; for example, with 10 bytes and pwrite returning
        // 4, the next pass writes 6 bytes at pos+4.
        data += n;
        pos += n;
        size -= n;
    }
    return true;
}

void writeFileAtomic(const QString &path, const QByteArray &data)
{
    // If a step throws, the destructor discards the file and removes the temporary one.
    AtomicFile f(path);
    f.create();
    f.write(data);
    f.commit();
}

// ------------------------------------------------------------ AtomicFile

namespace {
// 1 << 20 is 1,048,576 bytes.
constexpr qint64 kBufferSize = 1 << 20;
}

AtomicFile::AtomicFile(const QString &path) : m_target(path) {}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::create()
{
    // Any previous temporary file is dropped first, so calling create again starts afresh.
    discard();
    static std::atomic<int> counter{0};
    const QFileInfo target(m_target);
    if (target.isDir())
        throw PlatformError(writeError(m_target, EISDIR));
    // The temporary file sits in the target's folder so that rename stays on one filesystem. The
    // pid and counter keep names apart; for example, report.txt with pid 42 and counter 0 gives
    // ".report.txt.42-0.tmp".
    const QString temp = QDir(target.absolutePath())
                             .filePath(QStringLiteral(".%1.%2-%3.tmp")
                                           .arg(target.fileName())
                                           .arg(::getpid())
                                           .arg(counter.fetch_add(1)));
    // The umask gives the finished file the usual rights.
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes the open fail rather than reuse an existing file of that name.
    if (fd < 0)
        throw PlatformError(writeError(m_target, errno));
    m_fd = fd;
    m_temp = temp;
    m_pos = 0;
    m_buffer.clear();
    m_buffer.reserve(size_t(kBufferSize));
    m_failure.clear();
    // The device is opened Unbuffered, so QIODevice passes every write straight to writeData,
    // which does its own buffering.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void AtomicFile::failed(int err)
{
    // Only the first error is kept; later ones do not overwrite it.
    if (m_failure.isEmpty())
        m_failure = writeError(m_target, err);
}

bool AtomicFile::put(const char *data, qint64 len)
{
    if (!writeAt(m_fd, m_pos, data, len, m_target)) {
        failed(errno);
        return false;
    }
    m_pos += len;
    return true;
}

bool AtomicFile::flushBuffer()
{
    // The buffer is cleared even when the write fails; the failure survives in m_failure.
    const bool ok = m_buffer.empty() || put(m_buffer.data(), qint64(m_buffer.size()));
    m_buffer.clear();
    return ok;
}

qint64 AtomicFile::writeData(const char *data, qint64 len)
{
    // After the first failure every write returns -1.
    if (m_fd < 0 || !m_failure.isEmpty())
        return -1;
    // For example, with 1,000,000 bytes buffered and a len of 100,000, the sum exceeds 1,048,576,
    // so the buffer is flushed before the new bytes are appended.
    if (qint64(m_buffer.size()) + len > kBufferSize && !flushBuffer())
        return -1;
    // A large piece goes to the file as it is, without a copy.
    if (len >= kBufferSize)
        return put(data, len) ? len : -1;
    m_buffer.insert(m_buffer.end(), data, data + len);
    return len;
}

void AtomicFile::commit()
{
    // Calling commit without a successful create reports EBADF.
    if (m_fd < 0)
        throw PlatformError(writeError(m_target, EBADF));
    // An earlier failure skips the flush altogether.
    bool ok = m_failure.isEmpty() && flushBuffer();
    if (ok && ::fsync(m_fd) != 0) {
        failed(errno);
        ok = false;
    }
    // close is always attempted; its error counts only if nothing failed before it.
    if (::close(m_fd) != 0 && ok) {
        failed(errno);
        ok = false;
    }
    m_fd = -1;
    QIODevice::close();
    const QByteArray temp = QFile::encodeName(m_temp);
    m_temp.clear();
    // The rename runs only when everything succeeded, and replaces the target in one step.
    if (ok && ::rename(temp.constData(), QFile::encodeName(QFileInfo(m_target).absoluteFilePath()).constData()) != 0) {
        failed(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        throw PlatformError(m_failure);
    }
    // The new name must reach the disk too.
    const int dfd = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure to open or sync the folder is ignored, because the renamed file is already in
    // place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void AtomicFile::discard()
{
    // Each step checks its own state, so discard does nothing after commit or when it is called
    // twice.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}
}
