#pragma once
// The seam for tests: answers questions and dialogs from what the test has
// queued, plays a script for each modal form, records everything that was
// shown or started, and keeps a fixed clock.

#include "seam.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class Form;

class TestSeam : public SeamBackend {
public:
    TestSeam();
    ~TestSeam() override;

    struct Shown {
        enum Kind { Message, Question, Error } kind;
        QString text;
    };
    struct Process {
        QString program;
        QStringList args;
        bool waited = false;            // started by runProcess
        mutable QString output;         // what a waited-for run wrote (a runner may set it)
    };

    // ---- answers, taken in order
    std::deque<bool> answers;           // questions; an unexpected question fails the test
    std::deque<QDate> dates;            // calendar dialogs; none queued: the preset date comes back;
                                        // an invalid date queued is a cancelled dialog
    std::deque<QColor> colors;          // colour dialogs; none queued: the preset comes back;
                                        // an invalid colour queued is a cancelled dialog
    std::deque<QString> files;          // open/save file dialogs
    QStringList fileDialogs;            // the path each file dialog proposed, in order
    std::deque<QString> directories;
    std::deque<int> printers;           // print dialogs; none queued: the current printer
    bool processStarts = true;          // what startProcess reports
    // What a waited-for launch does: none set, it gives exitCode; a test may
    // run the program for real (runForReal) or fake its effect.
    std::function<int(const Process &)> runner;
    int exitCode = 0;
    // Runs it and keeps its standard output and error in p.output.
    static int runForReal(const Process &p);

    // ---- modal forms: a script per object name; a form without a script
    // fails the test. The script drives the form and closes it.
    QHash<QString, std::function<void(Form *)>> scripts;
    void onModal(const QString &objectName, std::function<void(Form *)> script) { scripts[objectName] = std::move(script); }
    // The form is shown for real (exec, the event loop turning); the script
    // runs once it is the active window and drives it with real key and
    // mouse events. What the script leaves open is closed after it.
    void onModalLive(const QString &objectName, std::function<void(Form *)> script)
    {
        scripts[objectName] = std::move(script);
        liveForms << objectName;
    }
    QStringList liveForms;
    // Windows shown without waiting (previews) are shown for real.
    bool liveWindows = false;
    QStringList modalLog;               // object names, in the order shown
    QStringList modelessLog;

    // ---- what happened
    std::vector<Shown> shown;
    std::vector<Process> processes;
    QStringList messages() const;       // texts of messages only
    QStringList errors() const;
    QStringList questions() const;
    void clear();

    // ---- clock
    QDateTime clock;

    // SeamBackend
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void error(const QString &text) override;
    int showModal(Form *form) override;
    void showModeless(QWidget *window) override;
    QColor chooseColor(const QColor &current) override;
    QColor chooseColorOrCancel(const QColor &current, bool *accepted) override;
    int colorDialogs = 0;               // colour dialogs shown
    QDate chooseDate(const QDate &current) override;
    QDate chooseDateOrCancel(const QDate &current, bool *accepted) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString directory(const QString &caption, const QString &dir) override;
    int choosePrinter(int currentIndex) override;
    bool startProcess(const QString &program, const QStringList &args) override;
    int runProcess(const QString &program, const QStringList &args) override;
    int runProcessOutput(const QString &program, const QStringList &args, QString *output) override;
    QDateTime now() override { return clock; }
    // Long operations' "process pending events" turns the event loop for
    // real when set, so their windows repaint and timers run.
    bool liveEvents = false;
    void processEvents() override;

private:
    std::vector<Form *> m_modalStack;
};
