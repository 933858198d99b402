#pragma once
// Waiting for a condition another process brings about, never for a time:
// the condition is asked again until it holds (the bound only keeps a
// broken test from hanging).

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <sys/stat.h>

// Asks the condition until it holds, the event loop turning in between;
// false when it did not hold within the bound.
inline bool varj_amig(const std::function<bool()> &feltetel, int korlat_ms = 20000)
{
    for (int i = 0; i < korlat_ms / 5; ++i) {
        if (feltetel())
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return feltetel();
}

// A process holds a lock (flock or fcntl) on the file: the system's list
// of locks (/proc/locks) names its inode.
inline bool fajl_zarolva(const QString &fajl)
{
    struct stat st;
    if (::stat(QFile::encodeName(fajl).constData(), &st) != 0)
        return false;
    QFile zarak(QStringLiteral("/proc/locks"));
    if (!zarak.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino)) + ' ';
    for (const QByteArray &sor : zarak.readAll().split('\n'))
        if (sor.contains(inode) && !sor.contains("->"))
            return true;
    return false;
}
