#include "umunkafajl.h"

#include "dbftable.h"
#include "errors.h"
#include "szamlaadat.h"

#include <QDir>
#include <QFileInfo>

namespace munkafajl {
const QString fajlnev = QStringLiteral("mktetwork.dbf");
const QString kodlap = QStringLiteral("UTF-8");

namespace {
// A character field holds this many bytes per character of the line
// table's column: four, the most UTF-8 needs for one character.
constexpr int kBajtPerKarakter = 4;

// The file on disk has the layout of this program (an older program
// folder may carry the single-byte one, which loses characters).
bool mai_elrendezes(const QString &utvonal)
{
    DbfFile f;
    try {
        f.open(utvonal, false, false);
    } catch (const PlatformError &) {
        return true;   // let the table's own open report what is wrong
    }
    const int nev = f.fieldIndex(szamlaadat::oszlop::NEV);
    return f.languageDriver() == 0 && nev >= 0 && f.fields()[size_t(nev)].width == 50 * kBajtPerKarakter;
}
}

QList<DbfFieldSpec> mezok()
{
    using S = DbfFieldSpec;
    namespace o = szamlaadat::oszlop;
    auto szam = [](const QString &nev) { return S::numeric(nev, 20, 8); };
    auto szoveg = [](const QString &nev, int karakter) { return S::character(nev, karakter * kBajtPerKarakter); };
    auto jelzo = [](const QString &nev) { return S::logical(nev); };
    auto datum = [](const QString &nev) { return S::date(nev); };
    auto egesz = [](const QString &nev) { return S::largeInt(nev); };
    // Fields no line table passes through the work file.
    auto sajat = [](const char *nev) { return QString::fromLatin1(nev); };
    return {szoveg(o::KOD, 10),           szoveg(o::NEV, 50),         szoveg(o::ITJ, 15),
            szoveg(sajat("RAKKOD"), 3),   szoveg(o::AVKOD, 5),        szoveg(sajat("GYARTO"), 2),
            szoveg(sajat("SZALLITO"), 3), szoveg(o::SORSZAM, 5),      szam(o::KESZLET),
            szam(o::BESZAR),              szam(o::EGYSEGAR),          szoveg(sajat("VEVOKOD"), 3),
            szam(o::AFA),                 szoveg(sajat("DOLGOZO1"), 3), szam(sajat("SZAZALEK1")),
            szoveg(sajat("DOLGOZO2"), 3), szam(sajat("SZAZALEK2")),   szoveg(sajat("DOLGOZO3"), 3),
            szam(sajat("SZAZALEK3")),     jelzo(o::EGYEDIVEVO),       datum(o::DATUM),
            szoveg(o::MEGYSEG, 5),        szoveg(o::CIKKSZAM, 5),     egesz(sajat("ERTEK")),
            jelzo(sajat("SZURO")),        szam(o::AFAERTEK),          szoveg(o::DEVIZAKOD, 3),
            szam(o::ARFOLYAM),            szam(sajat("LISTAAR"))};
}

void letrehozas(const QString &utvonal)
{
    DbfTable::create(utvonal, mezok(), 3, kodlap);
}

bool letrehozas_ha_hianyzik(const QString &utvonal)
{
    if (QFileInfo::exists(utvonal))
        return false;
    letrehozas(utvonal);
    return true;
}

void beallitas(DbfTable &tabla)
{
    tabla.TableName = fajlnev;
    tabla.TableLevel = 3;
    tabla.CodePage = kodlap;
    for (const DbfFieldSpec &m : mezok()) {
        FieldKind fajta = FieldKind::String;
        switch (m.type) {
        case DbfType::Character: fajta = FieldKind::String; break;
        case DbfType::Numeric:
        case DbfType::Float: fajta = FieldKind::Float; break;
        case DbfType::Date: fajta = FieldKind::Date; break;
        case DbfType::Logical: fajta = FieldKind::Boolean; break;
        case DbfType::LargeInt: fajta = FieldKind::LargeInt; break;
        }
        tabla.addField(m.name, fajta, m.type == DbfType::Character ? m.width / kBajtPerKarakter : 0);
    }
    tabla.fieldByName(szamlaadat::oszlop::EGYSEGAR).setDisplayFormat(QStringLiteral("0.00"));
}

void megnyitas(DbfTable &tabla)
{
    if (tabla.active())
        return;
    if (tabla.BeforeOpen)
        tabla.BeforeOpen(tabla);
    if (!tabla.exists())
        throw PlatformError(QStringLiteral("Hiányzik a számlatételek munkafájlja: %1\r"
                                           "A fájl a programmal együtt érkezik, a program mappájában kell lennie. "
                                           "Amíg nincs meg, számlát nem lehet szerkeszteni.")
                                .arg(QDir::toNativeSeparators(tabla.fullPath())));
    // The file holds only the lines of the invoice being edited, which the
    // next load replaces: one of the old layout is made anew.
    if (!mai_elrendezes(tabla.fullPath()))
        letrehozas(tabla.fullPath());
    tabla.open();
}
}
