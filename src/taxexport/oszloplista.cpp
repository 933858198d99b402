#include "oszloplista.h"

#include "connection.h"
#include "errors.h"

#include <QHash>

namespace oszloplista {


QSet<QString> oszlopok(Connection &c, const QString &tabla)
{
    QSet<QString> o;
    Statement s(c, QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(tabla)));
    while (s.step())
        o.insert(s.text(1).toUpper());
    if (o.isEmpty())
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla nem található az adatbázisban.").arg(tabla));
    return o;
}

QString lista(const QSet<QString> &van, const QStringList &kell)
{
    QStringList l;
    for (const QString &o : kell)
        l << (van.contains(o.toUpper()) ? quoteId(o) : QStringLiteral("NULL"));
    return l.join(QStringLiteral(", "));
}

namespace {
// The select list of every named column, made once for each list.
const QString &teljesLista(const QStringList &kell)
{
    thread_local QHash<QStringList, QString> listak;
    auto it = listak.constFind(kell);
    if (it == listak.constEnd()) {
        QStringList l;
        for (const QString &k : kell)
            l << quoteId(k);
        it = listak.insert(kell, l.join(QStringLiteral(", ")));
    }
    return *it;
}
}

Lekerdezes::Lekerdezes(Connection &c, const QString &tabla, const QStringList &kell, const Szoveg &sql)
{
    try {
        m_s = &c.cached(sql(teljesLista(kell), nullptr));
    } catch (const DatabaseError &) {
        const QSet<QString> van = oszlopok(c, tabla);
        m_sajat = std::make_unique<Statement>(c, sql(lista(van, kell), &van));
        m_s = m_sajat.get();
    }
}

Lekerdezes::~Lekerdezes()
{
    // Only a statement borrowed from the cache is reset, so its next user starts from the first
    // row; an own statement is freed with m_sajat.
    if (!m_sajat)
        m_s->reset();
}

}
