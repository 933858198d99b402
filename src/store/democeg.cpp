// The demonstration company that an empty settings table starts from.

#include "urendszeradatok.h"

#include "dataset.h"
#include "seam.h"

void demo_sor_ha_ures(Dataset &system)
{
    system.open();
    if (!(system.bof() && system.eof()))
        return;
    system.append();
    auto szoveg = [&](const char *mezo, const QString &ertek) {
        system.fieldByName(QString::fromLatin1(mezo)).setAsString(ertek);
    };
    szoveg("AKTEV", QString::number(Seam::today().year()));
    szoveg("TULAJDONOS", QStringLiteral("Demó KFT "));
    szoveg("TULAJDON1", QStringLiteral("Bemutató "));
    szoveg("ADOSZAM", QStringLiteral("12345678-1-11"));
    szoveg("euadoszam", QStringLiteral("HU12345678"));
    szoveg("IRSZAM", QStringLiteral("9999"));
    szoveg("VAROS", QStringLiteral("9999 Üveghegy"));
    szoveg("CIM", QStringLiteral("seholsincs utca -3"));
    szoveg("BANK", QStringLiteral("12345678-12345678-12345678"));
    szoveg("ALAIRAS", QStringLiteral("Kiállította"));
    szoveg("eubank", QStringLiteral("XX-12345678-12345678"));
    szoveg("swiftkod", QStringLiteral("SW 99999999"));
    system.fieldByName(QStringLiteral("PELDANYSZ")).setAsInteger(2);
    szoveg("SZ_SZOVEG", QStringLiteral("Köszönjük hogy nálunk vásárolt."));
    szoveg("K_SZOVEG", QStringLiteral("A késedelmi kamat a jegybank alapkamat kétszerese. Ezt érvényesítjük."));
    for (const char *jelzo : {"kelllogo", "logika1", "logika2", "logika3", "logika4", "logika5", "leporello"})
        system.fieldByName(QString::fromLatin1(jelzo)).setAsBoolean(false);
    for (const char *jelzo : {"kellsound", "kelljelszo", "kellkeses", "kellszoveg"})
        system.fieldByName(QString::fromLatin1(jelzo)).setAsBoolean(true);
    system.post();
    system.close();
}
