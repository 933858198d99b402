/*
 * Makes labels for the export forms, and disables a form's controls during a run, then returns the
 * focus afterwards to the widget that held it before.
 */
#include "exportform.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace exportform {

QLabel *felirat(const QString &szoveg, QWidget *parent, bool felkover)
{
    auto *l = new QLabel(szoveg, parent);
    if (felkover) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

void futasAlatt(QWidget *urlap, bool on, QPointer<QWidget> &elotte, std::initializer_list<QWidget *> vezerlok)
{
    if (on)
        elotte = QApplication::focusWidget();
    for (QWidget *w : vezerlok)
        w->setEnabled(!on);
    // The focus is returned only if that widget still exists and lies within this form.
    if (!on && elotte && urlap->isAncestorOf(elotte))
        elotte->setFocus(Qt::OtherFocusReason);
}

}
