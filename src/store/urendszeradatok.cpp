#include "urendszeradatok.h"

#include "dataset.h"
#include "seam.h"

Trendszeradatok rendszeradatok;

const Colors::Value kAlapSzinek[9] = {0x815E3D, 0x94683E, 0xC0C0C0, 0xFFFFFF, 0x000000,
                                      0xCFCFCF, 0xFFFFFF, 0x000000, 0xFF0000};

void Trendszeradatok::setSafeDefaults()
{
    betumeret = 9;
    keresesi_mod.caseInsensitive = true;
    keresesi_mod.partialKey = true;
    for (int i = 1; i <= 9; ++i)
        *szin(i) = kAlapSzinek[i - 1];
    nyomtato_index = 0;
}

Colors::Value *Trendszeradatok::szin(int n)
{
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
    auto s = [&](const char *nev) { return system.fieldByName(QString::fromLatin1(nev)).asString(); };
    auto b = [&](const char *nev) { return system.fieldByName(QString::fromLatin1(nev)).asBoolean(); };
    aktev = s("AKTEV");
    aktho = s("AKTHO");
    tulajdonos = s("TULAJDONOS");
    adoszam = s("ADOSZAM");
    irszam = s("IRSZAM");
    irszam_varos = s("IRSZAM") + QLatin1Char(' ') + s("VAROS");
    cim = s("CIM");
    bank = s("BANK");
    eubank = s("eubank");
    kelllogo = b("kelllogo");
    telephelykod = s("telephelykod");
    kelljelszo = b("kelljelszo");
    kellsound = b("kellsound");
    kellszoveg = b("kellszoveg");
    sz_szoveg = s("SZ_SZOVEG");
    kellkeses = b("kellkeses");
    k_szoveg = s("K_SZOVEG");
    leporello = b("leporello");
    peldanysz = qint32(system.fieldByName(QStringLiteral("PELDANYSZ")).asInteger());
    logika2 = b("logika2");
    logika4 = b("logika4");
    grafika_be = b("logika5");
    kisadozo = b("kisadozo");
    vallalkozo = b("vallalkozo");
    nyilv_szam = s("nyilv_szam");
    bdenev = s("BDENEV");
    bdeutvonal = s("BDEUTVONAL");
}

void Trendszeradatok::alapertekek_potlasa()
{
    labsor = kLabsor;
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
    if (!szinek.isEmpty()) {
        for (int i = 1; i <= 9; ++i)
            *szin(i) = Colors::stringToColor(
                szinek.fieldByName(QStringLiteral("SZIN%1").arg(i, 2, 10, QLatin1Char('0'))).asString());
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
    system.open();
    if (system.fieldByName(QStringLiteral("AKTEV")).asString().isEmpty()) {
        system.edit();
        system.fieldByName(QStringLiteral("AKTEV")).setAsString(QStringLiteral("2019"));
        system.post();
    }
}
