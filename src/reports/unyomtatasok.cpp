/*
 * Prepares the data for the two older template lists. The constructor declares mszkifej with the
 * fixed column list below plus the whole settings table, and gives the amount columns a
 * two-decimal display. fizetetlen_szures switches a per-record filter on or off, and sablon loads
 * a template and binds both datasets to the names the templates use. regi_lista runs the steps in
 * order: filter, open the settings and go to its first row, load the template, preview, close the
 * settings.
 */
#include "unyomtatasok.h"

#include "adatkapcsolat.h"
#include "errors.h"
#include "schema.h"
#include "szamlaadat.h"

namespace nyomtatasok {
const QString kOsszesSablon = QStringLiteral("szamlak.lrf");
const QString kFizetetlenSablon = QStringLiteral("szamlak_fizetetlen.lrf");
}

namespace {
// The header columns the templates may read.
const char *const kMezok[] = {
    "KOD",        "NEV",        "AVKOD",      "UIKOD",      "EGYEDIVEVO", "BIZSZAM",      "AFA_ERTEK",
    "SZAMLFT",    "KEDVEZMENY", "POTL_FT",    "POTL_NKELL", "POTL_DATUM", "FIZMOD",       "RENDMOD",
    "DRENDNEV",   "DCSEKKSZAM", "SZLSZAM",    "F_KOD",      "SZURO",      "TELJESITVE",   "LEZARVA",
    "STORNO",     "AVNEV1",     "AVCIM",      "AVIRSZAM",   "MEGJEGYZES", "NY_PELDANY",   "CTELJESITVE",
    "AVNEV2",     "AVVAROS",    "AVADOSZAM",  "DATUM",      "TELJ_DAT",   "FIZ_HAT",      "CDATUM",
    "CFIZ_HAT",   "CTELJ_DAT",  "MINDOSSZESEN", "ALAP0",    "ALAP5",      "ALAP18",       "ALAP27",
    "STELJESITVE", "afa0",      "afa5",       "afa18",      "afa27",      "ossz0",        "ossz5",
    "ossz18",     "ossz27",     "cteljesitve_jelz", "kerekites", "id"};
}

// The report starts with an empty name; sablon later names it after the template file.
Tnyomtatasok::Tnyomtatasok(Connection *connection, QObject *parent) : QObject(parent), frreport(QString())
{
    setObjectName(QStringLiteral("nyomtatasok"));
    Connection *c = connection ? connection : adatkapcsolat();
    if (!c)
        throw PlatformError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // Both datasets are children of this object and are freed with it.
    tmszkifej = new Dataset(c, QStringLiteral("mszkifej"), this);
    QStringList nevek;
    for (const char *m : kMezok)
        nevek << QString::fromLatin1(m);
    Schema::declare(*tmszkifej, QStringLiteral("mszkifej"), nevek);
    namespace o = szamlaadat::oszlop;
    // Each of these columns must be among kMezok, since fieldByName looks it up in the declared
    // dataset.
    for (const QString &m : {o::AFA_ERTEK, o::SZAMLFT, o::KEDVEZMENY, o::POTL_FT, o::MINDOSSZESEN, o::ALAP0, o::ALAP5,
                             o::ALAP18, o::ALAP27, o::afa0, o::afa5, o::afa18, o::afa27, o::ossz0, o::ossz5, o::ossz18,
                             o::ossz27, o::kerekites})
        tmszkifej->fieldByName(m).setDisplayFormat(QStringLiteral("0.00"));
    tsystem = new Dataset(c, QStringLiteral("system"), this);
    Schema::declareAll(*tsystem, QStringLiteral("system"));
}

void Tnyomtatasok::fizetetlen_szures(bool be)
{
    // Switching off clears the callback as well as the filtering, so no stale filter remains.
    if (!be) {
        tmszkifej->setOnFilterRecord({});
        tmszkifej->setFiltered(false);
        return;
    }
    // The index is looked up once and captured. The filter then reads the field by position for
    // each record.
    const int steljesitve = tmszkifej->fieldIndex(szamlaadat::oszlop::STELJESITVE);
    tmszkifej->setOnFilterRecord(
        [steljesitve](DatasetBase &ds) { return ds.field(steljesitve).asString().trimmed().isEmpty(); });
    tmszkifej->setFiltered(true);
}

void Tnyomtatasok::sablon(const QString &fajl)
{
    frreport.loadTemplate(fajl);
    frreport.setName(fajl);
    frreport.bindDataset(QStringLiteral("frDBDataSet1"), tmszkifej);
    // Only the current settings row is bound, which is why regi_lista moves to the first row
    // before loading the template.
    frreport.bindDataset(QStringLiteral("system"), tsystem, DatasetRange::Current);
}

namespace nyomtatasok {
void regi_lista(bool fizetetlen)
{
    // The module is on the stack, so its datasets and report are freed once the preview call
    // returns.
    Tnyomtatasok modul;
    modul.fizetetlen_szures(fizetetlen);
    modul.tsystem->open();
    modul.tsystem->first();
    modul.sablon(fizetetlen ? kFizetetlenSablon : kOsszesSablon);
    modul.frreport.preview(fizetetlen ? QStringLiteral("Kifizetetlen számlák") : QStringLiteral("Kiállított számlák"));
    // The settings dataset is closed after the preview.
    modul.tsystem->close();
}
}
