#pragma once
// An event-loop watchdog for the benches: how long the event loop is held
// in one slice while a user action runs. A zero-interval timer beats once
// per turn of the loop (nested loops of modal windows too); the processor
// time of the main thread between two beats is one slice, the time in
// which the window could answer no key, click or repaint.
//
//   benchwatch::Watch w;
//   benchwatch::Slices s = w.run([&] { Seam::showModal(form); },
//                                [](QWidget *modal) { modal->close(); });
//   // s.longest: the longest slice in processor milliseconds

#include "benchtimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace benchwatch {

struct Slices {
    double longest = 0.0;       // processor time of the longest slice, ms
    double longestWall = 0.0;   // elapsed time of the slice that was longest in processor time
    double total = 0.0;         // processor time of all slices that did work, ms
    int count = 0;              // slices that did work (over the quiet threshold)
    bool settled = true;        // false when the loop never came to rest in time
};

class Watch : public QObject {
public:
    // A slice under this many processor milliseconds counts as the loop at rest.
    double quietMs = 0.3;
    // Turns of the loop at rest in a row that end a phase.
    int quietBeats = 40;
    // Longest a run may take, elapsed milliseconds.
    int limitMs = 20000;

    Watch()
    {
        m_timer.setInterval(0);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { beat(); });
    }

    // Runs `action` from the event loop, as a key or click handler runs,
    // and turns the loop until everything the action set going has run.
    // A modal window the action opens is given to `closeModal` once its
    // loop is at rest (closing it is part of the measured work);
    // without `closeModal` it is closed with close().
    Slices run(const std::function<void()> &action, const std::function<void(QWidget *)> &closeModal = {})
    {
        m_result = Slices();
        m_closeModal = closeModal;
        m_actionRunning = false;
        m_actionDone = false;
        m_stop = false;
        m_quiet = 0;
        m_closed.clear();
        // Let whatever is pending run before the measurement starts.
        settle();
        m_measuring = true;
        m_elapsed.start();
        m_last = benchtimer::nowMs(benchtimer::Clock::Thread);
        m_lastWall = benchtimer::nowMs(benchtimer::Clock::Wall);
        m_timer.start();
        QTimer::singleShot(0, this, [this, action] {
            m_actionRunning = true;
            action();
            m_actionRunning = false;
            m_actionDone = true;
            m_quiet = 0;
        });
        while (!m_stop) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (m_elapsed.elapsed() > limitMs) {
                m_result.settled = false;
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                else if (m_actionDone)
                    break;
            }
        }
        m_timer.stop();
        m_measuring = false;
        return m_result;
    }

    // Turns the loop until it is at rest, unmeasured.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        int quiet = 0;
        while (quiet < quietBeats && t.elapsed() < limitMs) {
            const double a = benchtimer::nowMs(benchtimer::Clock::Thread);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            quiet = benchtimer::nowMs(benchtimer::Clock::Thread) - a < quietMs ? quiet + 1 : 0;
        }
    }

private:
    void beat()
    {
        const double now = benchtimer::nowMs(benchtimer::Clock::Thread);
        const double wall = benchtimer::nowMs(benchtimer::Clock::Wall);
        const double d = now - m_last;
        if (m_measuring) {
            if (d >= quietMs) {
                ++m_result.count;
                m_result.total += d;
                m_quiet = 0;
            } else {
                ++m_quiet;
            }
            if (d > m_result.longest) {
                m_result.longest = d;
                m_result.longestWall = wall - m_lastWall;
            }
            if (m_quiet >= quietBeats) {
                QWidget *modal = QApplication::activeModalWidget();
                if (m_actionRunning && modal && !m_closed.contains(modal)) {
                    // The modal window is at rest: the user closes it.
                    m_closed.push_back(modal);
                    m_quiet = 0;
                    QPointer<QWidget> w(modal);
                    QTimer::singleShot(0, this, [this, w] {
                        if (!w)
                            return;
                        if (m_closeModal)
                            m_closeModal(w);
                        else
                            w->close();
                    });
                } else if (m_actionDone) {
                    m_stop = true;
                }
            }
        }
        m_last = benchtimer::nowMs(benchtimer::Clock::Thread);
        m_lastWall = benchtimer::nowMs(benchtimer::Clock::Wall);
    }

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    Slices m_result;
    std::function<void(QWidget *)> m_closeModal;
    QList<QWidget *> m_closed;
    double m_last = 0.0, m_lastWall = 0.0;
    int m_quiet = 0;
    bool m_measuring = false, m_actionRunning = false, m_actionDone = false, m_stop = false;
};

// The longest slice of `rounds` runs of the same action, each starting
// from `prepare` (unmeasured): the median of the rounds' longest slices
// and the longest of them all.
struct Rounds {
    double median = 0.0;
    double worst = 0.0;
    std::vector<double> longest;
};

inline Rounds rounds(Watch &w, int n, const std::function<void()> &prepare, const std::function<void()> &action,
                     const std::function<void(QWidget *)> &closeModal = {})
{
    Rounds r;
    for (int i = 0; i < n; ++i) {
        if (prepare)
            prepare();
        const Slices s = w.run(action, closeModal);
        r.longest.push_back(s.longest);
        r.worst = std::max(r.worst, s.longest);
    }
    r.median = benchtimer::median(r.longest);
    return r;
}

}
