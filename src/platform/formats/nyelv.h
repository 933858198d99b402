#pragma once
// The language settings of the run. Every text of the program is
// Hungarian, so Qt's own texts (the buttons and captions of the standard
// dialogs) are loaded in Hungarian too. Numbers follow the user's locale;
// where none was chosen (the C or POSIX locale that a bare machine, a
// container or a service manager gives) they follow the Hungarian one.

#include <QLocale>
#include <QString>

namespace Nyelv {
// The locale of numbers, calendars and dialogs for a system locale.
QLocale program_locale(const QLocale &rendszer);

// Sets the locale of the system (as above) for the number formats and for
// every widget made from now on, and loads Qt's Hungarian translation once
// per process. Needs the application object.
void beallitas();

// The file Qt's Hungarian translation was loaded from; empty when it could
// not be found (the dialogs then stay in English).
QString qt_forditas();
}
