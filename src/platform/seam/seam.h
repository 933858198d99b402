#pragma once
// The one seam between the program and everything that waits for the user or
// reaches outside the process: messages, questions, the error dialog, modal
// forms, the standard dialogs, process launch, the clock and the event loop.
// The program installs the Qt backend; tests install one that answers from a
// script and records what was shown.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;
class Form;

class SeamBackend {
public:
    virtual ~SeamBackend() = default;
    virtual void message(const QString &text) = 0;
    virtual bool question(const QString &text) = 0;   // true = "Igen"
    virtual void error(const QString &text) = 0;
    virtual int showModal(Form *form) = 0;
    virtual void showModeless(QWidget *window) = 0;
    virtual QColor chooseColor(const QColor &current) = 0;
    // The colour dialog for callers that must tell a cancel from a choice:
    // *accepted is false when the user cancelled (the preset comes back).
    virtual QColor chooseColorOrCancel(const QColor &current, bool *accepted)
    {
        if (accepted)
            *accepted = true;
        return chooseColor(current);
    }
    // The calendar dialog: the date it holds when it closes (a cancelled
    // dialog hands back the date it was preset with).
    virtual QDate chooseDate(const QDate &current) = 0;
    // The same dialog for callers that must tell a cancel from an accepted
    // date: *accepted is false when the user cancelled (the preset comes
    // back). Backends that cannot tell report every answer as accepted.
    virtual QDate chooseDateOrCancel(const QDate &current, bool *accepted)
    {
        if (accepted)
            *accepted = true;
        return chooseDate(current);
    }
    virtual QString openFileName(const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString directory(const QString &caption, const QString &dir) = 0;
    // The print dialog over the printer list: the index chosen, or the
    // current one when the dialog is cancelled.
    virtual int choosePrinter(int currentIndex) = 0;
    // Starts a program without a shell and without waiting; false when it
    // could not be started.
    virtual bool startProcess(const QString &program, const QStringList &args) = 0;
    // Starts a program without a shell and waits for it while the windows
    // keep being drawn and answered. Gives its exit code, or -1 when it
    // could not be started or did not end normally.
    virtual int runProcess(const QString &program, const QStringList &args) = 0;
    // The same, with what the program writes to its standard output and
    // error collected into *output (through a pipe, so it arrives also when
    // no file can be written). Backends that cannot collect it leave it empty.
    virtual int runProcessOutput(const QString &program, const QStringList &args, QString *output)
    {
        if (output)
            output->clear();
        return runProcess(program, args);
    }
    virtual QDateTime now() = 0;
    virtual void processEvents() = 0;
};

namespace Seam {
void install(SeamBackend *backend);   // not owned
SeamBackend *backend();

void message(const QString &text);
bool question(const QString &text);
void error(const QString &text);
int showModal(Form *form);
void showModeless(QWidget *window);
QColor chooseColor(const QColor &current);
QColor chooseColor(const QColor &current, bool *accepted);
QDate chooseDate(const QDate &current);
QDate chooseDate(const QDate &current, bool *accepted);
QString openFileName(const QString &caption, const QString &dir, const QString &filter);
QString saveFileName(const QString &caption, const QString &dir, const QString &filter);
QString directory(const QString &caption, const QString &dir);
int choosePrinter(int currentIndex);
bool startProcess(const QString &program, const QStringList &args);
int runProcess(const QString &program, const QStringList &args);
int runProcess(const QString &program, const QStringList &args, QString *output);
QDateTime now();
QDate today();
void processEvents();

// Splits a command line at blanks into program and arguments; double quotes
// group words. No shell takes part.
QStringList splitCommandLine(const QString &commandLine);
}

// The backend of the running program: real Qt dialogs.
class QtSeam : public SeamBackend {
public:
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void error(const QString &text) override;
    int showModal(Form *form) override;
    void showModeless(QWidget *window) override;
    QColor chooseColor(const QColor &current) override;
    QColor chooseColorOrCancel(const QColor &current, bool *accepted) override;
    QDate chooseDate(const QDate &current) override;
    QDate chooseDateOrCancel(const QDate &current, bool *accepted) override;
    QString openFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString directory(const QString &caption, const QString &dir) override;
    int choosePrinter(int currentIndex) override;
    bool startProcess(const QString &program, const QStringList &args) override;
    int runProcess(const QString &program, const QStringList &args) override;
    int runProcessOutput(const QString &program, const QStringList &args, QString *output) override;
    QDateTime now() override;
    void processEvents() override;
};
