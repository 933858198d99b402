#pragma once
// A database with three customers and a few items, the customer browser and
// the date-interval dialog created as the program's start creates them,
// and helpers that store invoices and read prepared lists back.

#include "fixture.h"

#include "adatkapcsolat.h"
#include "elonezet.h"
#include "esemenyek.h"
#include "listasegito.h"
#include "udatumtolig.h"
#include "uadat.h"
#include "uugyfelek.h"
#include "vevovalasztas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class ListaTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        listak::set_beallitasok_forras([] {
            return listak::Beallitasok{QStringLiteral("Demó KFT "), QStringLiteral("seholsincs utca -3"),
                                       QStringLiteral("Számlázó program"), QStringLiteral("Standard"),
                                       QStringLiteral("Korvadin számla    V 4.1.0 (6) offline 64bit"), 9};
        });
        sql("INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, CIM) VALUES"
            " ('00001','Alfa Kft','1111','Budapest','Fő utca 1'),"
            " ('00002','Béta Bt','6720','Szeged','Kárász u. 5'),"
            " ('00003','Gamma Zrt','9021','Győr','Baross út 2')");
        adat = new Tadat;
        fugyfelek = new Tfugyfelek;
        datumtolig = new Tdatumtolig;
        seam.clear();
    }
    void TearDown() override
    {
        elonezet_teszt::elonezetek_bezarasa();
        delete datumtolig;
        datumtolig = nullptr;
        delete fugyfelek;
        fugyfelek = nullptr;
        delete adat;
        adat = nullptr;
        listak::set_beallitasok_forras({});
        DbFixture::TearDown();
    }

    // ---- stored invoices

    struct Fej {
        QString kod, avkod, nev, fizmod;
        QString datum, teljDat, fizHat;   // "2019-03-01" or with a time; empty: NULL
        QString teljesitve;                // payment date; empty: NULL
        double netto, afa, brutto;
        QString storno = QString();
    };
    void fej(const Fej &f)
    {
        auto n = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        conn.exec("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, TELJESITVE, SZAMLFT,"
                  " AFA_ERTEK, MINDOSSZESEN, STORNO, kod_hosszu, STELJESITVE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {f.kod, f.avkod, f.nev, f.fizmod, n(f.datum), n(f.teljDat), n(f.fizHat), n(f.teljesitve), f.netto,
                   f.afa, f.brutto, f.storno, f.kod + "/BSZ", f.teljesitve.isEmpty() ? "" : f.teljesitve});
    }
    void deviza_fej(const Fej &f, const QString &deviza, double arfolyam)
    {
        auto n = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        conn.exec("INSERT INTO mszkifej_deviza (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, TELJESITVE,"
                  " SZAMLFT, AFA_ERTEK, MINDOSSZESEN, STORNO, kod_hosszu, DEVIZAKOD, ARFOLYAM)"
                  " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {f.kod, f.avkod, f.nev, f.fizmod, n(f.datum), n(f.teljDat), n(f.fizHat), n(f.teljesitve), f.netto,
                   f.afa, f.brutto, f.storno, f.kod + "/DEV", deviza, arfolyam});
    }

    // ---- the dialog

    // The next showing of the dialog runs `script` (after the showing's
    // activation) and closes with OK.
    void parbeszed(std::function<void(Tdatumtolig *)> script)
    {
        seam.onModal("datumtolig", [script](Form *f) {
            auto *d = static_cast<Tdatumtolig *>(f);
            script(d);
            d->BitBtn3->click();
        });
    }
    // The next showing of the customer browser picks `kod` (empty: cancels).
    void vevot_valaszt(const QString &kod) { vevo_valasztasa(seam, kod); }

    // ---- reading prepared lists

    static QList<ReportPreview *> elonezetek() { return elonezet_teszt::elonezetek(); }
    // The pages of the one preview that is open; it is closed.
    static ReportDocument elonezet() { return elonezet_teszt::egyetlen_elonezet(); }
    static QStringList szovegek(const ReportDocument &doc) { return elonezet_teszt::szovegek(doc); }
    // The invoice numbers of the document (texts that begin with `elotag`
    // and hold a "/"), in print order.
    static QStringList kezdetu(const ReportDocument &doc, const QString &elotag)
    {
        QStringList out;
        for (const QString &s : szovegek(doc))
            if (s.startsWith(elotag) && s.contains(QLatin1Char('/')))
                out << s;
        return out;
    }
    // The text printed right after `cimke` (the sum beside its label).
    static QString utana(const ReportDocument &doc, const QString &cimke)
    {
        const QStringList s = szovegek(doc);
        const int i = s.indexOf(cimke);
        return i < 0 || i + 1 >= s.size() ? QStringLiteral("<nincs: %1>").arg(cimke) : s.at(i + 1);
    }
};
