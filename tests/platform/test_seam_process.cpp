// The seam's waited-for launch: the exit code comes back, a program that
// cannot start or is killed gives -1, and the event loop turns meanwhile.

#include "seam.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(SeamFolyamat, WaitsForTheExitCodeWithoutAShell)
{
    QtSeam seam;
    EXPECT_EQ(seam.runProcess("sh", {"-c", "exit 0"}), 0);
    EXPECT_EQ(seam.runProcess("sh", {"-c", "exit 3"}), 3);
    // One argument stays one argument, blanks and ">" included.
    EXPECT_EQ(seam.runProcess("sh", {"-c", "[ \"$1\" = 'a b' ] && [ \"$2\" = '>' ]", "x", "a b", ">"}), 0);
    EXPECT_EQ(seam.runProcess("nincs-ilyen-program-sehol", {}), -1);
    EXPECT_EQ(seam.runProcess("sh", {"-c", "kill -KILL $$"}), -1);
    // Standard input is empty: a program that reads it is not left waiting.
    EXPECT_EQ(seam.runProcess("sh", {"-c", "read x; exit 7"}), 7);
}

TEST(SeamFolyamat, TheEventLoopTurnsWhileItWaits)
{
    QtSeam seam;
    int fordulatok = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fordulatok; });
    timer.start();
    EXPECT_EQ(seam.runProcess("sh", {"-c", "sleep 0.5"}), 0);
    EXPECT_GE(fordulatok, 5);
}

// The output comes through a pipe, standard error with it, however much
// there is and also when the program fails.
TEST(SeamFolyamat, CollectsTheOutputThroughAPipe)
{
    QtSeam seam;
    QString ki = QStringLiteral("régi");
    EXPECT_EQ(seam.runProcessOutput("sh", {"-c", "echo első; echo 'hiba: betelt' >&2; exit 4"}, &ki), 4);
    EXPECT_EQ(ki, QStringLiteral("első\nhiba: betelt\n"));
    EXPECT_EQ(seam.runProcessOutput("sh", {"-c", "head -c 300000 /dev/zero | tr '\\0' x"}, &ki), 0);
    EXPECT_EQ(ki.size(), 300000);
    EXPECT_EQ(seam.runProcessOutput("nincs-ilyen-program-sehol", {}, &ki), -1);
    EXPECT_TRUE(ki.isEmpty());
    EXPECT_EQ(seam.runProcessOutput("sh", {"-c", "echo x"}, nullptr), 0);
}
