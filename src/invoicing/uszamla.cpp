#include "uszamla.h"

#include "errors.h"
#include "formats.h"
#include "urendszeradatok.h"
#include "urutinok.h"

#include <cmath>

namespace szamla {
QString sorszam_resz(const QString &kod) { return kod.mid(5, 5); }

QString kovetkezo_szam(Dataset &fej, bool tartalek)
{
    fej.last();
    const QString kod = fej.fieldByName(QStringLiteral("KOD")).asString();
    QString resz = sorszam_resz(kod);
    if (tartalek && (kod.isEmpty() || kod.mid(5, 1) == QLatin1String(" ")))
        resz = QStringLiteral("00000");
    qint64 n = Formats::strToInt(resz) + 1;
    // Lines belong to their header by number alone, so a number that is
    // taken already would join two invoices: move on to a free one.
    const QString sql = QStringLiteral("SELECT 1 FROM \"%1\" WHERE KOD = ? LIMIT 1").arg(fej.tableName());
    for (;;) {
        if (n > 99999)
            throw PlatformError(QStringLiteral("A(z) %1. év számlasorszámai elfogytak: a sorszám nem lehet "
                                               "nagyobb 99999-nél.\rA következő évet a tárgyév lezárásával "
                                               "lehet megnyitni.")
                                    .arg(rendszeradatok.aktev));
        const QString szam = rendszeradatok.aktev + QLatin1Char('-') + nullas_szam(std::int32_t(n), 5);
        if (!fej.connection()->scalar(sql, {szam}).isValid())
            return szam;
        ++n;
    }
}

QString hosszu_szam(const QString &kod, const QString &jel)
{
    if (rendszeradatok.telephelykod.isEmpty())
        return kod + jel;
    return kod + jel + QLatin1Char('/') + rendszeradatok.telephelykod;
}

bool fizetve(const QString &teljesitveSzoveg) { return teljesitveSzoveg.startsWith(QLatin1Char('2')); }

bool keszpenzes(const QString &fizmod) { return fizmod.startsWith(QLatin1Char('K')); }

QString afa_cimke(double afa)
{
    if (afa == 0)
        return rendszeradatok.aktho;
    if (afa == 5)
        return QStringLiteral(" 5%");
    if (afa == 18)
        return QStringLiteral("18%");
    if (afa == 27)
        return QStringLiteral("27%");
    return {};
}

void fej_szarmaztatott(DatasetBase &fej, bool deviza)
{
    auto f = [&fej](const char *name) { return fej.fieldByName(QString::fromLatin1(name)); };
    const double brutto = f("SZAMLFT").asFloat() + f("AFA_ERTEK").asFloat();
    f("brutto_ertek").setAsFloat(brutto);
    const double alap5 = f("ALAP5").asFloat(), alap18 = f("ALAP18").asFloat(), alap27 = f("ALAP27").asFloat();
    f("afa0").setAsFloat(0);
    f("afa5").setAsFloat(alap5 / 100 * 5);
    f("afa18").setAsFloat(alap18 / 100 * 18);
    f("afa27").setAsFloat(alap27 / 100 * 27);
    f("ossz0").setAsFloat(f("ALAP0").asFloat());
    f("ossz5").setAsFloat(alap5 / 100 * 105);
    f("ossz18").setAsFloat(alap18 / 100 * 118);
    f("ossz27").setAsFloat(alap27 / 100 * 127);
    const bool jel = fizetve(f("TELJESITVE").asString()) || keszpenzes(f("FIZMOD").asString());
    f(deviza ? "cteljesitve" : "CTELJESITVE").setAsString(jel ? QStringLiteral("F") : QString());
    if (deviza) {
        const double arf = f("ARFOLYAM").asFloat();
        f("szamlft_ft").setAsFloat(f("SZAMLFT").asFloat() * arf);
        f("afa_ertek_ft").setAsFloat(f("AFA_ERTEK").asFloat() * arf);
        f("brutto_ertek_ft").setAsFloat(brutto * arf);
    } else {
        f("kerekites").setAsFloat(Formats::roundHalfEven(brutto - f("MINDOSSZESEN").asFloat()));
    }
}

void tetel_szarmaztatott(DatasetBase &tetel)
{
    const double ertek = tetel.fieldByName(QStringLiteral("KESZLET")).asFloat()
                         * tetel.fieldByName(QStringLiteral("EGYSEGAR")).asFloat();
    const double afa = tetel.fieldByName(QStringLiteral("AFA")).asFloat();
    tetel.fieldByName(QStringLiteral("ertek")).setAsFloat(ertek);
    tetel.fieldByName(QStringLiteral("brutto_ertek")).setAsFloat((afa / 100 + 1) * ertek);
    tetel.fieldByName(QStringLiteral("cafa")).setAsString(afa_cimke(afa));
}

void Osszesito::hozzaad(double afaKulcs, double szertek, bool huszonotTeIs)
{
    if (afaKulcs == 0)
        alap0 += szertek;
    else if (afaKulcs == 5)
        alap5 += szertek;
    else if (afaKulcs == 18)
        alap18 += szertek;
    else if (afaKulcs == 25 && huszonotTeIs)
        alap25 += szertek;
    else if (afaKulcs == 27)
        alap27 += szertek;
    netto += szertek;
    afa += afaKulcs * szertek / 100;
}

bool ervenyes_arfolyam(double arfolyam) { return arfolyam > 0 && std::isfinite(arfolyam); }

DevizaHiba deviza_ellenorzes(const QString &devizakod, double arfolyam, bool arfolyamUres)
{
    const bool forint = devizakod == QLatin1String("HUF") || devizakod == QLatin1String("Ft");
    if (forint)
        return arfolyamUres || arfolyam != 1 ? DevizaHiba::ForintArfolyam : DevizaHiba::Nincs;
    if (arfolyamUres || !ervenyes_arfolyam(arfolyam))
        return DevizaHiba::NincsArfolyam;
    return arfolyam == 1 ? DevizaHiba::DevizaEgyesArfolyam : DevizaHiba::Nincs;
}

bool deviza_egysegar(double eladar, double arfolyam, double *ar)
{
    if (!ervenyes_arfolyam(arfolyam))
        return false;
    const double d = eladar / arfolyam;
    if (!std::isfinite(d))
        return false;
    *ar = d;
    return true;
}

ForintErtekek forint_ertekek(double netto, double afa, double arfolyam)
{
    auto filler = [](double v) { return Formats::roundHalfEven(v * 100) / 100; };
    ForintErtekek f;
    f.netto = filler(arfolyam * netto);
    f.afa = filler(arfolyam * afa);
    f.brutto = filler(f.netto + f.afa);
    return f;
}
}
