/*
 * Sets up the application object: it wraps the platform style in the accent-aware style, catches
 * exceptions thrown by event handlers, and turns SIGTERM and SIGINT into a call made from the
 * event loop. A signal handler writes one byte into one end of a Unix socket pair. A socket
 * notifier on the other end wakes the event loop, which drains the socket and runs the stored
 * handler. The pair and the notifier are made on the first non-empty handler and reused after
 * that.
 */
#include "application.h"

#include "accents.h"

#include "errors.h"
#include "seam.h"

#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The signal handler may only write a byte; the event loop reads it.
int g_signalPipe[2] = {-1, -1};

void signalled(int)
{
    // write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &c, 1);
    errno = saved;
}
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // The platform's own style, its drop-down rows with room for accents.
    setStyle(accentSafeStyle(QStyleFactory::create(style()->name())));
}

Application::~Application()
{
    if (m_signalNotifier) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
}

void Application::onTerminationSignal(std::function<void()> handler)
{
    m_onSignal = std::move(handler);
    if (!m_onSignal) {
        if (m_signalNotifier) {
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGINT, SIG_DFL);
        }
        return;
    }
    if (m_signalNotifier) {
        installSignalHandlers();
        return;
    }
    // If the socket pair cannot be made, no handler is installed and both signals keep their
    // current action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Reading up to 16 bytes at once drains signals that piled up, so several quick signals
        // can end in a single call.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], buf, sizeof buf);
        if (m_onSignal)
            m_onSignal();
    });
    installSignalHandlers();
}

void Application::installSignalHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = signalled;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        logErrorDetails(e);
        Seam::error(errorText(e));
    } catch (...) {
        Seam::error(QStringLiteral("Ismeretlen hiba történt."));
    }
    return false;
}
