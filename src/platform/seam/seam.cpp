/*
 * Routes every dialog, process launch, clock read and event-loop turn through one replaceable
 * backend, which defaults to the file's QtSeam instance. Each dialog call in Seam wraps the
 * backend call in a FocusReturn. FocusReturn notes the window that had the keyboard before the
 * call, activates it again afterwards and records it as handed back. The next dialog can then use
 * it as parent before the window system reports it active. QtSeam builds Qt dialogs on that parent
 * and runs child processes while a nested event loop keeps windows drawn.
 */
#include "seam.h"

#include "form.h"
#include "printers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QtSeam g_qtSeam;
// Never null: install() puts the Qt backend back when given null.
SeamBackend *g_backend = &g_qtSeam;

// Messages keep their carriage returns; on screen they are line breaks.
QString screenText(const QString &text)
{
    QString t = text;
    // Pairs go first, so CR LF becomes one line break and not two: a CR LF b CR c gives three
    // lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The window a dialog just closed handed the keyboard back to. The window
// system makes it active a little later; a dialog that follows at once
// (a message after a file dialog) belongs to it, not to whatever window is
// modal behind it.
QPointer<QWidget> g_handedBack;

// A window takes keys when it is visible and either no modal window is open, or it is the modal
// window or lies inside it through its parent chain.
bool takesKeys(QWidget *w)
{
    if (!w || !w->isVisible())
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *p = w; modal && p; p = p->parentWidget())
        if (p == modal)
            return true;
    return !modal;
}

QWidget *activeOrHandedBack()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // The handed-back window counts only while it still exists and no other modal window blocks
    // it; the QPointer turns null once the window is deleted.
    return takesKeys(g_handedBack) ? g_handedBack.data() : nullptr;
}

QWidget *dialogParent()
{
    return activeOrHandedBack();
}

// Gives the keyboard back to the window a dialog was opened from once the
// dialog has closed. Without it the focus is left to the window system,
// and on a desktop without a window manager (or with one that does not
// follow dialogs) no window of the program is active afterwards: keys and
// shortcuts go nowhere until a click.
class FocusReturn {
public:
    // The opener is, in this order, the active or handed-back window, the fallback's top-level
    // window, or the active modal widget; it may stay null.
    explicit FocusReturn(QWidget *fallback = nullptr) : m_opener(activeOrHandedBack())
    {
        if (!m_opener && fallback)
            m_opener = fallback->window();
        if (!m_opener)
            m_opener = QApplication::activeModalWidget();
    }
    ~FocusReturn()
    {
        QWidget *w = m_opener.data();
        // A window that another modal one blocks waits for that one; a
        // window of the modal one's own (its preview) does not.
        if (!takesKeys(w))
            return;
        // An already active window is left alone, so the handed-back record changes only when the
        // focus actually has to move.
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            g_handedBack = w;
        }
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_opener;
};
}

namespace Seam {
// A null backend brings back the Qt one; the backend is not owned, so it must stay alive while
// installed.
void install(SeamBackend *backend) { g_backend = backend ? backend : &g_qtSeam; }
SeamBackend *backend() { return g_backend; }
void message(const QString &text)
{
    FocusReturn back;
    g_backend->message(text);
}
bool question(const QString &text)
{
    FocusReturn back;
    return g_backend->question(text);
}
void error(const QString &text)
{
    FocusReturn back;
    g_backend->error(text);
}
int showModal(Form *form)
{
    // The form's parent is the opener when no window is active; prepareShowing runs before the
    // backend shows the form.
    FocusReturn back(form->parentWidget());
    form->prepareShowing();
    return g_backend->showModal(form);
}
void showModeless(QWidget *window) { g_backend->showModeless(window); }
QColor chooseColor(const QColor &current)
{
    FocusReturn back;
    return g_backend->chooseColor(current);
}
QColor chooseColor(const QColor &current, bool *accepted)
{
    FocusReturn back;
    // On cancel the preset colour comes back, even if the backend returned another.
    bool ok = true;
    const QColor c = g_backend->chooseColorOrCancel(current, &ok);
    if (accepted)
        *accepted = ok;
    return ok ? c : current;
}
QDate chooseDate(const QDate &current)
{
    FocusReturn back;
    return g_backend->chooseDate(current);
}
QDate chooseDate(const QDate &current, bool *accepted)
{
    FocusReturn back;
    // Unlike the colour overload, the date comes back exactly as the backend gives it.
    bool ok = false;
    const QDate d = g_backend->chooseDateOrCancel(current, &ok);
    if (accepted)
        *accepted = ok;
    return d;
}
QString openFileName(const QString &c, const QString &d, const QString &f)
{
    FocusReturn back;
    return g_backend->openFileName(c, d, f);
}
QString saveFileName(const QString &c, const QString &d, const QString &f)
{
    FocusReturn back;
    return g_backend->saveFileName(c, d, f);
}
QString directory(const QString &c, const QString &d)
{
    FocusReturn back;
    return g_backend->directory(c, d);
}
int choosePrinter(int currentIndex)
{
    FocusReturn back;
    return g_backend->choosePrinter(currentIndex);
}
// Process calls and the clock open no dialog, so they take no FocusReturn.
bool startProcess(const QString &program, const QStringList &args)
{
    return g_backend->startProcess(program, args);
}
int runProcess(const QString &program, const QStringList &args)
{
    return g_backend->runProcess(program, args);
}
int runProcess(const QString &program, const QStringList &args, QString *output)
{
    return g_backend->runProcessOutput(program, args, output);
}
QDateTime now() { return g_backend->now(); }
// Built on now(), so a backend that fixes the clock also fixes the date.
QDate today() { return now().date(); }
void processEvents() { g_backend->processEvents(); }

// Quotes toggle grouping and are dropped, spaces outside quotes end a word, and runs of spaces add
// nothing: prog "a b" "" gives prog, a b and an empty argument; a"b c"d gives the one word ab cd.
QStringList splitCommandLine(const QString &commandLine)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    // any records that a quote was seen, so an empty quoted pair still yields an argument.
    bool any = false;
    for (QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !current.isEmpty())
                parts << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        parts << current;
    return parts;
}
}

void QtSeam::message(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
                    screenText(text), QMessageBox::Ok, dialogParent());
    box.exec();
}

bool QtSeam::question(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    screenText(text), QMessageBox::NoButton, dialogParent());
    // Custom buttons replace the standard ones. The No-role button is the default, so Enter
    // answers no, and closing the box any other way also returns false because yes was not
    // clicked.
    QPushButton *yes = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void QtSeam::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    screenText(text), QMessageBox::Ok, dialogParent());
    box.exec();
}

int QtSeam::showModal(Form *form)
{
    return form->exec();
}

void QtSeam::showModeless(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

QColor QtSeam::chooseColor(const QColor &current)
{
    return chooseColorOrCancel(current, nullptr);
}

QColor QtSeam::chooseColorOrCancel(const QColor &current, bool *accepted)
{
    // The dialog returns an invalid colour on cancel, which is how acceptance is told here.
    QColor c = QColorDialog::getColor(current, dialogParent(), QStringLiteral("Szín kiválasztása"));
    if (accepted)
        *accepted = c.isValid();
    return c.isValid() ? c : current;
}

QDate QtSeam::chooseDate(const QDate &current)
{
    return chooseDateOrCancel(current, nullptr);
}

QDate QtSeam::chooseDateOrCancel(const QDate &current, bool *accepted)
{
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(QStringLiteral("Dátum kiválasztása"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *cal = new QCalendarWidget(&dlg);
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setGridVisible(true);
    // Only a valid date after the year 1900 is preselected; otherwise the calendar keeps its own
    // initial selection.
    if (current.isValid() && current.year() > 1900)
        cal->setSelectedDate(current);
    layout->addWidget(cal);
    auto *buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("Rendben"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Activating a day (double-click or Enter) accepts the dialog at once.
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (accepted)
        *accepted = ok;
    return ok ? cal->selectedDate() : current;
}

QString QtSeam::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
}

QString QtSeam::saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), caption, dir, filter);
}

QString QtSeam::directory(const QString &caption, const QString &dir)
{
    QString d = QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
    // A cancelled directory dialog gives an empty string, which is turned into the preset
    // directory.
    return d.isEmpty() ? dir : d;
}

int QtSeam::choosePrinter(int currentIndex)
{
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(QStringLiteral("Nyomtatás"));
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(QStringLiteral("Nyomtató:"), &dlg));
    auto *combo = new QComboBox(&dlg);
    combo->addItems(Printers::names());
    // The combo holds the same list Printers::names() gives, so its rows match printer indexes.
    combo->setCurrentIndex(currentIndex);
    combo->setMinimumWidth(320);
    layout->addWidget(combo);
    auto *buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("Rendben"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // On cancel, or with no row selected, the index passed in comes back.
    if (dlg.exec() == QDialog::Accepted && combo->currentIndex() >= 0)
        return combo->currentIndex();
    return currentIndex;
}

bool QtSeam::startProcess(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

namespace {
// Runs the program and waits while the event loop turns; *output, when
// given, collects its standard output and error.
int futtatVarva(const QString &program, const QStringList &args, QString *output)
{
    QProcess process;
    QByteArray kimenet;
    if (output) {
        // Merged channels send standard error into the standard output stream, so one buffer
        // collects both; without output, both go to this process's own streams.
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [&] { kimenet += process.readAllStandardOutput(); });
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    process.setStandardInputFile(QProcess::nullDevice());   // nothing waits on the terminal
    // If finished has already fired, the loop is not entered, since nothing would quit it.
    bool done = false;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    process.start(program, args);
    // A program that cannot be started, such as a missing file, gives -1.
    if (!process.waitForStarted(-1))
        return -1;
    // The event loop turns while the program runs, so the windows are
    // drawn; input goes only where a modal window lets it.
    if (!done && process.state() != QProcess::NotRunning)
        loop.exec();
    // If the loop returned while the program still runs, this blocks until it ends.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    if (output) {
        // Bytes not yet delivered through the signal are read here; the whole output is decoded as
        // UTF-8.
        kimenet += process.readAllStandardOutput();
        *output = QString::fromUtf8(kimenet);
    }
    // A crash gives -1 rather than an exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}
}

int QtSeam::runProcess(const QString &program, const QStringList &args)
{
    return futtatVarva(program, args, nullptr);
}

int QtSeam::runProcessOutput(const QString &program, const QStringList &args, QString *output)
{
    // Cleared first, so a program that fails to start leaves the output empty.
    if (output)
        output->clear();
    return futtatVarva(program, args, output);
}

QDateTime QtSeam::now()
{
    return QDateTime::currentDateTime();
}

void QtSeam::processEvents()
{
    QApplication::processEvents();
}
