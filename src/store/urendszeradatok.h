#pragma once
// The settings record: the `system` row copied once at start-up, with the
// values derived from it. Every part of the program reads it; only the
// handlers named with each field write it during the run.

#include "colors.h"
#include "datasetbase.h"

#include <QString>

struct Trendszeradatok {
    QString aktev;
    QString aktho;
    QString tulajdonos;
    QString adoszam;
    QString irszam;
    QString irszam_varos;
    QString cim;
    QString bank;
    QString eubank;
    bool kelllogo = false;
    bool kellsound = false;
    bool kelljelszo = false;
    bool kellszoveg = false;
    QString sz_szoveg;
    bool kellkeses = false;
    QString k_szoveg;
    bool leporello = false;
    qint32 peldanysz = 0;
    bool logika2 = false;
    bool logika4 = false;
    QString telephelykod;
    bool kisadozo = false;
    bool vallalkozo = false;
    QString nyilv_szam;
    QString bdenev;
    QString bdeutvonal;
    QString programnev;
    QString verzio;
    QString labsor;
    qint32 betumeret = 9;
    LocateOptions keresesi_mod;
    qint32 nyomtato_index = 0;
    Colors::Value szin01 = 0, szin02 = 0, szin03 = 0, szin04 = 0, szin05 = 0, szin06 = 0, szin07 = 0,
                  szin08 = 0, szin09 = 0;
    bool ugyfel_szinezes = false;
    QString karton_cikkszam;
    QString karton_cikknev;
    bool csendes = false;
    bool grafika_be = false;
    qint32 hatterkep_sorszam = 0;

    // The values a start-up that fails early would otherwise leave unset.
    void setSafeDefaults();
    Colors::Value *szin(int n);   // szin01 .. szin09 by number
};

extern Trendszeradatok rendszeradatok;

// The nine colours used when `szinek` has no row.
extern const Colors::Value kAlapSzinek[9];
