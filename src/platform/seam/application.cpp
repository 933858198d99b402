#include "application.h"

#include "accents.h"

#include "errors.h"
#include "seam.h"

#include <QStyle>
#include <QStyleFactory>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // The platform's own style, its drop-down rows with room for accents.
    setStyle(accentSafeStyle(QStyleFactory::create(style()->name())));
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
