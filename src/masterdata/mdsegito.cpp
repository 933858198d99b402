/*
 * Turns focus and key events into callbacks: ExitHook, parented to its widget, defers the handler
 * of a user focus-out by a zero timer; onEnter consumes Enter and runs its handler once per press;
 * focusNext moves with the Tab reason, which the hook counts as the user's.
 */
#include "mdsegito.h"

#include "form.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {
class ExitHook : public QObject {
public:
    ExitHook(QWidget *w, std::function<void()> fn) : QObject(w), m_widget(w), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // The program's own setFocus() defaults to OtherFocusReason and a window switch gives
        // ActiveWindowFocusReason; neither passes.
        if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason && r != Qt::MouseFocusReason
            && r != Qt::ShortcutFocusReason)
            return false;
        // The QPointer turns null if the widget dies before the timer fires.
        QPointer<QWidget> w = m_widget;
        auto fn = m_fn;
        QTimer::singleShot(0, w, [w, fn] {
            if (!w)
                return;
            auto *form = qobject_cast<Form *>(w->window());
            if (form && form->closed())
                return;
            guarded(fn);
        });
        // The widget still gets its focus-out.
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_fn;
};
}

void onUserExit(QWidget *widget, std::function<void()> handler)
{
    widget->installEventFilter(new ExitHook(widget, std::move(handler)));
}

void onEnter(QWidget *widget, std::function<void()> handler)
{
    onKeyPress(widget, [h = std::move(handler)](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        // Held down, the key takes one step: its repeats would run on along
        // the chain and into the pickers at its end.
        if (!isKeyRepeat(e))
            h();
        return true;
    });
}

void focusNext(QWidget *widget)
{
    if (widget)
        widget->setFocus(Qt::TabFocusReason);
}
