// The demonstration company that an empty settings table starts from.

#include "urendszeradatok.h"

#include "dataset.h"
#include "seam.h"

void demo_sor_ha_ures(Dataset &system)
{
    // bof and eof both true on a freshly opened dataset means no rows; when rows exist, the
    // function returns with the dataset still open.
    system.open();
    if (!(system.bof() && system.eof()))
        return;
    system.append();
    namespace o = rendszer_oszlop;
    auto szoveg = [&](const QString &mezo, const QString &ertek) { system.fieldByName(mezo).setAsString(ertek); };
    // The current year comes from Seam::today at the time the row is made.
    szoveg(o::AKTEV, QString::number(Seam::today().year()));
    szoveg(o::TULAJDONOS, QStringLiteral("Demó KFT "));
    szoveg(o::TULAJDON1, QStringLiteral("Bemutató "));
    szoveg(o::ADOSZAM, QStringLiteral("12345678-1-11"));
    szoveg(o::euadoszam, QStringLiteral("HU12345678"));
    szoveg(o::IRSZAM, QStringLiteral("9999"));
    szoveg(o::VAROS, QStringLiteral("9999 Üveghegy"));
    szoveg(o::CIM, QStringLiteral("seholsincs utca -3"));
    szoveg(o::BANK, QStringLiteral("12345678-12345678-12345678"));
    szoveg(o::ALAIRAS, QStringLiteral("Kiállította"));
    szoveg(o::eubank, QStringLiteral("XX-12345678-12345678"));
    szoveg(o::swiftkod, QStringLiteral("SW 99999999"));
    // PELDANYSZ is the one numeric field set, as an integer, 2.
    system.fieldByName(o::PELDANYSZ).setAsInteger(2);
    szoveg(o::SZ_SZOVEG, QStringLiteral("Köszönjük hogy nálunk vásárolt."));
    szoveg(o::K_SZOVEG, QStringLiteral("A késedelmi kamat a jegybank alapkamat kétszerese. Ezt érvényesítjük."));
    // Seven flags start off and four on, among them `kellsound`, so event sounds are enabled in a
    // new settings row.
    for (const QString &jelzo : {o::kelllogo, o::logika1, o::logika2, o::logika3, o::logika4, o::logika5, o::leporello})
        system.fieldByName(jelzo).setAsBoolean(false);
    for (const QString &jelzo : {o::kellsound, o::kelljelszo, o::kellkeses, o::kellszoveg})
        system.fieldByName(jelzo).setAsBoolean(true);
    // post stores the new row before the dataset is closed.
    system.post();
    system.close();
}
