#pragma once
// Small widget helpers of the master-data forms.

#include <QWidget>
#include <functional>

// Runs `handler` when `widget` loses the focus to another control of the
// same window through the keyboard or the mouse. Focus taken by another
// window (a message box) or moved by the program does not count, so a check
// that puts the focus back cannot set off another check. The handler runs
// after the focus has moved, when the event that moved it is over.
void onUserExit(QWidget *widget, std::function<void()> handler);

// Runs `handler` on Enter (either key) pressed in `widget`; the key is
// consumed. A held Enter runs it once: its repeats are consumed unseen.
void onEnter(QWidget *widget, std::function<void()> handler);

// Moves the focus as the Enter chain of a dialog does (counts as the user's
// move, like Tab).
void focusNext(QWidget *widget);
