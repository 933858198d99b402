/*
 * Keeps the printer list and the current index in file-level state, and lets tests swap the system
 * list through an optional override. Every query rebuilds the list, so a printer that has vanished
 * is seen at once. When the list is empty, a single PDF entry takes its place at index 0.
 */
#include "printers.h"

#include "seam.h"

#include <QDir>
#include <QPrinterInfo>

namespace Printers {
const QString pdfPrinterName = QStringLiteral("PDF fájl (nyomtatas mappa)");

namespace {
std::optional<QStringList> g_override;
int g_index = 0;

QStringList systemPrinters()
{
    if (g_override)
        return *g_override;
    return QPrinterInfo::availablePrinterNames();
}
}

QStringList names()
{
    QStringList list = systemPrinters();
    if (list.isEmpty())
        list << pdfPrinterName;
    return list;
}

int count() { return names().size(); }

int index()
{
    int n = count();
    // The list may have shrunk since the index was set: g_index 3 with two printers reads as 1.
    // names() never returns an empty list, so n - 1 is at least 0.
    return g_index < n ? g_index : n - 1;
}

void setIndex(int i)
{
    int n = count();
    g_index = i < 0 ? 0 : (i >= n ? n - 1 : i);
}

QString name() { return nameAt(index()); }

QString nameAt(int i)
{
    const QStringList list = names();
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

bool isPdf(int i)
{
    return systemPrinters().isEmpty() && i == 0;
}

QString pdfOutputPath(const QString &documentName)
{
    QDir dir(QDir::currentPath());
    dir.mkpath(QStringLiteral("nyomtatas"));
    QString base = documentName;
    // Every character but letters, digits, '-' and '_' becomes '_': "Report 2/3" gives
    // "Report_2_3".
    for (QChar &c : base)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("nyomtatas");
    const QString stamp = Seam::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = dir.filePath(QStringLiteral("nyomtatas/%1_%2.pdf").arg(base, stamp));
    // A name already taken gets _2, _3 and so on after the time stamp.
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("nyomtatas/%1_%2_%3.pdf").arg(base, stamp).arg(n));
    return path;
}

void overrideSystemPrinters(std::optional<QStringList> list)
{
    g_override = std::move(list);
    // Re-clamps the stored index to the new list.
    setIndex(g_index);
}
}
