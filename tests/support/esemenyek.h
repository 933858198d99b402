#pragma once
// Input as a user gives it: mouse clicks and typed keys sent as events.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

inline void kattintas(QWidget *w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    const QPointF g = w->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

inline void billentyu(QWidget *w, int key, const QString &text = QString(),
                      Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mod, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mod, text);
    QApplication::sendEvent(w, &release);
}

// Types the text into the widget, character by character.
inline void gepeles(QWidget *w, const QString &text)
{
    for (QChar c : text)
        billentyu(w, c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A), QString(c));
}

// An entry picked from a combo box's list, as a click in its popup picks
// it: the box takes the entry and reports the choice, also when the entry
// was already shown.
inline void valasztas(QComboBox *c, int index)
{
    c->setCurrentIndex(index);
    emit c->activated(index);
    QApplication::processEvents();
}

// A message box over `ablak` closed by its OK: a modal dialog comes up over
// the window and goes, and the window is the active one again (its
// activation handler runs, as after every dialog the program shows).
inline bool uzenet_nyugtazasa(QWidget *ablak)
{
    QDialog uzenet(ablak);
    uzenet.setWindowTitle(QStringLiteral("Hiba"));
    bool lathato = false;
    QTimer::singleShot(0, &uzenet, [&] {
        lathato = QTest::qWaitForWindowActive(&uzenet);
        uzenet.accept();
    });
    uzenet.exec();
    // The window system gives the window back its activation (the offscreen
    // one leaves that to the program).
    ablak->activateWindow();
    return lathato && QTest::qWaitFor([ablak] { return QApplication::activeWindow() == ablak; });
}
