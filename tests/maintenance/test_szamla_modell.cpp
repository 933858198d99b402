// The invoice service against a plain model: a seeded random sequence of
// new, modified, cancelling (storno) and copied invoices, payments, prints
// that close, domestic and foreign-currency alike, and year changes, with
// write failures injected into some of them. After every command the
// database must hold exactly what the model holds: numbers unique and
// consecutive per year and kind, every line as typed, header totals equal
// to the lines, a storno the negation of its original, closed invoices
// unchanged, and a failed command or an invoice without an issue date
// nothing at all.
//
// A short sequence runs with the tests; SZAMLA_MODELL_LEPESEK and
// SZAMLA_MODELL_MAG set the length and seed of a long run
// (scripts/szamla-modell.sh).

#include "fixture.h"

#include "dbftable.h"
#include "karbantartas.h"
#include "schema.h"
#include "szamlamuveletek.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"
#include "uszamla.h"

#include <QDate>
#include <map>
#include <random>

namespace {

// Runs a seeded random sequence of commands against one SzamlaMuveletek per kind in m, index 0
// built on belfoldi_szamlak and 1 on deviza_szamlak, while modell holds what each kind's tables
// should contain. The shared DbfTable munka stands in for the editor's lines: every command
// positions a header, loads lines into munka, rewrites them, totals them with kesz and saves
// through mentes, and modell is updated only when that returns true. futtatas picks the kind and
// command per step and runs teljes_ellenorzes, which compares every header and its lines to
// modell. Failures are injected only through conn.setFailureHook and are cleared again before the
// step's checks.
struct MSor {
    // mennyiseg times ar is a line's net amount, added to szamla::Osszesito under the key afa.
    double mennyiseg, ar, afa;
    // Compares all three doubles exactly; munka_tartalma results are compared against lists of
    // these.
    bool operator==(const MSor &) const = default;
};

struct MSzamla {
    QList<MSor> sorok;
    QString fizmod;
    // Code of the invoice this one cancels, or empty.
    QString storno;
    QDate teljesitve;   // invalid: unpaid (or the 1900 mark)
    // Expected LEZARVA: "L" when true, empty otherwise.
    bool lezarva = false;
    // Expected POTL_FT, read back as an int.
    int nyomtatva = 0;
    bool mag = false;   // a year change's seed: a number only
};

// Lines are compared as text; {2, 2.5, 27} gives "2×2.5@27".
QString sor_szoveg(const MSor &s) { return QStringLiteral("%1×%2@%3").arg(s.mennyiseg).arg(s.ar).arg(s.afa); }

class SzamlaModell : public DbFixture {
protected:
    // The system row sets the year to "2019"; the work file is created and handed to
    // munkatabla_beallitasa before the two services are built, and both services' header and line
    // tables are opened.
    void SetUp() override
    {
        DbFixture::SetUp();
        sql("INSERT INTO system (AKTEV, TULAJDONOS) VALUES ('2019', 'Demó KFT ')");
        rendszeradatok.logika4 = false;
        munkafajl::letrehozas(path(munkafajl::fajlnev));
        SzamlaMuveletek::munkatabla_beallitasa(munka);
        for (int f = 0; f < 2; ++f) {
            m[f] = SzamlaMuveletek::keszites(f ? deviza_szamlak() : belfoldi_szamlak(), &conn);
            m[f]->fejek().open();
            m[f]->tetelek().open();
        }
    }
    // Clears any hook left by a failed step, then releases the services before closing the work
    // file and the base fixture.
    void TearDown() override
    {
        conn.setFailureHook({});
        m[0].reset();
        m[1].reset();
        munka.close();
        DbFixture::TearDown();
    }

    // ---- random choices
    int veletlen(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // esely(25) is true for draws 0 to 24, 25 of 100.
    bool esely(int szazalek) { return veletlen(100) < szazalek; }
    // No quantity is 0, so a new line is never taken as a dropped one by munka_tartalma or
    // nullas_sorok_torlese.
    MSor uj_sor()
    {
        static const double mennyisegek[] = {1, 2, 3, 0.5, 12, -1};
        static const double arak[] = {1, 2.5, 10, 99.99, 1000, 0.33};
        static const double kulcsok[] = {0, 5, 18, 27};
        return {mennyisegek[veletlen(6)], arak[veletlen(6)], kulcsok[veletlen(4)]};
    }
    // The next write statement from the k-th on fails (SQLITE_FULL now and then).
    void hiba_beinjektalasa()
    {
        // Only writes are counted, and the counter lives in a shared_ptr so every copy of the
        // lambda shares it; with k = 3 two writes pass and the third fails.
        const int k = 1 + veletlen(6);
        auto db = std::make_shared<int>(0);
        conn.setFailureHook(
            [k, db](const QString &s) {
                const bool iras = s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("UPDATE"))
                                  || s.startsWith(QLatin1String("DELETE"));
                return iras && ++*db == k;
            },
            esely(50) ? 13 /* SQLITE_FULL */ : 0);
    }
    void hiba_nelkul() { conn.setFailureHook({}); }

    // ---- the work file as the editor leaves it
    void munkasorok(const QList<MSor> &sorok)
    {
        // Writes line i into record i+1 and relies on munka already having that many records;
        // records after the last line are left as they were.
        munka.first();
        for (int i = 0; i < sorok.size(); ++i) {
            munka.setRecNo(i + 1);
            munka.edit();
            munka.fieldByName("NEV").setAsString("Tétel");
            munka.fieldByName("KESZLET").setAsFloat(sorok[i].mennyiseg);
            munka.fieldByName("EGYSEGAR").setAsFloat(sorok[i].ar);
            munka.fieldByName("AFA").setAsFloat(sorok[i].afa);
            munka.post();
        }
    }
    QList<MSor> munka_tartalma()
    {
        QList<MSor> out;
        // Zero-quantity rows are skipped, matching the model, which keeps only non-zero lines.
        for (munka.first(); !munka.eof(); munka.next())
            if (munka.fieldByName("KESZLET").asFloat() != 0)
                out.append({munka.fieldByName("KESZLET").asFloat(), munka.fieldByName("EGYSEGAR").asFloat(),
                            munka.fieldByName("AFA").asFloat()});
        return out;
    }
    void kesz(SzamlaMuveletek &s)
    {
        // Totals are computed from munka and written to the header before the zero rows are
        // deleted.
        s.osszegek_beirasa(s.osszesites(munka));
        SzamlaMuveletek::nullas_sorok_torlese(munka);
    }

    QString fejtabla(int f) const { return f ? "mszkifej_deviza" : "mszkifej"; }
    QString tetelTabla(int f) const { return f ? "mktet_deviza" : "mktet"; }
    QString ev() const { return rendszeradatok.aktev; }
    // The number the next new invoice of a kind must get.
    QString varhato_szam(int f) const
    {
        int legnagyobb = 0;
        for (const auto &[kod, sz] : modell[f])
            if (kod.startsWith(ev() + "-"))
                legnagyobb = std::max(legnagyobb, kod.mid(5).toInt());
        return ev() + "-" + QString::number(legnagyobb + 1).rightJustified(5, '0');
    }
    QString veletlen_szamla(int f)
    {
        if (modell[f].empty())
            return {};
        auto it = modell[f].begin();
        std::advance(it, veletlen(int(modell[f].size())));
        return it->first;
    }
    // A failed ASSERT here ends only this helper; futtatas stops the run through HasFailure.
    void fejre_all(int f, const QString &kod) { ASSERT_TRUE(m[f]->fejek().locate("KOD", kod, {})) << kod.toStdString(); }

    // ---- checks
    void ellenorzes(int f, const QString &kod)
    {
        SCOPED_TRACE(kod.toStdString());
        const MSzamla &v = modell[f].at(kod);
        Statement fej(conn, "SELECT count(*), SZAMLFT, AFA_ERTEK, MINDOSSZESEN, COALESCE(LEZARVA, ''), POTL_FT,"
                            " COALESCE(STORNO, ''), COALESCE(FIZMOD, ''), TELJESITVE, kod_hosszu FROM " + fejtabla(f)
                                + " WHERE KOD = ?");
        fej.bind(1, kod);
        ASSERT_TRUE(fej.step());
        ASSERT_EQ(fej.int64(0), 1);
        QStringList tetelek, vart;
        Statement st(conn, "SELECT KESZLET, EGYSEGAR, AFA FROM " + tetelTabla(f) + " WHERE KOD = ? ORDER BY id");
        st.bind(1, kod);
        while (st.step())
            tetelek << sor_szoveg({st.real(0), st.real(1), st.real(2)});
        szamla::Osszesito o;
        for (const MSor &s : v.sorok) {
            vart << sor_szoveg(s);
            o.hozzaad(s.afa, s.mennyiseg * s.ar);
        }
        EXPECT_EQ(tetelek, vart);
        if (!v.mag) {
            EXPECT_NEAR(fej.real(1), o.netto, 1e-6);
            EXPECT_NEAR(fej.real(2), o.afa, 1e-6);
            EXPECT_NEAR(fej.real(3), o.brutto, 1e-6);
            EXPECT_TRUE(fej.text(9).startsWith(kod + (f ? "/DEV" : "/BSZ"))) << fej.text(9).toStdString();
        }
        EXPECT_EQ(fej.text(4), v.lezarva ? "L" : "");
        EXPECT_EQ(int(fej.real(5)), v.nyomtatva);
        EXPECT_EQ(fej.text(6), v.storno);
        EXPECT_EQ(fej.text(7), v.fizmod);
        QDate t;
        if (!fej.isNull(8))
            t = QDate::fromString(fej.text(8).left(10), Qt::ISODate);
        // Dates before 2000 count as unset, so the 1900 mark compares equal to an unpaid model
        // invoice.
        EXPECT_EQ(t.isValid() && t.year() >= 2000 ? t : QDate(), v.teljesitve);
    }
    void teljes_ellenorzes()
    {
        for (int f = 0; f < 2; ++f) {
            SCOPED_TRACE(fejtabla(f).toStdString());
            EXPECT_EQ(scalar("SELECT count(*) FROM " + fejtabla(f)).toInt(), int(modell[f].size()));
            EXPECT_EQ(scalar("SELECT count(DISTINCT KOD) FROM " + fejtabla(f)).toInt(), int(modell[f].size()));
            int tetelek = 0;
            std::map<QString, int> evenkent;
            for (const auto &[kod, sz] : modell[f]) {
                tetelek += int(sz.sorok.size());
                evenkent[kod.left(4)] = std::max(evenkent[kod.left(4)], kod.mid(5).toInt());
                ellenorzes(f, kod);
                // Stops after an ASSERT inside ellenorzes, such as a missing header, so later
                // reads do not run on bad rows.
                if (HasFatalFailure())
                    return;
            }
            // No line without its header, none twice.
            EXPECT_EQ(scalar("SELECT count(*) FROM " + tetelTabla(f)).toInt(), tetelek);
            // Consecutive within each year.
            for (const auto &[evszam, legnagyobb] : evenkent)
                EXPECT_EQ(conn.scalar("SELECT count(*) FROM " + fejtabla(f) + " WHERE KOD LIKE ?", {evszam + "-%"}).toInt(),
                          legnagyobb)
                    << evszam.toStdString();
        }
    }

    // ---- the commands
    // Saves what is pending: with an injected failure first now and then; a
    // failure must leave everything as it was, with the header still pending.
    // Then a second try saves, or the invoice is thrown away. An invoice
    // without an issue date is refused before anything else, until the date
    // is typed.
    bool mentes(int f, bool modositas, const QString &kod, const MSzamla &uj)
    {
        // Returns true only when the invoice was stored, and only then does the caller update
        // modell.
        SzamlaMuveletek &s = *m[f];
        // A save without an issue date must be refused with the header still editing and munka as
        // typed; 30% of the time the invoice is discarded, otherwise today's date is typed and
        // saving continues.
        if (!szamla::kelt_megadva(s.fejadatok().datum)) {
            ++keltNelkul;
            const MentesEredmenye e = s.mentes(munka, modositas);
            EXPECT_EQ(e.kimenet, MentesEredmenye::NincsKelte);
            EXPECT_EQ(e.uzenet, kNincsKelte);
            EXPECT_TRUE(s.fejek().editing());
            EXPECT_EQ(munka_tartalma(), uj.sorok);
            teljes_ellenorzes();
            if (esely(30)) {
                EXPECT_TRUE(s.elvetes());
                return false;
            }
            s.fej("DATUM").setAsDateTime(QDateTime(Seam::today(), QTime(0, 0)));
        }
        // Read from modell before saving: saving a modified closed invoice must be refused with
        // kLezartSzamla.
        const bool lezart = modositas && modell[f].at(kod).lezarva;
        // In a quarter of calls one write of the first attempt fails; a failure leaves the header
        // editing under the same code with nothing stored, then the invoice is discarded 30% of
        // the time or saved again below, while a success must not be a closed invoice.
        if (esely(25)) {
            hiba_beinjektalasa();
            const MentesEredmenye e = s.mentes(munka, modositas);
            hiba_nelkul();
            if (!e.mentve()) {
                ++sikertelenMentesek;
                EXPECT_EQ(e.kimenet, MentesEredmenye::Sikertelen);
                EXPECT_TRUE(s.fejek().editing());
                EXPECT_EQ(s.fej("KOD").asString(), kod);
                EXPECT_EQ(munka_tartalma(), uj.sorok);
                EXPECT_FALSE(s.ujranyitando());
                teljes_ellenorzes();
                if (esely(30)) {
                    EXPECT_TRUE(s.elvetes());
                    return false;
                }
            } else {
                EXPECT_FALSE(lezart);
                return true;
            }
        }
        const MentesEredmenye e = s.mentes(munka, modositas);
        if (lezart) {
            ++lezartElutasitva;
            EXPECT_EQ(e.kimenet, MentesEredmenye::Sikertelen);
            EXPECT_EQ(e.uzenet, kLezartSzamla);
            EXPECT_TRUE(s.elvetes());
            return false;
        }
        EXPECT_TRUE(e.mentve()) << e.uzenet.toStdString();
        EXPECT_EQ(e.szam, kod);
        return e.mentve();
    }

    // The new code must be the next number of the year; 0 to 4 lines are typed, the date is
    // emptied 10% of the time, and a cash invoice is expected paid today.
    void uj(int f)
    {
        SzamlaMuveletek &s = *m[f];
        s.uj_szamla();
        const QString kod = s.fej("KOD").asString();
        EXPECT_EQ(kod, varhato_szam(f));
        s.tetelek_betoltese(munka);
        MSzamla v;
        v.fizmod = esely(50) ? "Készpénz" : "Átutalás";
        s.fej("FIZMOD").setAsString(v.fizmod);
        // The date emptied (the close box skips the editor's check).
        if (esely(10))
            s.fej("DATUM").clear();
        for (int i = veletlen(5); i > 0; --i)
            v.sorok.append(uj_sor());
        munkasorok(v.sorok);
        kesz(s);
        if (szamla::keszpenzes(v.fizmod))
            v.teljesitve = Seam::today();
        if (mentes(f, false, kod, v))
            modell[f][kod] = v;
    }

    // About 20% of the lines are dropped by zeroing their quantity, 30% of the rest are retyped,
    // and 0 to 2 are added; the model keeps the non-zero lines in order and clears mag, so totals
    // and the long number are checked from then on.
    void modositas(int f)
    {
        const QString kod = veletlen_szamla(f);
        if (kod.isEmpty())
            return;
        SzamlaMuveletek &s = *m[f];
        fejre_all(f, kod);
        s.fejek().edit();
        s.tetelek_betoltese(munka);
        MSzamla v = modell[f].at(kod);
        // A year change's seed has no issue date; the user types one, or not.
        if (v.mag && esely(50))
            s.fej("DATUM").setAsDateTime(QDateTime(Seam::today(), QTime(0, 0)));
        // Lines dropped (quantity 0), retyped, added.
        QList<MSor> sorok = v.sorok;
        for (int i = 0; i < sorok.size(); ++i) {
            if (esely(20))
                sorok[i].mennyiseg = 0;
            else if (esely(30))
                sorok[i] = uj_sor();
        }
        for (int i = veletlen(3); i > 0; --i)
            sorok.append(uj_sor());
        munkasorok(sorok);
        if (esely(30)) {
            v.fizmod = esely(50) ? "Készpénz" : "Átutalás";
            s.fej("FIZMOD").setAsString(v.fizmod);
        }
        kesz(s);
        v.sorok.clear();
        for (const MSor &sor : sorok)
            if (sor.mennyiseg != 0)
                v.sorok.append(sor);
        v.mag = false;
        if (szamla::keszpenzes(v.fizmod))
            v.teljesitve = Seam::today();
        if (mentes(f, true, kod, v))
            modell[f][kod] = v;
    }

    // The copy takes the next number and must arrive in munka already holding the original's
    // lines, negated and pointing at the original when storno is set.
    void masolat(int f, bool storno)
    {
        const QString eredeti = veletlen_szamla(f);
        if (eredeti.isEmpty())
            return;
        SzamlaMuveletek &s = *m[f];
        fejre_all(f, eredeti);
        const MSzamla &e = modell[f].at(eredeti);
        s.masolat(munka, storno);
        const QString kod = s.fej("KOD").asString();
        EXPECT_EQ(kod, varhato_szam(f));
        MSzamla v;
        v.fizmod = e.fizmod;
        v.storno = storno ? eredeti : QString();
        for (const MSor &sor : e.sorok)
            v.sorok.append({storno ? -sor.mennyiseg : sor.mennyiseg, sor.ar, sor.afa});
        EXPECT_EQ(munka_tartalma(), v.sorok);
        kesz(s);
        if (szamla::keszpenzes(v.fizmod))
            v.teljesitve = Seam::today();
        if (mentes(f, false, kod, v))
            modell[f][kod] = v;
    }

    // A payment or a counted print: one post that must be all or nothing.
    void egy_iras(int f, bool nyomtatas)
    {
        const QString kod = veletlen_szamla(f);
        if (kod.isEmpty())
            return;
        SzamlaMuveletek &s = *m[f];
        fejre_all(f, kod);
        const bool hibas = esely(25);
        if (hibas)
            conn.setFailureHook([](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
        MSzamla v = modell[f].at(kod);
        const QDate nap = Seam::today().addDays(veletlen(30));
        try {
            if (nyomtatas) {
                s.nyomtatas_utan();
                v.lezarva = true;
                ++v.nyomtatva;
            } else {
                // The same date again changes nothing, so nothing is written.
                const bool valtozatlan = v.teljesitve == nap;
                s.fizetes(nap);
                v.teljesitve = nap;
                EXPECT_TRUE(!hibas || valtozatlan);
            }
            EXPECT_TRUE(!hibas || !nyomtatas);
            modell[f][kod] = v;
        } catch (const PlatformError &e) {
            EXPECT_TRUE(hibas) << e.text().toStdString();
            if (nyomtatas) {
                EXPECT_TRUE(e.text().contains("kinyomtatva")) << e.text().toStdString();
            }
        }
        hiba_nelkul();
        EXPECT_FALSE(s.fejek().editing());
    }

    // Each kind gets a seed numbered "-00001" in the new year, with no lines, and the header
    // tables are refreshed so the services see the new rows.
    void evvaltas()
    {
        const QString ujEv = karbantartas::evvaltas(conn, QString());
        rendszeradatok.aktev = ujEv;
        for (int f = 0; f < 2; ++f) {
            MSzamla v;
            v.mag = true;
            modell[f][ujEv + "-00001"] = v;
            m[f]->fejek().refresh();
        }
    }

    // Command shares out of 100: 30 new, 20 modified, 10 storno, 8 copy, 12 payment, 17 print, 3
    // year change. A full check runs every teljesKozonkent steps and on the last step, and the run
    // stops at the first failure so the trace names the seed and step.
    void futtatas(unsigned mag, int lepesek, int teljesKozonkent)
    {
        rng.seed(mag);
        for (int i = 0; i < lepesek; ++i) {
            const int f = veletlen(2);
            const int parancs = veletlen(100);
            SCOPED_TRACE(QStringLiteral("seed %1 step %2 kind %3 command %4").arg(mag).arg(i).arg(f).arg(parancs)
                             .toStdString());
            if (parancs < 30)
                uj(f);
            else if (parancs < 50)
                modositas(f);
            else if (parancs < 60)
                masolat(f, true);
            else if (parancs < 68)
                masolat(f, false);
            else if (parancs < 80)
                egy_iras(f, false);
            else if (parancs < 97)
                egy_iras(f, true);
            else
                evvaltas();
            if (HasFailure())
                return;
            if (i % teljesKozonkent == 0 || i == lepesek - 1)
                teljes_ellenorzes();
            if (HasFailure())
                return;
        }
    }

    DbfTable munka;
    std::unique_ptr<SzamlaMuveletek> m[2];
    std::map<QString, MSzamla> modell[2];
    std::mt19937 rng;
    // Counts of the failed saves, refused closed invoices and dateless saves, checked at the end
    // to show those paths were reached.
    int sikertelenMentesek = 0, lezartElutasitva = 0, keltNelkul = 0;
};
}

TEST_F(SzamlaModell, ARandomSequenceWithFailuresMatchesThePlainModel)
{
    bool ok = false;
    const int lepesek = qEnvironmentVariableIntValue("SZAMLA_MODELL_LEPESEK", &ok);
    const unsigned mag = unsigned(qEnvironmentVariableIntValue("SZAMLA_MODELL_MAG"));
    // A positive SZAMLA_MODELL_LEPESEK gives a long run with a full check every 100 steps;
    // otherwise a fixed seed runs 300 steps with a full check after each.
    if (ok && lepesek > 0)
        futtatas(mag, lepesek, 100);
    else
        futtatas(20261213u, 300, 1);
    // The sequence reached the paths it is there for.
    EXPECT_GT(sikertelenMentesek, 5);
    EXPECT_GT(lezartElutasitva, 2);
    EXPECT_GT(keltNelkul, 2);
    EXPECT_GT(modell[0].size() + modell[1].size(), 50u);
}
