/*
 * Stands in for the program's dialogs, clock and processes. Messages, questions and errors go into
 * one ordered list. Answers, colours, dates, files, directories and printers are taken one at a
 * time from queues the test fills, and an empty queue falls back to the current value. Modal forms
 * are driven by scripts keyed by object name. For names in liveForms the script runs inside the
 * form's real exec loop from a zero-delay timer; for other forms it runs directly. A stack of open
 * modal forms lets the form underneath be reactivated afterwards.
 */
#include "testseam.h"

#include "form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TestSeam::TestSeam() : clock(QDate(2019, 3, 15), QTime(10, 30, 0)) {}

TestSeam::~TestSeam() = default;

void TestSeam::message(const QString &text) { shown.push_back({Shown::Message, text}); }

bool TestSeam::question(const QString &text)
{
    shown.push_back({Shown::Question, text});
    // The question is recorded first, so questions() lists it even when no answer was queued.
    if (answers.empty()) {
        ADD_FAILURE() << "Unexpected question: " << text.toStdString();
        return false;
    }
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

void TestSeam::error(const QString &text) { shown.push_back({Shown::Error, text}); }

int TestSeam::showModal(Form *form)
{
    const QString name = form->objectName();
    modalLog << name;
    auto it = scripts.find(name);
    // The form is closed straight away, so the caller gets whatever ModalResult the form holds
    // after Close.
    if (it == scripts.end()) {
        ADD_FAILURE() << "No script for the modal form " << name.toStdString();
        form->Close();
        return form->ModalResult;
    }
    m_modalStack.push_back(form);
    if (liveForms.contains(name)) {
        // The script is copied by value so the timer's lambda can still run it after exec has
        // started. The QPointer sees the form if it is deleted while the loop runs.
        const auto script = it.value();
        QPointer<Form> f = form;
        QTimer::singleShot(0, form, [f, script] {
            // A dialog's window counts as active while its parent is, so
            // the wait is for the application's own active window too.
            if (!QTest::qWaitForWindowActive(f)
                || !QTest::qWaitFor([f] { return !f || QApplication::activeWindow() == f; })) {
                ADD_FAILURE() << "The modal form did not become active: " << f->objectName().toStdString();
            } else {
                script(f);
                QCoreApplication::processEvents();
            }
            // A script that leaves the form open would keep exec running forever, so the form is
            // closed here.
            if (f && !f->closed())
                f->Close();
        });
        const int r = form->exec();
        m_modalStack.pop_back();
        return r;
    }
    form->activate();
    const auto script = it.value();   // the script may replace itself
    script(form);
    if (!form->closed())
        form->Close();
    m_modalStack.pop_back();
    // The form below becomes the active window again.
    if (!m_modalStack.empty())
        m_modalStack.back()->activate();
    return form->ModalResult;
}

void TestSeam::processEvents()
{
    if (liveEvents)
        QCoreApplication::processEvents();
}

void TestSeam::showModeless(QWidget *window)
{
    modelessLog << window->objectName();
    if (liveWindows) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

QColor TestSeam::chooseColor(const QColor &current)
{
    return chooseColorOrCancel(current, nullptr);
}

QColor TestSeam::chooseColorOrCancel(const QColor &current, bool *accepted)
{
    ++colorDialogs;
    bool ok = true;
    QColor c = current;
    if (!colors.empty()) {
        c = colors.front();
        colors.pop_front();
        // An invalid colour in the queue stands for Cancel. For example, queuing QColor() returns
        // the current colour and sets *accepted to false, while an empty queue returns the current
        // colour with *accepted true.
        ok = c.isValid();
        if (!ok)
            c = current;
    }
    if (accepted)
        *accepted = ok;
    return c;
}

QDate TestSeam::chooseDate(const QDate &current)
{
    if (dates.empty())
        return current;
    const QDate d = dates.front();
    dates.pop_front();
    // Shares its queue with chooseDateOrCancel. An invalid entry gives the current date back.
    return d.isValid() ? d : current;
}

QDate TestSeam::chooseDateOrCancel(const QDate &current, bool *accepted)
{
    bool ok = true;
    QDate d = current;
    if (!dates.empty()) {
        d = dates.front();
        dates.pop_front();
        ok = d.isValid();
        if (!ok)
            d = current;
    }
    if (accepted)
        *accepted = ok;
    return d;
}

QString TestSeam::openFileName(const QString &, const QString &dir, const QString &)
{
    fileDialogs << dir;
    // Every call records the folder, and saveFileName goes through here too, so both share the
    // queue and the log.
    if (files.empty())
        return {};
    const QString f = files.front();
    files.pop_front();
    return f;
}

QString TestSeam::saveFileName(const QString &c, const QString &d, const QString &f)
{
    return openFileName(c, d, f);
}

QString TestSeam::directory(const QString &, const QString &dir)
{
    // With nothing queued, the folder the program offered is returned unchanged.
    if (directories.empty())
        return dir;
    const QString d = directories.front();
    directories.pop_front();
    return d;
}

int TestSeam::choosePrinter(int currentIndex)
{
    if (printers.empty())
        return currentIndex;
    const int p = printers.front();
    printers.pop_front();
    return p;
}

bool TestSeam::startProcess(const QString &program, const QStringList &args)
{
    processes.push_back({program, args});
    return processStarts;
}

int TestSeam::runProcess(const QString &program, const QStringList &args)
{
    processes.push_back({program, args, true});
    // The record is passed as processes.back(), so a runner can fill in its output, and
    // runProcessOutput then reads that output back.
    return runner ? runner(processes.back()) : exitCode;
}

int TestSeam::runProcessOutput(const QString &program, const QStringList &args, QString *output)
{
    const int rc = runProcess(program, args);
    if (output)
        *output = processes.back().output;
    return rc;
}

int TestSeam::runForReal(const Process &p)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Without this, a child that waits for input would block on the test's standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(p.program, p.args);
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return -1;
    // The record is const, so output must be a mutable member. Starting, finishing or exit
    // failures all give -1.
    p.output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList TestSeam::messages() const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == Shown::Message)
            out << s.text;
    return out;
}

QStringList TestSeam::errors() const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == Shown::Error)
            out << s.text;
    return out;
}

QStringList TestSeam::questions() const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == Shown::Question)
            out << s.text;
    return out;
}

void TestSeam::clear()
{
    // Only the logs are emptied. The answer queues, colorDialogs and the modal stack stay as they
    // are.
    shown.clear();
    processes.clear();
    modalLog.clear();
    modelessLog.clear();
    fileDialogs.clear();
}
