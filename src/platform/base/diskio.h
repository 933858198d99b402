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
#include <QString>
#include <functional>

namespace DiskIo {
// The reason of a failed file operation, from errno, in Hungarian.
QString reason(int err);
// "A(z) „name” fájl (path) nem írható: reason" with advice what to do.
QString writeError(const QString &path, int err);

// Writes data as the whole new content of path (see above). Throws
// PlatformError.
void writeFileAtomic(const QString &path, const QByteArray &data);

// Writes all of data at pos of an open file descriptor; false with errno
// set when it could not (a short write on a full disk included).
bool writeAt(int fd, qint64 pos, const char *data, qint64 size, const QString &path);

using WriteFaultHook = std::function<int(const QString &path, qint64 bytes)>;
void setWriteFaultHook(WriteFaultHook hook);
}
