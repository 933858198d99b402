#pragma once
// Typing as the user types: key presses and releases sent to the widget that
// has the focus, with the event loop turning after each key.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace billentyuk {
// Shows a form as the active window, the way a modal showing does.
inline void megjelenit(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QApplication::processEvents();
}

inline void leut(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget has the focus";
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QWidget *most = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(most, &release);
    QApplication::processEvents();
}

inline void enter() { leut(Qt::Key_Return); }
inline void szokoz() { leut(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }

// Types a text into the focused control, character by character.
inline void gepel(const QString &szoveg)
{
    for (const QChar c : szoveg) {
        const char16_t u = c.toUpper().unicode();
        const int key = u < 128 ? int(u) : int(Qt::Key_unknown);
        leut(key, Qt::NoModifier, QString(c));
    }
}

// Selects everything in the focused control and types over it.
inline void atir(const QString &szoveg)
{
    leut(Qt::Key_A, Qt::ControlModifier);
    if (szoveg.isEmpty())
        leut(Qt::Key_Delete);
    else
        gepel(szoveg);
}
}
