/*
 * Text helpers. `szam_betuvel` spells a rounded amount one digit at a time, from its decimal text.
 * The tens words take "en" or "on" before a non-zero unit, and "száz" and the group names come
 * from `helyiertek`. Failures are raised as exceptions with Hungarian texts.
 */
#include "urutinok.h"

#include "errors.h"
#include "formats.h"
#include "penz.h"

#include <QFile>
#include <cmath>

QString nullas_szam(std::int32_t szam, int hossz)
{
    QString s = QString::number(szam);
    if (s.size() < hossz)
        s.prepend(QString(hossz - s.size(), QLatin1Char('0')));
    return s;
}

namespace {
const char *const kEgyesek[10] = {"", "EGY", "KETTŐ", "HÁROM", "NÉGY", "ÖT", "HAT", "HÉT", "NYOLC", "KILENC"};
const char *const kTizesek[10] = {"", "TIZ", "HUSZ", "HARMINC", "NEGYVEN", "ÖTVEN", "HATVAN", "HETVEN",
                                  "NYOLCVAN", "KILENCVEN"};
// Names of the groups of three digits: units, thousands, millions, ...
const char *const kCsoportok[6] = {"", "ezer", "millió", "milliárd", "billió", "billiárd"};

QString helyiertek(int hely)
{
    // The place within its group of three picks the suffix: hundreds get "száz", units get the
    // group name, tens get nothing. Since at most 18 digits pass the bound, `hely / 3` stays
    // within the six group names.
    switch (hely % 3) {
    case 2: return QStringLiteral("száz");
    case 0: return QString::fromUtf8(kCsoportok[hely / 3]);
    default: return {};
    }
}
}

QString szam_betuvel(double osszeg)
{
    if (!std::isfinite(osszeg))
        throw ConvertError(QStringLiteral("Az összeg nem írható ki betűvel."));
    QString eredmeny;
    if (osszeg < 0) {
        eredmeny = QStringLiteral("mínusz");
        osszeg = -osszeg;
    }
    const double kerek = Penz::egeszre(osszeg);
    // Compared as the next whole number: the bound itself has no exact double.
    if (kerek >= double(szam_betuvel_felso_hatar) + 1.0)
        throw ConvertError(QStringLiteral("Az összeg túl nagy ahhoz, hogy betűvel kiírható legyen."));
    const std::int64_t egesz = std::int64_t(kerek);
    if (egesz == 0)
        return eredmeny;

    const QString jegyek = QString::number(egesz);
    const int hossz = int(jegyek.size());
    // The flag is cleared at each group's hundreds digit. A group of all zeros then adds neither
    // "száz" nor its name: 1 000 000 gives "EGYmillió" without "ezer".
    bool csoportban = false;   // the current group of three holds a non-zero digit so far
    // Tracing 2019: "KETTŐ" and "ezer", then the zero hundreds add nothing, "TIZ" plus "en"
    // because 9 follows, then "KILENC" with the empty unit-group name.
    for (int i = 0; i < hossz; ++i) {
        const int d = jegyek.at(i).digitValue();
        const int hely = hossz - 1 - i;
        const int n = i + 1 < hossz ? jegyek.at(i + 1).digitValue() : 0;
        const int g = hely % 3;
        if (g == 2)
            csoportban = false;
        if (d != 0)
            csoportban = true;
        eredmeny += QString::fromUtf8(g == 1 ? kTizesek[d] : kEgyesek[d]);
        if (g == 1 && n != 0) {
            if (d == 1)
                eredmeny += QStringLiteral("en");
            else if (d == 2)
                eredmeny += QStringLiteral("on");
        }
        if (csoportban)
            eredmeny += helyiertek(hely);
    }
    return eredmeny;
}

QString szovegresz(const QString &szoveg, int kezdet)
{
    if (kezdet < 1)
        kezdet = 1;
    // "ABC" from position 2 gives "BC" followed by seven blanks, nine characters in all.
    return (szoveg + QString(7, QLatin1Char(' '))).mid(kezdet - 1, 9);
}

void file_masolas(const QString &forras, const QString &cel)
{
    QFile be(forras);
    if (!be.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("A(z) „%1” fájl nem nyitható meg olvasásra.").arg(forras));
    QFile ki(cel);
    // Truncate empties an existing target as soon as it opens, before any byte is read.
    if (!ki.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PlatformError(QStringLiteral("A(z) „%1” fájl nem hozható létre.").arg(cel));
    char blokk[2048];
    for (;;) {
        const qint64 olvasott = be.read(blokk, sizeof blokk);
        if (olvasott < 0)
            throw PlatformError(QStringLiteral("Hiba a(z) „%1” fájl olvasásakor.").arg(forras));
        if (olvasott == 0)
            break;
        // A short write is a full disk or a lost device: the copy would be
        // incomplete, so it must not pass for a finished one.
        if (ki.write(blokk, olvasott) != olvasott)
            throw PlatformError(QStringLiteral("Hiba a(z) „%1” fájl írásakor.").arg(cel));
    }
    // The flush turns an error held in Qt's write buffer into the same exception as a short write.
    if (!ki.flush())
        throw PlatformError(QStringLiteral("Hiba a(z) „%1” fájl írásakor.").arg(cel));
    ki.close();
    be.close();
}
