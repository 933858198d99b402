#pragma once
// One running copy per program folder: a lock on a small file in the folder,
// held for the program's life. The system lets go of it when the process
// ends, however it ends, so a crash never leaves the folder locked.

#include <QString>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock of the folder; false when another copy holds it (or
    // the lock file cannot be made: why() says which).
    bool acquire(const QString &folder);
    void release();
    bool held() const { return m_fd >= 0; }
    // Why the last acquire failed, in Hungarian; empty when another copy
    // holds the lock.
    QString why() const { return m_why; }

    static const QString fileName;   // "szamla.lock"

private:
    int m_fd = -1;
    QString m_why;
};
