#include "accents.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <algorithm>

namespace {
// Every accented capital of the Hungarian alphabet.
const QString kEkezetesNagybetuk = QStringLiteral("ÁÉÍÓÖŐÚÜŰ");

// The list of a combo box's drop-down lies in a container that is the
// combo box's child.
bool legordulo(const QWidget *w)
{
    for (const QObject *o = w; o; o = o->parent())
        if (qobject_cast<const QComboBox *>(o))
            return true;
    return false;
}

class AccentSafeStyle : public QProxyStyle {
public:
    explicit AccentSafeStyle(QStyle *base) : QProxyStyle(base) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // A combo box's drop-down rows are sized to the font's height (list
        // rows or menu items, as the style draws them): every row gets the
        // same room, whatever its text.
        if (type == CT_MenuItem && qobject_cast<const QComboBox *>(widget)) {
            if (const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
                mi && mi->menuItemType != QStyleOptionMenuItem::Separator)
                s.setHeight(s.height() + 2 * accentOverhang(mi->fontMetrics, kEkezetesNagybetuk + mi->text));
        } else if (type == CT_ItemViewItem && legordulo(widget)) {
            if (const auto *vi = qstyleoption_cast<const QStyleOptionViewItem *>(option))
                s.setHeight(s.height() + 2 * accentOverhang(QFontMetrics(vi->font), kEkezetesNagybetuk + vi->text));
        }
        return s;
    }
};
}

int accentOverhang(const QFontMetrics &fm, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QRect t = fm.tightBoundingRect(text);
    const int fent = -t.top() - fm.ascent();
    const int lent = t.bottom() + 1 - fm.descent();
    return std::max({0, fent, lent});
}

void reserveAccentRoom(QWidget *window)
{
    for (QLabel *l : window->findChildren<QLabel *>()) {
        const QString s = l->text();
        if (s.isEmpty() || !l->pixmap().isNull() || l->wordWrap() || s.contains(QLatin1Char('\n')))
            continue;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(s)))
            continue;
        const QFontMetrics fm(l->font());
        const int tobb = accentOverhang(fm, s);
        if (tobb == 0)
            continue;
        const int kell = fm.height() + 2 * tobb + 2 * l->margin() + 2 * l->frameWidth();
        if (l->minimumHeight() < kell)
            l->setMinimumHeight(kell);
        // A label placed by hand grows about its middle.
        if (l->height() < kell && l->parentWidget() && !l->parentWidget()->layout()) {
            const int fel = (kell - l->height()) / 2;
            l->setGeometry(l->x(), std::max(0, l->y() - fel), l->width(), kell);
        }
    }
}

QStyle *accentSafeStyle(QStyle *base) { return new AccentSafeStyle(base); }
