#pragma once
// The application object: no exception may escape into the event loop; one
// that reaches it is shown in the standard error dialog and the program goes
// on.

#include <QApplication>
#include <functional>

class QSocketNotifier;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;
    bool notify(QObject *receiver, QEvent *event) override;

    // SIGTERM and SIGINT (a logout, a service manager, Ctrl+C in a terminal)
    // run `handler` in the event loop instead of killing the process, so
    // the program can end its own way. A second signal while the first is
    // being handled is handled again. An empty handler gives both signals
    // back their default action (tests that raise them end so).
    void onTerminationSignal(std::function<void()> handler);

private:
    static void installSignalHandlers();
    std::function<void()> m_onSignal;
    QSocketNotifier *m_signalNotifier = nullptr;
};
