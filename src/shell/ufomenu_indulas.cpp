// The main window's start-up: the one copy per folder, the settings row
// read into the settings record, the printer, the colours, the logo and
// the background, and the schema additions. A step that throws skips the
// ones after it.

#include "ufomenu.h"

#include "errors.h"
#include "form.h"
#include "formats.h"
#include "kulso_befejezes.h"
#include "nyelv.h"
#include "paths.h"
#include "pictures.h"
#include "printers.h"
#include "schema.h"
#include "seam.h"
#include "urendszeradatok.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kFoablakCim = QStringLiteral(
    "Általános számlázó program V 4.1.0 (6) SE Ostrale 1.8.x - SQLite3 offline verzió  (2019.02.28) "
    "Quillfen OS Linux 64bit");
}

void Tfomenu::ZConnection1BeforeConnect()
{
    ZConnection1.Database = Schema::databaseFile;
}

bool Tfomenu::peldany_zarolasa()
{
    // One copy per folder: a second one would hand out the numbers the
    // first has handed out and overwrite its invoice lines.
    QStringList mappak{QDir::currentPath()};
    const QString programMappa = QDir(Paths::programFolder()).absolutePath();
    if (QDir(programMappa).canonicalPath() != QDir::current().canonicalPath())
        mappak << programMappa;
    for (int i = 0; i < mappak.size(); ++i) {
        InstanceLock &zar = i == 0 ? m_peldanyZar : m_programMappaZar;
        if (zar.acquire(mappak.at(i)))
            continue;
        if (!zar.why().isEmpty())
            Seam::error(QStringLiteral("A program nem indulhat el: %1").arg(zar.why()));
        else
            Seam::error(QStringLiteral("A számlázó program már fut ebből a mappából (%1).\r"
                                       "Egyszerre csak egy példány dolgozhat ugyanazokkal az adatokkal, "
                                       "ezért ez a példány nem indul el.")
                            .arg(QDir::toNativeSeparators(mappak.at(i))));
        return false;
    }
    return true;
}

bool Tfomenu::beallitasok_betoltese()
{
    // Without the settings row nothing may be issued or printed: a start
    // that cannot read it says so once and ends (or tries again when the
    // user waits for the program that holds the database).
    for (;;) {
        try {
            beallitasi_sor_olvasasa();
            return true;
        } catch (const std::exception &e) {
            logErrorDetails(e);
            try {
                if (Table1->editing())
                    Table1->cancel();
                Table1->close();
            } catch (...) {
            }
            const auto *db = dynamic_cast<const DatabaseError *>(&e);
            if (db && db->busy()) {
                if (Seam::question(QStringLiteral("A program beállításai nem olvashatók be: %1\r\r"
                                                  "Újra próbálja? (Nem: a program kilép.)")
                                       .arg(errorText(e))))
                    continue;
                return false;
            }
            Seam::error(QStringLiteral("A program nem indulhat el, mert a beállításai nem olvashatók be.\r%1")
                            .arg(errorText(e)));
            return false;
        }
    }
}

void Tfomenu::FormCreate()
{
    m_indulhat = false;
    // A refused start touches nothing, not even the settings record.
    if (!peldany_zarolasa())
        return;
    nyelv_es_betu_beallitasa();
    if (!beallitasok_betoltese())
        return;
    m_indulhat = true;
    csak_olvashato_figyelmeztetes();
    kulso_zaras_jelzese();
    // A step that throws skips the ones after it; the program runs with the
    // settings loaded so far.
    udvozlo_hang();
    alapertekek_potlasa();
    nyomtato_valasztasa();
    tulajdonos_kiirasa();
    keresesi_mod_beallitasa();
    szinek_betoltese();
    setPrinterCaption();
    setWindowTitle(kFoablakCim);
    logo_betoltese();
    hatterkep_betoltese();
    futasi_jelzok_alaphelyzetbe();
    ujmezokkesziteseClick();
    logo_panel_meretezese();
    Lfotelephely->setText(QStringLiteral("Telephely azonosító: ") + rendszeradatok.telephelykod);
}

void Tfomenu::nyelv_es_betu_beallitasa()
{
    rendszeradatok.setSafeDefaults();
    // Before anything can fail and show a dialog: the user's separators, or
    // the Hungarian ones when no locale was chosen, and Qt's texts in
    // Hungarian.
    Nyelv::beallitas();
    rendszeradatok.betumeret = 9;
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
}

void Tfomenu::csak_olvashato_figyelmeztetes()
{
    if (ZConnection1.readOnly())
        Seam::message(QStringLiteral("Az adatbázis („%1”) csak olvasható: a fájlra vagy a mappájára nincs írási jog.\r"
                                     "Az adatok megtekinthetők, de semmi sem menthető (számla sem), amíg írási jogot "
                                     "nem ad, és újra nem indítja a programot.")
                          .arg(ZConnection1.Database));
}

void Tfomenu::kulso_zaras_jelzese()
{
    const QString szoveg = kulso_zaras::szoveg();
    if (szoveg.isEmpty())
        return;
    Seam::message(szoveg);
    kulso_zaras::torles();
}

void Tfomenu::beallitasi_sor_olvasasa()
{
    demo_beallitasok_letrehozasa();
    programnev_beallitasa();
    aktualis_ev_potlasa();
    beallitasok_atvetele();
}

void Tfomenu::demo_beallitasok_letrehozasa() { demo_sor_ha_ures(*Table1); }

void Tfomenu::programnev_beallitasa()
{
    rendszeradatok.programnev_beallitasa();
    helpFile = QStringLiteral("vuzera410fp.hlp");
    // The date format is fixed in the platform's formats ("yyyy.mm.dd").
}

void Tfomenu::aktualis_ev_potlasa() { ::aktualis_ev_potlasa(*Table1); }

void Tfomenu::beallitasok_atvetele() { rendszeradatok.sor_atvetele(*Table1); }

void Tfomenu::udvozlo_hang()
{
    if (rendszeradatok.kellsound)
        hang(QStringLiteral("udv"));
}

void Tfomenu::alapertekek_potlasa() { rendszeradatok.alapertekek_potlasa(); }

void Tfomenu::nyomtato_valasztasa()
{
    Printers::setIndex(0);
    rendszeradatok.nyomtato_index = Printers::index();
}

void Tfomenu::tulajdonos_kiirasa()
{
    const Trendszeradatok &r = rendszeradatok;
    labtulajdonos->setText(r.tulajdonos + QLatin1Char(' ') + r.irszam_varos + QLatin1Char(' ') + r.cim);
}

void Tfomenu::keresesi_mod_beallitasa() { rendszeradatok.keresesi_mod_beallitasa(); }

void Tfomenu::szinek_betoltese()
{
    tszinek->open();
    rendszeradatok.szinek_atvetele(*tszinek);
}

void Tfomenu::logo_betoltese()
{
    // A logo that cannot be read is reported, and the start goes on.
    if (QFile::exists(QStringLiteral("logo.jpg")) && rendszeradatok.kelllogo)
        guarded([this] { ugyfellogo->setPixmap(Pictures::load(QStringLiteral("logo.jpg"))); });
}

void Tfomenu::hatterkep_betoltese()
{
    Trendszeradatok &r = rendszeradatok;
    try {
        if (QFile::exists(QStringLiteral("hatterkep0.jpg"))) {
            if (r.grafika_be)
                Image12->setPixmap(Pictures::load(QStringLiteral("hatterkep0.jpg")));
            else
                Image12->hide();
        }
    } catch (...) {
        Image12->hide();
        r.grafika_be = false;
    }
    if (!r.grafika_be) {
        btn_grafika->setText(QStringLiteral("Grafika (be)"));
        Image12->hide();
    } else {
        btn_grafika->setText(QStringLiteral("Grafika (ki)"));
        Image12->show();
    }
}

void Tfomenu::futasi_jelzok_alaphelyzetbe() { rendszeradatok.futasi_jelzok_alaphelyzetbe(); }

void Tfomenu::logo_panel_meretezese()
{
    // The logo panel takes the saved width-to-height ratio; a zero size
    // stops the start with an error.
    Trendszeradatok &r = rendszeradatok;
    if (r.bdenev.isEmpty())
        r.bdenev = QStringLiteral("20");
    if (r.bdeutvonal.isEmpty())
        r.bdeutvonal = QStringLiteral("20");
    const qint64 szel = Formats::strToInt(r.bdenev);
    const qint64 mag = Formats::strToInt(r.bdeutvonal);
    if (szel == 0 || mag == 0)
        throw ConvertError(QStringLiteral("A logó mérete nem lehet nulla (%1 × %2).").arg(r.bdenev, r.bdeutvonal));
    const double arany = double(szel) / double(mag);
    const int ujMagassag = int(Formats::roundHalfEven(Pnl_ugyfellogo->height() / arany));
    Pnl_ugyfellogo->resize(Pnl_ugyfellogo->width(), ujMagassag);
    ugyfellogo->resize(Pnl_ugyfellogo->width() - 4, std::max(0, ujMagassag - 4));
}

void Tfomenu::ujmezokkesziteseClick()
{
    auto ujmezo = [this](const QString &sql) {
        try {
            ZConnection1.executeDirect(sql);
        } catch (...) {
            // The column is there already (or cannot be added): nothing to say.
        }
    };
    for (const QString &sql : Schema::startupAdditions())
        ujmezo(sql);
}
