#pragma once
// A database with the main window (for the "nincs" sound) and the four
// long-lived browsers created the way the program's start creates them.

#include "fixture.h"

#include "adatkapcsolat.h"
#include "dataset.h"
#include "uitjsztj.h"
#include "uraktar.h"
#include "ufomenu.h"
#include "urendszeradatok.h"
#include "uugyfelek.h"
#include "uvarosok.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class MasterdataTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        menu = std::make_unique<Tfomenu>();
        set_adatkapcsolat(&conn);
        setDemoSettings();
        rendszeradatok.kellsound = true;
        seam.clear();
    }

    void TearDown() override
    {
        delete varosok;
        delete itjsztj;
        delete fugyfelek;
        delete fforaktar;
        varosok = nullptr;
        itjsztj = nullptr;
        fugyfelek = nullptr;
        fforaktar = nullptr;
        menu.reset();
        set_adatkapcsolat(&conn);
        DbFixture::TearDown();
    }

    // The program's start: items, (data module), customers, codes, towns.
    void letrehoz()
    {
        fforaktar = new Tfforaktar;
        fugyfelek = new Tfugyfelek;
        itjsztj = new Titjsztj;
        varosok = new Tvarosok;
    }

    // How often the sound of "nincs" was started.
    int nincsHangok() const
    {
        int n = 0;
        for (const auto &p : seam.processes)
            if (p.args.size() > 1 && p.args.at(1).endsWith(QStringLiteral("hangok/nincs.wav")))
                ++n;
        return n;
    }

    static QString kod(Tbongeszo *b) { return b->Table1->fieldByName(QStringLiteral("KOD")).asString(); }

    static void gepel(Tbongeszo *b, const QString &szoveg)
    {
        for (QChar c : szoveg)
            b->DBGrid1->sendKey(Qt::Key_unknown, QString(c));
    }

    // Keys and clicks as the user gives them, to the focused widget, with
    // the event loop turning.
    static QWidget *fokusz() { return QApplication::focusWidget(); }
    static void gepel(const QString &szoveg)
    {
        for (QChar c : szoveg) {
            ASSERT_NE(fokusz(), nullptr);
            QTest::sendKeyEvent(QTest::Click, fokusz(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void billentyu(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        ASSERT_NE(fokusz(), nullptr);
        QTest::keyClick(fokusz(), k, m);
        QCoreApplication::processEvents();
    }
    static void kattint(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Typing into a bound edit as the user does.
    static void beir(QLineEdit *e, const QString &szoveg)
    {
        e->setText(szoveg);
        emit e->textEdited(szoveg);
    }

    static int sorok(Tbongeszo *b) { return b->Table1->recordCount(); }

    std::unique_ptr<Tfomenu> menu;
};
