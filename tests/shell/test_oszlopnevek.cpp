// Every column the program names by a constant outside the invoice readers
// is a column of its table, spelled as the schema spells it; a calculated
// field is none, so that it never shadows a stored column.

#include "schema.h"
#include "szamlaadat.h"
#include "torzsoszlopok.h"
#include "uforakkarton.h"
#include "unaptar.h"
#include "upszamlaknyom.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "uszamla.h"

#include <gtest/gtest.h>

// For every case the test asks Schema::column for each listed name of the case's table; a name
// that is found must be marked stored and come back spelled exactly as the constant, and a name
// that is not found must be marked as a calculated field.
TEST(OszlopNevek, EachNamedColumnIsAColumnOfItsTableAndNoCalculatedFieldIs)
{
    // These table names are bound once so the case rows share one spelling; cikktorzs is used
    // twice, once for its stored columns and once for a calculated name that must be absent.
    const QString system = QStringLiteral("system");
    const QString ugyfelek = QStringLiteral("ugyfelek");
    const QString cikktorzs = QStringLiteral("cikktorzs");
    const QString forg100 = QStringLiteral("forg100");
    namespace r = rendszer_oszlop;
    namespace u = ugyfel_oszlop;
    namespace c = cikk_oszlop;
    namespace k = karton::oszlop;
    // Each case pairs one table with its column constants; the same table may appear in several
    // cases with different tarolt values.
    const struct {
        QString tabla;
        QList<QString> nevek;
        bool tarolt;   // false: a calculated field the table must not have
    } esetek[] = {
        {system,
         {r::AKTEV, r::AKTHO, r::TULAJDONOS, r::TULAJDON1, r::ADOSZAM, r::euadoszam, r::IRSZAM, r::VAROS, r::CIM,
          r::BANK, r::eubank, r::swiftkod, r::ALAIRAS, r::PELDANYSZ, r::SZ_SZOVEG, r::K_SZOVEG, r::telephelykod,
          r::kelllogo, r::kellsound, r::kelljelszo, r::kellkeses, r::kellszoveg, r::leporello, r::logika1, r::logika2,
          r::logika3, r::logika4, r::logika5, r::kisadozo, r::vallalkozo, r::nyilv_szam, r::BDENEV, r::BDEUTVONAL,
          r::iban_code, r::telefon, r::fax, r::web, r::email, r::r_kerulet, r::r_cimnev, r::r_jelleg, r::r_hazszam,
          r::r_epulet, r::r_lepcsohaz, r::r_szint, r::r_ajto, r::cegj_szam, r::JELSZO},
         true},
        {QStringLiteral("szinek"), QList<QString>(std::begin(szin_oszlop::szinek), std::end(szin_oszlop::szinek)),
         true},
        {QStringLiteral("hang"),
         {hang_oszlop::KOD, hang_oszlop::NEV, hang_oszlop::HANGFILE, hang_oszlop::HANGERO},
         true},
        {ugyfelek,
         {u::KOD, u::NEV1, u::NEV2, u::CIM, u::IRSZAM, u::VAROS, u::ADOSZAM, u::FIZMOD, u::ATUT_HAT, u::ertek,
          u::brutto_ertek, u::r_kerulet, u::r_cimnev, u::r_jelleg, u::r_hazszam, u::r_epulet, u::r_lepcsohaz,
          u::r_szint, u::r_ajto, u::KEDVEZMENY, u::TELEFON, u::TELEFAX, u::BANK, u::INFORMACIO, u::TAVOLSAG},
         true},
        {cikktorzs,
         {c::KOD, c::NEV, c::ITJSZTJ, c::AFA, c::MEGYSEG, c::ELADAR, c::VONALKOD, c::INFORMACIO, c::KESZLET, c::ERTEK,
          c::BESZAR, c::OKESZLET, c::SZAM, c::OERTEK, c::EGYSEGAR, c::MAXBESZAR, c::UTBESZAR},
         true},
        // The code and note the browsers filter on are in every browsed table.
        {QStringLiteral("itjsztj"), {teaor_oszlop::KOD, teaor_oszlop::NEV, torzs_oszlop::INFORMACIO}, true},
        {QStringLiteral("varosok"), {varos_oszlop::KOD, varos_oszlop::NEV, torzs_oszlop::INFORMACIO}, true},
        {QStringLiteral("naptar1"), {naptar_oszlop::KOD, naptar_oszlop::NEV, torzs_oszlop::INFORMACIO}, true},
        {forg100,
         {k::KOD, k::IDOKOD, k::DATUM, k::MOZGASNEM, k::MOZGASNEV, k::VEVOKOD, k::VEVONEV, k::BE_KESZLET,
          k::KI_KESZLET, k::BEEGYSEGAR, k::KIEGYSEGAR, k::EGYENLEGME, k::EGYENLEGFT},
         true},
        // The invoice columns the invoice readers do not read.
        {QStringLiteral("mszkifej"), {szamlaadat::oszlop::KEDVEZMENY, szamlaadat::oszlop::NY_PELDANY}, true},
        {QStringLiteral("mktet"), {szamla::szamitott::ertek}, true},   // stored by the import alone
        {cikktorzs, {raktar_szamitott::brutto_egysegar1}, false},
        {QStringLiteral("naptar1"), {naptar_szamitott::milyennap}, false},
        {QStringLiteral("mszkifej_deviza"), {szamlalista_szamitott::mindosszesen_ft}, false},
    };
    for (const auto &e : esetek) {
        for (const QString &n : e.nevek) {
            // A label such as "system.AKTEV" is printed beside any failed expectation, so a
            // failure names the exact table and column.
            const QString hol = e.tabla + QLatin1Char('.') + n;
            bool van = true;
            QString nev;
            // Any exception from the lookup counts as a missing column, because the catch below
            // accepts every exception type; test_schema shows an unknown column raising
            // DatabaseError.
            try {
                nev = Schema::column(e.tabla, n).name;
            } catch (...) {
                van = false;
            }
            // Comparing presence with tarolt checks both ways: a stored constant the schema lacks
            // fails here, and so does a calculated name that the table does have.
            EXPECT_EQ(van, e.tarolt) << hol.toStdString();
            // The spelling is compared only for a stored column that was found; the lookup also
            // accepts "MSZKIFEJ" and "kod", so only this comparison catches a constant that
            // differs from the schema by letter case.
            if (van && e.tarolt) {
                EXPECT_EQ(nev.toStdString(), n.toStdString()) << hol.toStdString();
            }
        }
    }
}
