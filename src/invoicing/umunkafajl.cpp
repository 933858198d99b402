#include "umunkafajl.h"

#include "dbftable.h"
#include "errors.h"

#include <QDir>
#include <QFileInfo>

namespace munkafajl {
const QString fajlnev = QStringLiteral("mktetwork.dbf");

QList<DbfFieldSpec> mezok()
{
    using S = DbfFieldSpec;
    auto szam = [](const char *nev) { return S::numeric(QString::fromLatin1(nev), 20, 8); };
    return {S::character("KOD", 10),    S::character("NEV", 50),      S::character("ITJ", 15),
            S::character("RAKKOD", 3),  S::character("AVKOD", 5),     S::character("GYARTO", 2),
            S::character("SZALLITO", 3), S::character("SORSZAM", 5),  szam("KESZLET"),
            szam("BESZAR"),             szam("EGYSEGAR"),             S::character("VEVOKOD", 3),
            szam("AFA"),                S::character("DOLGOZO1", 3),  szam("SZAZALEK1"),
            S::character("DOLGOZO2", 3), szam("SZAZALEK2"),           S::character("DOLGOZO3", 3),
            szam("SZAZALEK3"),          S::logical("EGYEDIVEVO"),     S::date("DATUM"),
            S::character("MEGYSEG", 5), S::character("CIKKSZAM", 5),  S::largeInt("ERTEK"),
            S::logical("SZURO"),        szam("AFAERTEK"),             S::character("DEVIZAKOD", 3),
            szam("ARFOLYAM"),           szam("LISTAAR")};
}

void letrehozas(const QString &utvonal)
{
    DbfTable::create(utvonal, mezok(), 3, QStringLiteral("CP1250"));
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
    tabla.CodePage = QStringLiteral("CP1250");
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
        tabla.addField(m.name, fajta, m.type == DbfType::Character ? m.width : 0);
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
    tabla.open();
}
}
