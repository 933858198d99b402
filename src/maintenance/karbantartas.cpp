/*
 * Runs the maintenance commands as direct SQL on one connection. Each writing command wraps all of
 * its statements in c.transaction, so a throw from any step reaches the caller, including the year
 * check in kovetkezo_ev. The start-number helpers only parse the text and build messages.
 * kezdo_sorszamok_irasa then writes the numbers that kezdo_sorszam accepted, passing an empty
 * string for any kind that needs no seed.
 */
#include "karbantartas.h"

#include "connection.h"
#include "datasetbase.h"
#include "errors.h"
#include "formats.h"
#include "schema.h"

#include <QRegularExpression>
#include <vector>

namespace karbantartas {

QString kovetkezo_ev(const QString &aktev)
{
    qint64 ev = 0;
    if (!Formats::tryStrToInt(aktev, &ev))
        throw ConvertError(QStringLiteral("A tárgyév nem egész szám: „%1”.\rAz év nem váltható; a tárgyévet a "
                                          "program működésének beállításában lehet javítani.")
                               .arg(aktev));
    // Invoice numbers hold a four-digit year before the sequence.
    if (ev < 999 || ev > 9998)
        throw ConvertError(QStringLiteral("A tárgyév után következő év nem négyjegyű: „%1”.\rAz év nem "
                                          "váltható; a tárgyévet a program működésének beállításában lehet "
                                          "javítani.")
                               .arg(aktev));
    // The range check admits 999 through 9998, so the result is always four digits. "2024" gives
    // "2025" and "999" gives "1000", while "9999" is refused because 10000 has five digits.
    return QString::number(ev + 1);
}

QString hosszu_szam(const QString &kod, const QString &jel, const QString &telephelykod)
{
    // For example, kod "2025-00001", jel "BSZ" and site "T1" give "2025-00001/BSZ/T1". With no
    // site code the result is "2025-00001/BSZ".
    const QString hosszu = kod + QLatin1Char('/') + jel;
    return telephelykod.isEmpty() ? hosszu : hosszu + QLatin1Char('/') + telephelykod;
}

QString evvaltas(Connection &c, const QString &telephelykod)
{
    QString ujEv;
    c.transaction([&] {
        // The settings row is the first of `system`, as the settings dataset
        // finds it.
        Statement sor(c, QStringLiteral("SELECT rowid, AKTEV FROM system ORDER BY rowid LIMIT 1"));
        if (!sor.step())
            throw DatabaseError(QStringLiteral("A rendszeradatok táblája üres: az év nem váltható."));
        // The rowid is kept so the UPDATE writes to the same row that was read, even if `system`
        // holds more than one row.
        const qint64 rowid = sor.int64(0);
        // kovetkezo_ev may throw here, before anything has been written inside the transaction.
        ujEv = kovetkezo_ev(sor.text(1));
        c.exec(QStringLiteral("UPDATE system SET AKTEV = ? WHERE rowid = ?"), {ujEv, rowid});
        // The seed takes the new year, e.g. "2026-00001", and the same number is used for both the
        // domestic and the foreign-currency header.
        const QString kod = ujEv + QStringLiteral("-00001");
        c.exec(QStringLiteral("INSERT INTO mszkifej (KOD, kod_hosszu) VALUES (?, ?)"),
               {kod, hosszu_szam(kod, QStringLiteral("BSZ"), telephelykod)});
        c.exec(QStringLiteral("INSERT INTO mszkifej_deviza (KOD, kod_hosszu) VALUES (?, ?)"),
               {kod, hosszu_szam(kod, QStringLiteral("DEV"), telephelykod)});
    });
    return ujEv;
}

void bizonylatok_torlese(Connection &c)
{
    c.transaction([&] {
        c.exec(QStringLiteral("DELETE FROM mszkifej;"));
        c.exec(QStringLiteral("DELETE FROM mktet;"));
        c.exec(QStringLiteral("DELETE FROM mszkifej_deviza;"));
        c.exec(QStringLiteral("DELETE FROM mktet_deviza;"));
    });
}

void torzsek_torlese(Connection &c)
{
    c.transaction([&] {
        c.exec(QStringLiteral("DELETE FROM cikktorzs;"));
        c.exec(QStringLiteral("DELETE FROM ugyfelek;"));
    });
}

KezdoSorszam kezdo_sorszam(const QString &szoveg, const QString &aktev)
{
    const QString t = szoveg.trimmed();
    // Surrounding blanks are ignored. With aktev "2025", both "" and "2025-00000" mean no seed.
    if (t.isEmpty() || t == aktev + QStringLiteral("-00000"))
        return {};
    static const QRegularExpression minta(QStringLiteral("^([0-9]{4})-([0-9]{5})$"));
    const QRegularExpressionMatch m = minta.match(t);
    // This needs exactly four and five digits and the current year. "2025-58" is refused, and so
    // is "2024-00058" when aktev is "2025".
    if (!m.hasMatch() || m.captured(1) != aktev)
        return {KezdoSorszam::Hibas, QString()};
    return {KezdoSorszam::Mag, t};
}

QString kezdo_sorszam_hiba(const QString &mire, const QString &szoveg, const QString &aktev)
{
    return QStringLiteral("%1 nem megfelelő: „%2”.\rA helyes alak a tárgyév, kötőjel és öt számjegy, "
                          "például %3-00058.\rHa nem kell kezdő sorszám, hagyja %3-00000 értéken.")
        .arg(mire, szoveg, aktev);
}

void kezdo_sorszamok_irasa(Connection &c, const QString &belfoldi, const QString &devizas)
{
    c.transaction([&] {
        if (!belfoldi.isEmpty())
            c.exec(QStringLiteral("INSERT INTO mszkifej (KOD) VALUES (?)"), {belfoldi});
        if (!devizas.isEmpty())
            c.exec(QStringLiteral("INSERT INTO mszkifej_deviza (KOD) VALUES (?)"), {devizas});
    });
}

int cimek_feltoltese(Connection &c, const std::function<void(const QString &nev)> &soronkent)
{
    // A dataset keeps four bytes a character of the column's width.
    const int szelesseg = Schema::column(QStringLiteral("ugyfelek"), QStringLiteral("r_cimnev")).width * 4;
    int db = 0;
    c.transaction([&] {
        struct Sor {
            qint64 rowid;
            QString nev;
            QVariant cim;   // NULL stays NULL
        };
        std::vector<Sor> sorok;
        {
            Statement st(c, QStringLiteral("SELECT rowid, NEV1, CIM FROM ugyfelek ORDER BY rowid"));
            while (st.step())
                sorok.push_back({st.int64(0), st.text(1), st.isNull(2) ? QVariant() : QVariant(st.text(2))});
        }
        for (const Sor &s : sorok) {
            // The callback runs before its row's UPDATE, so an exception thrown from it stops the
            // whole fill.
            if (soronkent)
                soronkent(s.nev);
            c.exec(QStringLiteral("UPDATE ugyfelek SET r_cimnev = ? WHERE rowid = ?"),
                   {s.cim.isNull() ? QVariant() : QVariant(DatasetBase::cutToBytes(s.cim.toString(), szelesseg)),
                    s.rowid});
            // Every customer is counted, including those whose CIM is NULL and whose r_cimnev is
            // set to NULL.
            ++db;
        }
    });
    return db;
}

}
