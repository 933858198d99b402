#include "idoszak.h"

#include "connection.h"
#include "datasetbase.h"
#include "formats.h"
#include "schema.h"

#include <QDate>
#include <QStringList>

namespace idoszak {

namespace {
QByteArray pontos(const QDate &d) { return Formats::dateToStr(d).toUtf8(); }

// The day a bound names when it is a date's own text (the usual case).
QDate sajat(const QByteArray &hatar)
{
    QDate d;
    const QString s = QString::fromUtf8(hatar);
    return Formats::tryStrToDate(s, &d) && pontos(d) == hatar ? d : QDate();
}

// The first day whose text is at least `also`, the last whose text is at
// most `felso`: the texts grow with the days (four-digit years).
QDate elso(const QByteArray &also)
{
    if (const QDate d = sajat(also); d.isValid())
        return d;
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
    if (const QDate d = sajat(felso); d.isValid())
        return d;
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
}

QString feltetel(const QString &tabla, const QString &oszlop, const QString &kezdo, const QString &zaro,
                 QVariantList *ertekek)
{
    const QString t = quoteId(tabla), o = quoteId(oszlop);
    QString reszek = QStringLiteral("SELECT rowid FROM ") + t + QStringLiteral(" WHERE ") + Schema::unusualDate(oszlop);
    const QDate tol = elso(kezdo.toUtf8());
    const QDate ig = utolso(zaro.toUtf8());
    if (tol.isValid() && ig.isValid() && tol <= ig) {
        // Texts that begin with a day of the period (its usual stored form,
        // DatasetBase::usualDateText()): from the first day up to the last
        // day's text with its last digit raised by one.
        QString felett = DatasetBase::isoDate(ig);
        felett[9] = QChar(felett.at(9).unicode() + 1);
        reszek += QStringLiteral(" UNION ALL SELECT rowid FROM ") + t + QStringLiteral(" WHERE ") + o
                  + QStringLiteral(" >= ? AND ") + o + QStringLiteral(" < ?");
        ertekek->append(DatasetBase::isoDate(tol));
        ertekek->append(felett);
    }
    return QStringLiteral("rowid IN (") + reszek + QLatin1Char(')');
}

}
