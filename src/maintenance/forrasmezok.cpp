/*
 * Turns a space-separated list of NAME:KIND items into field declarations on a legacy table, in
 * the list's order. An item whose kind is empty or has an unknown first letter throws
 * DatabaseError naming that item, and the fields declared before it stay declared.
 */
#include "forrasmezok.h"

#include "dbftable.h"
#include "errors.h"

#include <QStringList>

namespace forrasmezok {

void declare(DbfTable &t, const char *fields)
{
    const QStringList items = QString::fromLatin1(fields).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        const QString name = item.left(colon);
        const QString kind = item.mid(colon + 1);
        // Only the kind's first letter chooses the field kind. The digits after it count only for
        // C: "C25" gives a width of 25, and a bare "C" gives 0.
        switch (kind.isEmpty() ? '?' : kind.at(0).toLatin1()) {
        case 'C':
            t.addField(name, FieldKind::String, kind.mid(1).toInt());
            break;
        case 'L':
            t.addField(name, FieldKind::Boolean);
            break;
        case 'M':
            t.addField(name, FieldKind::Memo);
            break;
        case 'D':
            t.addField(name, FieldKind::Date);
            break;
        case 'S':
            t.addField(name, FieldKind::SmallInt);
            break;
        // A, the counter, is declared as a plain Integer, the same as I.
        case 'I':
        case 'A':
            t.addField(name, FieldKind::Integer);
            break;
        case 'G':
            t.addField(name, FieldKind::LargeInt);
            break;
        case 'R':
            t.addField(name, FieldKind::Float);
            break;
        default:
            throw DatabaseError(QStringLiteral("Hibás mezőleírás: „%1”.").arg(item));
        }
    }
}

}
