#pragma once
// What the printing tests of both invoice lists read back: the preview's
// pages, the texts of a document or a PDF, and sample PDFs kept for looking
// at when SZAMLA_REPORT_SNAPSHOTS names a folder.

#include "adatkapcsolat.h"
#include "billentyuk.h"
#include "connection.h"
#include "elonezet.h"
#include "esemenyek.h"
#include "testseam.h"
#include "uszamlalista.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace nyomtatas_teszt {
using elonezet_teszt::elonezetek;
using elonezet_teszt::pdftotext;
using elonezet_teszt::szovegek;

// The pages of the preview the list's preview command opened (and closes).
inline ReportDocument elonezet(Tszamlalista &lista)
{
    lista.BitBtn6Click();
    return elonezet_teszt::egyetlen_elonezet();
}

// A line of the sample invoices.
struct Tetel {
    const char *cikkszam, *nev, *itj;
    double mennyiseg;
    const char *me;
    double ar;
    int afa;
};

// A 2:1 logo, as most logos are wider than tall, saved as a JPEG to `fajl`.
inline void logo(const QString &fajl)
{
    QImage kep(400, 200, QImage::Format_RGB32);
    kep.fill(Qt::white);
    QPainter p(&kep);
    p.setBrush(QColor("#1f2a44"));
    p.drawEllipse(QRectF(10, 10, 180, 180));
    p.end();
    ASSERT_TRUE(kep.save(fajl, "JPG"));
}

inline void snapshot(const QString &pdf, const QString &nev)
{
    const QByteArray dir = qgetenv("SZAMLA_REPORT_SNAPSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString cel = QDir(QString::fromLocal8Bit(dir)).filePath(nev + ".pdf");
    QFile::remove(cel);
    QFile::copy(pdf, cel);
}

// The columns of a line of pdftotext's layout text: runs of two or more
// blanks part them.
inline QStringList oszlopok(const QString &sor)
{
    static const QRegularExpression kozok(QStringLiteral(" {2,}"));
    return sor.trimmed().split(kozok, Qt::SkipEmptyParts);
}

// An amount as the invoice prints it in Hungarian ("-4 714,66"); false
// when the text is none.
inline bool osszeg(QString t, double *ertek)
{
    static const QRegularExpression minta(QStringLiteral("^-?\\d{1,3}( \\d{3})*(,\\d+)?$"));
    t = t.trimmed();
    if (t.endsWith(QLatin1String(" Ft")))
        t.chop(3);
    if (!minta.match(t).hasMatch())
        return false;
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *ertek = t.toDouble(&ok);
    return ok;
}

// True when one line of the text holds every part, in this order.
inline bool sorban(const QString &szoveg, const QStringList &reszek)
{
    QStringList minta;
    for (const QString &r : reszek)
        minta << QRegularExpression::escape(r);
    const QRegularExpression re(minta.join(QStringLiteral(" +")));
    for (const QString &sor : szoveg.split(QLatin1Char('\n')))
        if (re.match(sor).hasMatch())
            return true;
    return false;
}

// The list on screen stands on the last of the invoices `elso` and
// `masodik`; the user goes up to `elso` and presses Ctrl+P. While the
// printer works another program takes the database, so the print cannot be
// counted. With the lock gone and the message closed the list stands on the
// invoice printed, and Ctrl+P prints and counts that one. `fej` reads a
// stored header column.
inline void szamlalas_masik_program_zarja_alatt(Tszamlalista &lista, TestSeam &seam, const QString &elso,
                                                 const QString &masodik,
                                                 const std::function<QVariant(const QString &, const QString &)> &fej)
{
    // Not the program's seconds: the test meets the lock several times.
    sqlite3_busy_timeout(adatkapcsolat()->handle(), 100);
    Connection masik;
    masik.Database = QString::fromUtf8(sqlite3_db_filename(adatkapcsolat()->handle(), "main"));
    masik.connect();
    billentyuk::megjelenit(&lista);
    ASSERT_EQ(QApplication::focusWidget(), lista.DBGrid2);
    ASSERT_EQ(lista.Table1->fieldByName("KOD").asString().toStdString(), masodik.toStdString());
    billentyuk::leut(Qt::Key_Up);
    ASSERT_EQ(lista.Table1->fieldByName("KOD").asString().toStdString(), elso.toStdString());
    bool zarva = false;
    ReportDocument::setPrintTargetHook([&](QPrinter &, const QString &) {
        masik.executeDirect("BEGIN EXCLUSIVE");
        zarva = true;
    });
    billentyuk::leut(Qt::Key_P, Qt::ControlModifier);
    ReportDocument::setPrintTargetHook(nullptr);
    if (zarva)
        masik.executeDirect("ROLLBACK");
    ASSERT_TRUE(zarva);
    ASSERT_EQ(seam.errors().size(), 1) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(seam.errors().first().contains("kinyomtatva")) << seam.errors().first().toStdString();
    ASSERT_TRUE(uzenet_nyugtazasa(&lista));
    ASSERT_TRUE(lista.Table1->active());
    EXPECT_EQ(lista.Table1->fieldByName("KOD").asString().toStdString(), elso.toStdString());

    seam.clear();
    billentyuk::leut(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_DOUBLE_EQ(fej(elso, "POTL_FT").toDouble(), 1);
    EXPECT_EQ(fej(elso, "LEZARVA").toString(), "L");
    EXPECT_TRUE(fej(masodik, "POTL_FT").isNull());
    EXPECT_TRUE(fej(masodik, "LEZARVA").toString().isEmpty());
}
}
