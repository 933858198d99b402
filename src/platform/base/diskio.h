#pragma once
// Writing files so that a full disk, a read-only folder or a failing device
// is never taken for success: every write is checked, a whole file is
// written under a temporary name in its folder, synced and then renamed
// over the old one, so a failure leaves the old file (or none) and never a
// cut one. Faults carry the file's name and the reason in Hungarian.
//
// Tests stand a full disk in for the real one with the write-fault hook:
// it sees every write (path and size) and returns the errno to fail with,
// or 0 to let the write go through.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

namespace DiskIo {
// The reason of a failed file operation, from errno, in Hungarian.
QString reason(int err);
// "A(z) „name” fájl (path) nem írható: reason" with advice what to do.
QString writeError(const QString &path, int err);

// Writes data as the whole new content of path (see above). Throws
// PlatformError.
void writeFileAtomic(const QString &path, const QByteArray &data);

// A whole file written in pieces under a temporary name beside its target
// (see above). Nothing reaches the target name before commit(); a file that
// fails or is dropped leaves the previous one (if any) as it was and no
// temporary file behind. Writes are buffered; the first failure is kept and
// every later write then fails.
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile() override;   // drops what was not committed

    // Creates the temporary file; throws PlatformError.
    void create();
    // Writes out, syncs and renames the file to its target; throws
    // PlatformError (after removing the temporary file).
    void commit();
    // Drops what was written.
    void discard();
    // The first write error, in Hungarian (empty: none).
    QString writeFailure() const { return m_failure; }
    QString targetPath() const { return m_target; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool flushBuffer();
    bool put(const char *data, qint64 len);
    void failed(int err);

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    qint64 m_pos = 0;
    std::vector<char> m_buffer;
    QString m_failure;
};

// Writes all of data at pos of an open file descriptor; false with errno
// set when it could not (a short write on a full disk included).
bool writeAt(int fd, qint64 pos, const char *data, qint64 size, const QString &path);

using WriteFaultHook = std::function<int(const QString &path, qint64 bytes)>;
void setWriteFaultHook(WriteFaultHook hook);
}
