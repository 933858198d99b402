/*
 * Fills the global settings record: safe values for an early failure, the nine default colours,
 * the copy of the `system` row's columns and the saved colours. Each start-up step writes its own
 * fields. Order matters where one step reads what another wrote: alapertekek_potlasa must run
 * after sor_atvetele, or the copy would overwrite the "AM" it fills in.
 */
#include "urendszeradatok.h"

#include "dataset.h"
#include "seam.h"

Trendszeradatok rendszeradatok;

// Colours 1..9, in the order of szin01..szin09 and of the SZIN01..SZIN09 columns.
const Colors::Value kAlapSzinek[9] = {0x815E3D, 0x94683E, 0xC0C0C0, 0xFFFFFF, 0x000000,
                                      0xCFCFCF, 0xFFFFFF, 0x000000, 0xFF0000};

void Trendszeradatok::setSafeDefaults()
{
    betumeret = 9;
    keresesi_mod.caseInsensitive = true;
    keresesi_mod.partialKey = true;
    // Goes through szin() so the numbers 1..9 reach the nine separate fields.
    for (int i = 1; i <= 9; ++i)
        *szin(i) = kAlapSzinek[i - 1];
    nyomtato_index = 0;
}

Colors::Value *Trendszeradatok::szin(int n)
{
    // The colours are separate members, so the table of their addresses is built on each call. Any
    // n outside 1..9 gives null.
    Colors::Value *all[9] = {&szin01, &szin02, &szin03, &szin04, &szin05, &szin06, &szin07, &szin08, &szin09};
    return n >= 1 && n <= 9 ? all[n - 1] : nullptr;
}

const QString kLabsor = QStringLiteral(
    "Korvadin számla – nyílt fejlesztésű számlázó program, leírás: README.md    V 4.1.0 (6) offline 64bit");

void Trendszeradatok::programnev_beallitasa()
{
    programnev = QStringLiteral("Számlázó program");
    verzio = QStringLiteral("Standard");
}

void Trendszeradatok::sor_atvetele(DatasetBase &system)
{
    namespace o = rendszer_oszlop;
    auto s = [&](const QString &nev) { return system.fieldByName(nev).asString(); };
    auto b = [&](const QString &nev) { return system.fieldByName(nev).asBoolean(); };
    aktev = s(o::AKTEV);
    aktho = s(o::AKTHO);
    tulajdonos = s(o::TULAJDONOS);
    adoszam = s(o::ADOSZAM);
    irszam = s(o::IRSZAM);
    // Joined with one space even when either part is empty: "6720" and "Szeged" give "6720
    // Szeged".
    irszam_varos = s(o::IRSZAM) + QLatin1Char(' ') + s(o::VAROS);
    cim = s(o::CIM);
    bank = s(o::BANK);
    eubank = s(o::eubank);
    kelllogo = b(o::kelllogo);
    telephelykod = s(o::telephelykod);
    kelljelszo = b(o::kelljelszo);
    kellsound = b(o::kellsound);
    kellszoveg = b(o::kellszoveg);
    sz_szoveg = s(o::SZ_SZOVEG);
    kellkeses = b(o::kellkeses);
    k_szoveg = s(o::K_SZOVEG);
    leporello = b(o::leporello);
    // The integer is narrowed to 32 bits.
    peldanysz = qint32(system.fieldByName(o::PELDANYSZ).asInteger());
    logika2 = b(o::logika2);
    logika4 = b(o::logika4);
    // grafika_be takes the logika5 column, the background-picture flag.
    grafika_be = b(o::logika5);
    kisadozo = b(o::kisadozo);
    vallalkozo = b(o::vallalkozo);
    nyilv_szam = s(o::nyilv_szam);
    bdenev = s(o::BDENEV);
    bdeutvonal = s(o::BDEUTVONAL);
}

void Trendszeradatok::alapertekek_potlasa()
{
    labsor = kLabsor;
    // Only an empty 0 % label is replaced; a label copied from the row stays.
    if (aktho.isEmpty())
        aktho = QStringLiteral("AM");
}

void Trendszeradatok::keresesi_mod_beallitasa()
{
    keresesi_mod.caseInsensitive = true;
    keresesi_mod.partialKey = true;
}

void Trendszeradatok::szinek_atvetele(DatasetBase &szinek)
{
    // With a row, each SZINnn text at the cursor goes through Colors::stringToColor. With no row,
    // the defaults apply.
    if (!szinek.isEmpty()) {
        for (int i = 1; i <= 9; ++i)
            *szin(i) = Colors::stringToColor(
                szinek.fieldByName(szin_oszlop::szinek[i - 1]).asString());
    } else {
        for (int i = 1; i <= 9; ++i)
            *szin(i) = kAlapSzinek[i - 1];
    }
}

void Trendszeradatok::futasi_jelzok_alaphelyzetbe()
{
    csendes = false;
    hatterkep_sorszam = 0;
    ugyfel_szinezes = false;
}

void aktualis_ev_potlasa(Dataset &system)
{
    // AKTEV is read after opening. The edit and post happen only when it is empty, and the dataset
    // stays open either way.
    system.open();
    if (system.fieldByName(rendszer_oszlop::AKTEV).asString().isEmpty()) {
        system.edit();
        system.fieldByName(rendszer_oszlop::AKTEV).setAsString(QStringLiteral("2019"));
        system.post();
    }
}
