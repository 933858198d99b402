#pragma once
// What the two export forms share: their bold and plain labels, and the
// controls a run disables with the focus put back where it was afterwards.

#include <QPointer>
#include <QString>
#include <initializer_list>

class QLabel;
class QWidget;

namespace exportform {

QLabel *felirat(const QString &szoveg, QWidget *parent, bool felkover = false);

// Disables the run's controls while `on`; `elotte` keeps the widget that had
// the focus when the run began, and gets it back when the run ends (disabling
// moved it on).
void futasAlatt(QWidget *urlap, bool on, QPointer<QWidget> &elotte, std::initializer_list<QWidget *> vezerlok);

}
