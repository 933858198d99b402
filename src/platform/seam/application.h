#pragma once
// The application object: no exception may escape into the event loop; one
// that reaches it is shown in the standard error dialog and the program goes
// on.

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
