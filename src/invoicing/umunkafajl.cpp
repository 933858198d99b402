#include "umunkafajl.h"

#include "dbftable.h"
#include "errors.h"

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
    const int nev = f.fieldIndex(QStringLiteral("NEV"));
    return f.languageDriver() == 0 && nev >= 0 && f.fields()[size_t(nev)].width == 50 * kBajtPerKarakter;
}
}

QList<DbfFieldSpec> mezok()
{
    using S = DbfFieldSpec;
    auto szam = [](const char *nev) { return S::numeric(QString::fromLatin1(nev), 20, 8); };
    auto szoveg = [](const char *nev, int karakter) {
        return S::character(QString::fromLatin1(nev), karakter * kBajtPerKarakter);
    };
    auto jelzo = [](const char *nev) { return S::logical(QString::fromLatin1(nev)); };
    auto datum = [](const char *nev) { return S::date(QString::fromLatin1(nev)); };
    auto egesz = [](const char *nev) { return S::largeInt(QString::fromLatin1(nev)); };
    return {szoveg("KOD", 10),      szoveg("NEV", 50),      szoveg("ITJ", 15),      szoveg("RAKKOD", 3),
            szoveg("AVKOD", 5),     szoveg("GYARTO", 2),    szoveg("SZALLITO", 3),  szoveg("SORSZAM", 5),
            szam("KESZLET"),        szam("BESZAR"),         szam("EGYSEGAR"),       szoveg("VEVOKOD", 3),
            szam("AFA"),            szoveg("DOLGOZO1", 3),  szam("SZAZALEK1"),      szoveg("DOLGOZO2", 3),
            szam("SZAZALEK2"),      szoveg("DOLGOZO3", 3),  szam("SZAZALEK3"),      jelzo("EGYEDIVEVO"),
            datum("DATUM"),         szoveg("MEGYSEG", 5),   szoveg("CIKKSZAM", 5),  egesz("ERTEK"),
            jelzo("SZURO"),         szam("AFAERTEK"),       szoveg("DEVIZAKOD", 3), szam("ARFOLYAM"),
            szam("LISTAAR")};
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
    tabla.fieldByName(QStringLiteral("EGYSEGAR")).setDisplayFormat(QStringLiteral("0.00"));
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
