#pragma once
// A database with a few customers and items, the work file in the program's
// folder, the data module and the three browsers the invoice editor picks
// from, created the way the program's start creates them.

#include "fixture.h"

#include "adatkapcsolat.h"
#include "dataset.h"
#include "dbftable.h"
#include "formats.h"
#include "ubongeszo.h"
#include "uadat.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "uitjsztj.h"
#include "umunkafajl.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "uszamlaimp1.h"
#include "uszamlaimp1_deviza.h"
#include "uugyfelek.h"
#include "vevovalasztas.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <memory>

// Fills a work row by hand: a line with quantity, price and VAT rate.
inline void munkasor_kitoltese(DatasetBase &munka, int sorszam, double mennyiseg, double ar, double afa)
{
    munka.setRecNo(sorszam);
    munka.edit();
    munka.fieldByName("NEV").setAsString("Tétel");
    munka.fieldByName("KESZLET").setAsFloat(mennyiseg);
    munka.fieldByName("EGYSEGAR").setAsFloat(ar);
    munka.fieldByName("AFA").setAsFloat(afa);
    munka.post();
}

class SzamlaTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, IRSZAM, VAROS, CIM, ADOSZAM, FIZMOD, ATUT_HAT, r_irszam, r_varos,"
            " r_cimnev, r_jelleg, r_hazszam) VALUES"
            " ('00001','Alfa Kft','Központ','1111','Budapest','Fő utca 1','11111111-2-41','Készpénz',0,"
            "  '1111','Budapest','Fő','utca','1'),"
            " ('00002','Béta Bt','','6720','Szeged','Kárász u. 5','22222222-1-06','Átutalás',8,"
            "  '6720','Szeged','Kárász','utca','5'),"
            " ('00003','Gamma Zrt','','9021','Győr','','33333333-2-08','',15,'','','','','')");
        sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR, MEGYSEG, ITJSZTJ, VONALKOD) VALUES"
            " ('00001','Kenyér','27',100,'db','10.71','5990000000017'),"
            " ('00002','Tej','5',4,'l','10.51','5990000000024'),"
            " ('00003','Szolgáltatás','0',101,'óra','62.01',''),"
            " ('00004','Hibás kulcs','2x',50,'db','','5990000000048'),"
            " ('00005','Könyv','25',33.33,'db','58.11','ABC123')");
        sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('10.71','Kenyérgyártás'),('62.01','Programozás')");
        munkafajl::letrehozas(path(munkafajl::fajlnev));
        adat = new Tadat;
        fforaktar = new Tfforaktar;
        fugyfelek = new Tfugyfelek;
        itjsztj = new Titjsztj;
        seam.clear();
    }

    void TearDown() override
    {
        delete itjsztj;
        delete fugyfelek;
        delete fforaktar;
        delete adat;
        itjsztj = nullptr;
        fugyfelek = nullptr;
        fforaktar = nullptr;
        adat = nullptr;
        DbFixture::TearDown();
    }

    // ---- picking in the browsers, as the user does it

    // The next showing of the customer browser picks `kod` (empty: cancels).
    void vevot_valaszt(const QString &kod) { vevo_valasztasa(seam, kod); }
    // The next showing of the item browser picks `kod` (empty: cancels);
    // `betuk` records what the browser was preset with.
    void cikket_valaszt(const QString &kod, QString *betuk = nullptr)
    {
        seam.onModal("fforaktar", [kod, betuk](Form *) {
            if (betuk)
                *betuk = fforaktar->betuk->text();
            if (kod.isEmpty()) {
                fforaktar->megse();
                return;
            }
            ASSERT_TRUE(fforaktar->Table1->locate("KOD", kod, {}));
            fforaktar->kilepes();
        });
    }
    void teaort_valaszt(const QString &kod)
    {
        seam.onModal("itjsztj", [kod](Form *) {
            if (kod.isEmpty()) {
                itjsztj->megse();
                return;
            }
            ASSERT_TRUE(itjsztj->Table1->locate("KOD", kod, {}));
            itjsztj->kilepes();
        });
    }

    // ---- the editor

    // Picks the item `kod` into work row `sor` (1-based) through a click in
    // the item-code column, then types the quantity and the price (a price
    // below 0 keeps the item's price).
    static void tetel(Tszamlaszerkeszto *sz, SzamlaTest *t, int sor, const QString &kod, double mennyiseg,
                      double ar = -1)
    {
        sz->table1->setRecNo(sor);
        t->cikket_valaszt(kod);
        sz->DBGrid1CellClick(Tszamlaszerkeszto::oCikk);
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, Formats::floatToStr(mennyiseg));
        if (ar >= 0)
            cellaba(sz, Tszamlaszerkeszto::oAr, Formats::floatToStr(ar));
        sz->table1->checkBrowseMode();
    }
    // Types into a cell of the current row as the grid's cell editor does.
    static void cellaba(Tszamlaszerkeszto *sz, int oszlop, const QString &szoveg)
    {
        DatasetModel *m = sz->DBGrid1->model();
        ASSERT_TRUE(m->setData(m->index(sz->table1->recNo() - 1, oszlop), szoveg, Qt::EditRole));
    }

    // What the editor's script does; the editor is the modal "szamlaimp1".
    void szerkesztes(std::function<void(Tszamlaimp1 *)> script)
    {
        seam.onModal("szamlaimp1", [script](Form *f) { script(static_cast<Tszamlaimp1 *>(f)); });
    }

    // The same for the foreign-currency editor, the modal "szamlaimp1_deviza".
    void szerkesztes_deviza(std::function<void(Tszamlaimp1_deviza *)> script)
    {
        seam.onModal("szamlaimp1_deviza", [script](Form *f) { script(static_cast<Tszamlaimp1_deviza *>(f)); });
    }

    // ---- stored invoices

    struct Sor {
        QString cikkszam, nev;
        double mennyiseg, ar, afa;
    };
    void szamla(const QString &kod, const QString &fizmod, const QList<Sor> &sorok, const QString &avkod = "00002",
                const QString &lezarva = QString())
    {
        conn.exec("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, LEZARVA, kod_hosszu,"
                  " EGYEDIVEVO) VALUES (?,?,?,?,'2019-03-01 00:00:00','2019-03-01 00:00:00','2019-03-09 00:00:00',?,?,1)",
                  {kod, avkod, avkod == "00002" ? "Béta Bt" : "Alfa Kft", fizmod, lezarva, kod + "/BSZ"});
        for (const Sor &s : sorok)
            conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, AVKOD, DATUM, MEGYSEG, ITJ)"
                      " VALUES (?,?,?,?,?,?,?,'2019-03-01','db','10.71')",
                      {kod, s.cikkszam, s.nev, s.mennyiseg, s.ar, s.afa, avkod});
    }

    // The stored lines of an invoice as "code name quantity price VAT" texts.
    QStringList sorok(const QString &kod)
    {
        QStringList out;
        Statement st(conn, "SELECT CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA FROM mktet WHERE KOD = ? ORDER BY id");
        st.bind(1, kod);
        while (st.step())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(st.text(0), st.text(1))
                       .arg(st.real(2))
                       .arg(st.real(3))
                       .arg(st.real(4));
        return out;
    }
    QVariant ertek(const QString &kod, const QString &oszlop)
    {
        return conn.scalar("SELECT \"" + oszlop + "\" FROM mszkifej WHERE KOD = ?", {kod});
    }
    int fejek() { return scalar("SELECT count(*) FROM mszkifej").toInt(); }

    // A foreign-currency invoice; the totals follow its lines.
    void deviza_szamla(const QString &kod, const QString &devizakod, double arfolyam, const QList<Sor> &sorok,
                       const QString &fizmod = "Átutalás", const QString &bank = "XX-12345678-12345678")
    {
        double netto = 0, afa = 0;
        for (const Sor &s : sorok) {
            netto += s.mennyiseg * s.ar;
            afa += s.afa * s.mennyiseg * s.ar / 100;
            conn.exec("INSERT INTO mktet_deviza (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, AVKOD, DATUM, MEGYSEG, ITJ)"
                      " VALUES (?,?,?,?,?,?,'00002','2019.03.01','db','10.71')",
                      {kod, s.cikkszam, s.nev, s.mennyiseg, s.ar, s.afa});
        }
        conn.exec("INSERT INTO mszkifej_deviza (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, kod_hosszu,"
                  " EGYEDIVEVO, DEVIZAKOD, ARFOLYAM, BANK, NYELV, SZAMLFT, AFA_ERTEK, MINDOSSZESEN) VALUES"
                  " (?,'00002','Béta Bt',?,'2019-03-01 00:00:00','2019-03-01 00:00:00','2019-03-09 00:00:00',?,1,"
                  " ?,?,?,'Angol',?,?,?)",
                  {kod, fizmod, kod + "/DEV", devizakod, arfolyam, bank, netto, afa, netto + afa});
    }
    QStringList deviza_sorok(const QString &kod)
    {
        QStringList out;
        Statement st(conn, "SELECT CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, DATUM, cafa FROM mktet_deviza WHERE KOD = ?"
                           " ORDER BY id");
        st.bind(1, kod);
        while (st.step())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(st.text(0), st.text(1))
                       .arg(st.real(2))
                       .arg(st.real(3))
                       .arg(st.real(4))
                       .arg(st.text(5), st.text(6));
        return out;
    }
    QVariant deviza_ertek(const QString &kod, const QString &oszlop)
    {
        return conn.scalar("SELECT \"" + oszlop + "\" FROM mszkifej_deviza WHERE KOD = ?", {kod});
    }
    int deviza_fejek() { return scalar("SELECT count(*) FROM mszkifej_deviza").toInt(); }
    int tetelek() { return scalar("SELECT count(*) FROM mktet").toInt(); }

    static void esemenyek() { QCoreApplication::processEvents(); }
};
