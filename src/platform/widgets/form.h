#pragma once
// Base of every form of the program. A form closes through Close() (or its
// window's close box), which runs FormClose first; FormActivate runs each
// time the form becomes the active window. Enter presses the button that has
// the focus (once while it is held) and Esc the form's cancel button, when
// it has one; otherwise the keys are the controls' and the forms' own (Enter
// chains, grid keys, pop-up menu shortcuts). Preview windows opened from a
// form close with it.

#include <QDialog>
#include <QAbstractButton>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QPushButton;

class Form : public QDialog {
    Q_OBJECT
public:
    enum Result { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit Form(QWidget *parent = nullptr);

    void Close();
    bool closed() const { return m_closed; }
    int ModalResult = mrCancel;

    // Called by the seam: the activation handler, guarded.
    void activate();
    // Called by the seam before a modal showing starts.
    void prepareShowing();

    virtual void FormActivate() {}
    virtual void FormClose() {}

    // Asked by the system to end (a logout's signal): the form closes as by
    // its close box. A form that holds typed work finishes it the way its
    // accepting button does instead; it gives why it could not (and stays
    // open), or nothing.
    virtual QString endFromOutside();

    // Font size of the whole form in points (the settings' font size).
    void setFontSize(int points);

    // The button that Esc presses (none: Esc does nothing by itself).
    void setEscapeButton(QAbstractButton *button) { m_escape = button; }
    QAbstractButton *escapeButton() const { return m_escape; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
    void showEvent(QShowEvent *e) override;

private:
    void closeOwnedWindows();
    bool m_closed = false;
    QPointer<QAbstractButton> m_escape;
};

// Runs a handler so that an exception it does not catch ends it and shows the
// standard error dialog; the program goes on.
void guarded(const std::function<void()> &handler);

// A push button of the forms' height with a built-in glyph (Pictures::builtin)
// when `picture` names one.
QPushButton *pictureButton(QWidget *parent, const QString &caption, const QString &picture = QString());

// Connects a button's click to a guarded handler.
void onClick(QAbstractButton *button, std::function<void()> handler);

// Whether a key press is the key held down repeating. Qt marks most repeats
// itself; under X11 a repeat whose press reaches the program a moment after
// its release comes as a plain release and press stamped with the same time,
// which counts as a repeat too. The presses a window receives are watched
// from the first form on; a press handed to a widget directly (not through
// its window) is a repeat only when it says so.
bool isKeyRepeat(const QKeyEvent *e);

// A key hook on a widget: the handler sees every key press before the widget
// and returns true when it consumed the key.
void onKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler);
// The same for focus leaving the widget.
void onExit(QWidget *widget, std::function<void()> handler);
// And for a double click.
void onDoubleClick(QWidget *widget, std::function<void()> handler);
