#include "application.h"

#include "errors.h"
#include "seam.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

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
