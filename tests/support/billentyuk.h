#pragma once
// Typing as the user types: key presses and releases sent to the widget that
// has the focus, with the event loop turning after each key; a key held down.

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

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

// A key held down, as a keyboard sends it: one press, then its repeats (a
// release and a press of the same moment) while the event loop turns, then
// the release. Each event goes to the window that has the keyboard at that
// moment, the modal window on top (as a picker the press opened takes it),
// and the next one follows once it has been taken. Most repeats say so;
// every third comes as X11 lets a repeat through when its press reaches the
// program late: unmarked, stamped with its release's time.
class Tartas : public QObject {
public:
    Tartas(int key, const QString &text, int ismetlesek) : m_key(key), m_text(text)
    {
        static quint64 ora = 1000000;
        ora += 100000;
        m_lepesek.push_back({QEvent::KeyPress, false, ora});
        for (int i = 1; i <= ismetlesek; ++i) {
            const quint64 t = ora + 500 + 40 * quint64(i);
            const bool jelolt = i % 3 != 0;
            m_lepesek.push_back({QEvent::KeyRelease, jelolt, t});
            m_lepesek.push_back({QEvent::KeyPress, jelolt, t});
        }
        m_lepesek.push_back({QEvent::KeyRelease, false, ora + 520 + 40 * quint64(ismetlesek)});
        qApp->installEventFilter(this);
        m_ora.setInterval(0);
        m_ora.callOnTimeout([this] { kovetkezo(); });
        m_ora.start();
    }

    // Every event has been taken by its window.
    bool kesz() const { return m_kovetkezo == m_lepesek.size() && m_atveve; }
    // Waits for it, the event loop turning.
    bool varj() { return QTest::qWaitFor([this] { return kesz(); }, 20000); }
    // How many events went to the window of `w`.
    int kapott(QWidget *w) const { return w ? m_kapott.value(w->windowHandle()) : 0; }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e == m_kuldott)
            m_atveve = true;
        return false;
    }

private:
    struct Lepes {
        QEvent::Type tipus;
        bool ismetles;
        quint64 ido;
    };
    void kovetkezo()
    {
        if (!m_atveve)
            return;
        if (m_kovetkezo == m_lepesek.size()) {
            m_ora.stop();
            return;
        }
        QWidget *modalis = QApplication::activeModalWidget();
        QWindow *ablak = modalis ? modalis->windowHandle() : QGuiApplication::focusWindow();
        if (!ablak)
            return;
        const Lepes &l = m_lepesek[m_kovetkezo++];
        auto *e = new QKeyEvent(l.tipus, m_key, Qt::NoModifier, m_text, l.ismetles);
        e->setTimestamp(l.ido);
        m_kuldott = e;
        m_atveve = false;
        ++m_kapott[ablak];
        QCoreApplication::postEvent(ablak, e);
    }

    int m_key;
    QString m_text;
    std::vector<Lepes> m_lepesek;
    size_t m_kovetkezo = 0;
    bool m_atveve = true;
    const QEvent *m_kuldott = nullptr;
    QHash<QWindow *, int> m_kapott;
    QTimer m_ora;
};
}
