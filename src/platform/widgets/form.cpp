#include "form.h"

#include "accents.h"

#include "errors.h"
#include "pictures.h"
#include "seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPushButton>
#include <cstdio>

QString errorText(const std::exception &e)
{
    if (auto *pe = dynamic_cast<const PlatformError *>(&e))
        return pe->text();
    return QString::fromUtf8(e.what());
}

void logErrorDetails(const std::exception &e)
{
    if (auto *pe = dynamic_cast<const PlatformError *>(&e); pe && !pe->details().isEmpty())
        std::fprintf(stderr, "%s\n%s\n", pe->text().toLocal8Bit().constData(), pe->details().toLocal8Bit().constData());
}

void guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        logErrorDetails(e);
        Seam::error(errorText(e));
    } catch (...) {
        Seam::error(QStringLiteral("Ismeretlen hiba történt."));
    }
}

QPushButton *pictureButton(QWidget *parent, const QString &caption, const QString &picture)
{
    auto *b = new QPushButton(caption, parent);
    if (!picture.isEmpty())
        b->setIcon(Pictures::builtin(picture));
    b->setMinimumHeight(30);
    return b;
}

void onClick(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [h = std::move(handler)] { guarded(h); });
}

namespace {
class Hook : public QObject {
public:
    Hook(QObject *parent, QEvent::Type type, std::function<bool(QEvent *)> fn)
        : QObject(parent), m_type(type), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type)
            return false;
        // A handler that fails has taken the event: it must not go on to
        // the control or the form as if nobody had.
        bool consumed = true;
        guarded([&] { consumed = m_fn(event); });
        return consumed;
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent *)> m_fn;
};
}

namespace {
// Sees every key event a window receives, before the window hands it to its
// focus widget, and tells the repeats (see isKeyRepeat).
class RepeatWatch : public QObject {
public:
    static RepeatWatch &instance()
    {
        static QPointer<RepeatWatch> w;
        if (!w) {
            w = new RepeatWatch(qApp);
            qApp->installEventFilter(w);
        }
        return *w;
    }

    bool repeat(const QKeyEvent *e) const
    {
        // The window passes the press on as the same event.
        if (e == m_press && e->key() == m_pressKey && e->timestamp() == m_pressTime)
            return m_repeat;
        return e->isAutoRepeat();
    }

protected:
    explicit RepeatWatch(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !receiver->isWindowType())
            return false;
        const auto *e = static_cast<const QKeyEvent *>(event);
        if (t == QEvent::KeyRelease) {
            m_releaseKey = e->key();
            m_releaseTime = e->timestamp();
            return false;
        }
        if (e == m_press && e->key() == m_pressKey && e->timestamp() == m_pressTime)
            return false;
        m_press = e;
        m_pressKey = e->key();
        m_pressTime = e->timestamp();
        // No time stamp (0): nothing to compare.
        m_repeat = e->isAutoRepeat()
                   || (e->timestamp() != 0 && e->key() == m_releaseKey && e->timestamp() == m_releaseTime);
        m_releaseKey = 0;
        return false;
    }

private:
    const QKeyEvent *m_press = nullptr;
    int m_pressKey = 0;
    quint64 m_pressTime = 0;
    bool m_repeat = false;
    int m_releaseKey = 0;
    quint64 m_releaseTime = 0;
};
}

bool isKeyRepeat(const QKeyEvent *e)
{
    if (!qApp)
        return e && e->isAutoRepeat();
    const RepeatWatch &w = RepeatWatch::instance();
    return e && w.repeat(e);
}

void onKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler)
{
    widget->installEventFilter(new Hook(widget, QEvent::KeyPress,
        [h = std::move(handler)](QEvent *e) { return h(static_cast<QKeyEvent *>(e)); }));
}

void onExit(QWidget *widget, std::function<void()> handler)
{
    widget->installEventFilter(new Hook(widget, QEvent::FocusOut,
        [h = std::move(handler)](QEvent *) { h(); return false; }));
}

void onDoubleClick(QWidget *widget, std::function<void()> handler)
{
    widget->installEventFilter(new Hook(widget, QEvent::MouseButtonDblClick,
        [h = std::move(handler)](QEvent *) { h(); return true; }));
}

Form::Form(QWidget *parent) : QDialog(parent)
{
    // From the first form on, every key a window receives is watched.
    if (qApp)
        RepeatWatch::instance();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void Form::Close()
{
    if (m_closed)
        return;
    guarded([this] { FormClose(); });
    m_closed = true;
    closeOwnedWindows();
    done(ModalResult);
}

void Form::closeOwnedWindows()
{
    // Windows this form opened without waiting (report previews) go with it.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isWindow() && !qobject_cast<QDialog *>(w) && w->isVisible())
            w->close();
}

QString Form::endFromOutside()
{
    close();
    return {};
}

void Form::activate()
{
    guarded([this] { FormActivate(); });
}

void Form::prepareShowing()
{
    m_closed = false;
}

void Form::setFontSize(int points)
{
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

bool Form::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        activate();
    return QDialog::event(e);
}

void Form::closeEvent(QCloseEvent *e)
{
    if (!m_closed) {
        guarded([this] { FormClose(); });
        m_closed = true;
    }
    closeOwnedWindows();
    e->accept();
    QDialog::done(ModalResult);
}

void Form::keyPressEvent(QKeyEvent *e)
{
    // Reached by the keys that no control and no shortcut took. Enter presses
    // the focused button, Esc the cancel button; the dialog's own defaults
    // (pressing a default button from an edit, rejecting) are not wanted:
    // Enter in an edit belongs to the form's Enter chain.
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        e->accept();
        if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return;
        // A held Enter presses the button once.
        if (isKeyRepeat(e))
            return;
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (button && button->window() == this && button->isEnabled() && button->isVisible())
            button->click();
        return;
    }
    if (key == Qt::Key_Escape) {
        e->accept();
        if (m_escape && m_escape->isEnabled() && m_escape->isVisible())
            m_escape->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Form::reject()
{
    // Reached only through Esc in Qt's own handling, which keyPressEvent
    // takes over.
}

void Form::showEvent(QShowEvent *e)
{
    // No button presses itself on Enter typed in an edit.
    for (auto *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    reserveAccentRoom(this);
    QDialog::showEvent(e);
}
