/*
 * Derives the program's locale from the system one, falling back to Hungarian when the system
 * gives the C locale. It hands that locale to Formats and to Qt's default, then installs Qt's
 * Hungarian translation from the first folder that holds it. It also remembers which file was
 * loaded.
 */
#include "nyelv.h"

#include "formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace Nyelv {
namespace {
QString g_forditas;
bool g_probalva = false;

void qt_forditas_betoltese()
{
    // Tries at most once per process, and only once the application object exists. An early call
    // leaves g_probalva false, so a later call still searches.
    if (g_probalva || !QCoreApplication::instance())
        return;
    g_probalva = true;
    // Debian ships it in qt6-translations-l10n; a copy beside the program
    // wins, so that a program folder can carry its own.
    const QStringList helyek = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QStringLiteral("/usr/share/qt6/translations")};
    for (const QString &hely : helyek) {
        // Parented to the application so an installed translator lives as long as it does; one
        // that fails to load is deleted at once.
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral("qtbase_hu"), hely)) {
            QCoreApplication::installTranslator(t);
            g_forditas = QDir(hely).filePath(QStringLiteral("qtbase_hu.qm"));
            return;
        }
        delete t;
    }
}
}

QLocale program_locale(const QLocale &rendszer)
{
    if (rendszer.language() == QLocale::C)
        return QLocale(QLocale::Hungarian, QLocale::Hungary);
    return rendszer;
}

void beallitas()
{
    const QLocale l = program_locale(QLocale::system());
    Formats::setLocale(l);
    QLocale::setDefault(l);
    qt_forditas_betoltese();
}

QString qt_forditas() { return g_forditas; }
}
