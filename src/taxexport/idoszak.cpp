#include "idoszak.h"

#include "connection.h"
#include "formats.h"
#include "schema.h"

#include <QDate>
#include <QStringList>

namespace idoszak {

namespace {
QByteArray pontos(const QDate &d) { return Formats::dateToStr(d).toUtf8(); }

// The first day whose text is at least `also`, the last whose text is at
// most `felso`: the texts grow with the days (four-digit years).
QDate elso(const QByteArray &also)
{
    qint64 a = QDate(1, 1, 1).toJulianDay(), f = QDate(9999, 12, 31).toJulianDay() + 1;
    while (a < f) {
        const qint64 k = a + (f - a) / 2;
        if (pontos(QDate::fromJulianDay(k)) >= also)
            f = k;
        else
            a = k + 1;
    }
    return QDate::fromJulianDay(a);
}

QDate utolso(const QByteArray &felso)
{
    qint64 a = QDate(1, 1, 1).toJulianDay() - 1, f = QDate(9999, 12, 31).toJulianDay();
    while (a < f) {
        const qint64 k = f - (f - a) / 2;
        if (pontos(QDate::fromJulianDay(k)) <= felso)
            a = k;
        else
            f = k - 1;
    }
    return QDate::fromJulianDay(a);
}

QString iso(const QDate &d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}
}

QString feltetel(const QString &tabla, const QString &oszlop, const QString &kezdo, const QString &zaro,
                 QVariantList *ertekek)
{
    const QString t = quoteId(tabla), o = quoteId(oszlop);
    QString reszek = QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(t, Schema::unusualDate(oszlop));
    const QDate tol = elso(kezdo.toUtf8());
    const QDate ig = utolso(zaro.toUtf8());
    if (tol.isValid() && ig.isValid() && tol <= ig) {
        // Texts that begin with a day of the period: from the first day up
        // to the last day's text with its last digit raised by one.
        QString felett = iso(ig);
        felett[9] = QChar(felett.at(9).unicode() + 1);
        reszek += QStringLiteral(" UNION ALL SELECT rowid FROM %1 WHERE %2 >= ? AND %2 < ?").arg(t, o);
        ertekek->append(iso(tol));
        ertekek->append(felett);
    }
    return QStringLiteral("rowid IN (%1)").arg(reszek);
}

}
