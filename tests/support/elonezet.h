#pragma once
// Reading back what a test printed: the previews that are open, the texts of
// a prepared document, and the text of a PDF by pdftotext. Platform only, so
// every test folder may use it.

#include "reportdocument.h"
#include "reportfile.h"
#include "reportpreview.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace elonezet_teszt {
// The report previews that are open now.
inline QList<ReportPreview *> elonezetek()
{
    QList<ReportPreview *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreview *>(w))
            out << p;
    return out;
}

// Closes every preview that is open.
inline void elonezetek_bezarasa()
{
    for (ReportPreview *p : elonezetek())
        delete p;
}

// The pages of the one preview that is open; it is closed. Another count of
// previews is a failure, with `mi` telling what opened them.
inline ReportDocument egyetlen_elonezet(const std::string &mi = {})
{
    const QList<ReportPreview *> p = elonezetek();
    if (p.size() != 1) {
        ADD_FAILURE() << (mi.empty() ? std::string() : mi + ": ") << "previews: " << p.size();
        return ReportDocument();
    }
    ReportDocument doc = p.first()->document();
    delete p.first();
    return doc;
}

// Every text of the document, page by page, in print order.
inline QStringList szovegek(const ReportDocument &doc)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        out += doc.pageText(i);
    return out;
}

// Pages the program makes stay far within what a page may hold and cost to
// draw, and so load back from a file of prepared pages.
inline void tavol_a_hataroktol(const ReportDocument &doc)
{
    for (int i = 0; i < doc.pageCount(); ++i) {
        const ReportLimits::Load l = ReportLimits::load(doc.pageData(i));
        EXPECT_LE(l.ops, ReportLimits::kMaxOps / 10) << i;
        EXPECT_LE(l.chars, ReportLimits::kMaxChars / 4) << i;
        EXPECT_LE(l.cover, ReportLimits::kMaxCover / 10) << i;
    }
    EXPECT_EQ(ReportPagesFile::fromBytes(ReportPagesFile::toBytes(doc), QStringLiteral("vissza.nyk")).pageCount(), doc.pageCount());
}

// What a tool of the system printed (pdftotext, pdfinfo, ...). The README's
// commands install these tools: a missing one is a failure, not a skip.
inline QString program_kimenete(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.errorString().toStdString()
                      << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The layout text of a PDF.
inline QString pdftotext(const QString &pdf)
{
    return program_kimenete(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}
}
