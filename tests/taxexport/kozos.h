#pragma once
// What the tax export tests share: reading a written file, the comparison
// with a golden file, and for the two forms a fixture whose seam lets the
// test look at the form mid-run.

#include "diskio.h"
#include "fixture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace exporttesztek {

// A disk that fails every write with `hibakod` once `bajt` bytes are in
// the file; ends with the scope.
class TeleLemez {
public:
    TeleLemez(qint64 bajt, int hibakod)
    {
        auto irt = std::make_shared<qint64>(0);
        DiskIo::setWriteFaultHook([=](const QString &, qint64 n) {
            if (*irt + n > bajt)
                return hibakod;
            *irt += n;
            return 0;
        });
    }
    ~TeleLemez() { DiskIo::setWriteFaultHook(nullptr); }
    TeleLemez(const TeleLemez &) = delete;
    TeleLemez &operator=(const TeleLemez &) = delete;
};

inline QByteArray olvas(const QString &utvonal)
{
    QFile f(utvonal);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Compares with the golden file of the folder; SZAMLA_GOLDEN_UPDATE=1
// rewrites it instead.
inline void golden(const QByteArray &irt, const QString &mappa, const QString &nev)
{
    if (qEnvironmentVariableIntValue("SZAMLA_GOLDEN_UPDATE")) {
        QFile f(mappa + nev);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(irt);
    }
    const QByteArray vart = olvas(mappa + nev);
    ASSERT_FALSE(vart.isEmpty()) << nev.toStdString();
    EXPECT_EQ(irt.toStdString(), vart.toStdString()) << nev.toStdString();
}

// A seam whose event processing lets the test look at the form mid-run.
class FutoSeam : public TestSeam {
public:
    std::function<void()> futas;
    std::function<void()> uzenetkor;
    void processEvents() override
    {
        if (futas)
            futas();
    }
    void message(const QString &text) override
    {
        if (uzenetkor)
            uzenetkor();
        TestSeam::message(text);
    }
};

// An export form on the database, with that seam installed.
template <class Urlap>
class UrlapTeszt : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        Seam::install(&futoSeam);
    }
    void TearDown() override
    {
        form.reset();
        Seam::install(&seam);
        DbFixture::TearDown();
    }
    void kattint(QPushButton *b)
    {
        b->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A file the form wrote, below the test's folder.
    QByteArray olvas(const QString &nev) { return exporttesztek::olvas(path(nev)); }

    FutoSeam futoSeam;
    std::unique_ptr<Urlap> form;
};

}
