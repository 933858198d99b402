#pragma once
// Running a test again in a child process whose address space is capped
// (RLIMIT_AS), for hostile inputs that would otherwise take the machine's
// memory. The child is the test program started anew on the running test
// alone (a fork would inherit Qt's worker threads dead), with the
// environment variable SZAMLA_MEMORIAKORLAT holding its budget; the test
// tells by gyermek() which side it is on:
//
//     if (memoriakorlat::gyermek()) {
//         memoriakorlat::korlatoz();
//         ... the work, with EXPECTs and memoriakorlat::csucs() ...
//         return;
//     }
//     EXPECT_EQ(memoriakorlat::korlattal(budget, {{"FAJL", file}}), "");

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace memoriakorlat {
inline const char *const kValtozo = "SZAMLA_MEMORIAKORLAT";

// A field of /proc/self/status in bytes ("VmSize", "VmRSS", "VmHWM").
inline qint64 allapot(const char *mezo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray kulcs = QByteArray(mezo) + ':';
    for (const QByteArray &sor : f.readAll().split('\n'))
        if (sor.startsWith(kulcs))
            return sor.mid(kulcs.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

inline qint64 &kezdet()
{
    static qint64 rss = 0;
    return rss;
}

// Whether this is the child that korlattal() started.
inline bool gyermek() { return qEnvironmentVariableIsSet(kValtozo); }

// In the child: caps its address space at what it holds now plus its
// budget, and counts its peak from here.
inline void korlatoz()
{
    rlimit r{};
    r.rlim_cur = r.rlim_max = rlim_t(allapot("VmSize") + qEnvironmentVariable(kValtozo).toLongLong());
    ASSERT_EQ(setrlimit(RLIMIT_AS, &r), 0);
    QFile torles(QStringLiteral("/proc/self/clear_refs"));
    if (torles.open(QIODevice::WriteOnly))
        torles.write("5");   // the peak starts again at what is held now
    torles.close();
    kezdet() = allapot("VmRSS");
}

// In the child: how much more it has held at its peak than when capped.
inline qint64 csucs() { return allapot("VmHWM") - kezdet(); }

// A peak's bound as the build holds it: under the address sanitizer every
// byte held carries an eighth of a byte of shadow, and the sanitizer's own
// bookkeeping a little more (its quarantine is off in the child).
inline qint64 keret(qint64 bajt)
{
#if defined(__SANITIZE_ADDRESS__)
    return bajt + bajt / 8 + 32LL * 1024 * 1024;
#else
    return bajt;
#endif
}

// Runs the running test in a child capped at `budget` bytes more than it
// holds once started, with the environment variables `valtozok` besides.
// Returns what went wrong: empty when the child passed, else how it ended
// and what it printed.
inline std::string korlattal(qint64 budget, const QList<QPair<QString, QString>> &valtozok = {})
{
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kValtozo), QString::number(budget));
    // Every thread's own malloc arena would reserve 64 MB of the capped
    // address space, and Qt's painting starts threads.
    env.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
    // Freed memory the address sanitizer would keep back counts as held.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
    for (const auto &[nev, ertek] : valtozok)
        env.insert(nev, ertek);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(t->test_suite_name()), QString::fromUtf8(t->name()))});
    if (!p.waitForStarted())
        return "not started: " + p.errorString().toStdString();
    // A child that hangs is a failure too, told after ten minutes.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished(-1);
        return "the child hung:\n" + p.readAll().toStdString();
    }
    const std::string kimenet = p.readAll().toStdString();
    if (p.exitStatus() != QProcess::NormalExit)
        return "the child crashed:\n" + kimenet;
    if (p.exitCode() != 0)
        return "the child failed (" + std::to_string(p.exitCode()) + "):\n" + kimenet;
    if (kimenet.find("[  PASSED  ] 1 test.") == std::string::npos)
        return "the child ran no test:\n" + kimenet;
    return {};
}
}
