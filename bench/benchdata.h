#pragma once
// The benchmarks' data: a decade of a small business in one database, and
// the helpers that time and print a measurement beside plain SQLite.

#include "connection.h"

#include <QString>
#include <functional>
#include <vector>

namespace benchdata {

struct Sizes {
    int invoices = 100000;        // domestic headers, 10 lines each
    int customers = 20000;
    int items = 50000;
    int foreignInvoices = 5000;   // 5 lines each
};

// Fills an empty database made from the schema (startup additions applied).
void decade(Connection &c, const Sizes &s = Sizes());

// The item code of the i-th item (0-based) and its barcode; the customer
// code of the i-th customer and both names.
QString itemCode(int i);
QString barcode(int i);
QString itemName(int i);
QString customerCode(int i);
QString customerName(int i);

// The tax exports' benches: the issuing company (the settings row the
// exports read), and `n` customers with a tax-authority address, each
// row's code, first name and house number given by `sor`.
void exportIssuer(Connection &c);
void exportCustomers(Connection &c, int n, const std::function<QVariantList(int)> &sor);

// Makes a fresh database from the schema in `folder`, which becomes the
// current folder, connects `c` to it and, unless told not to, applies the
// startup additions as the program does when it starts.
void freshDatabase(Connection &c, const QString &folder, bool startupAdditions = true);

// The program's own setting for the benches that drive its windows: the
// program folder, a fresh database there as the program's connection, the
// settings' safe defaults and the business year 2019.
void programDatabase(Connection &c, const QString &folder);

// Wall time of one run, in milliseconds: for the targets a user feels.
double wallMs(const std::function<void()> &f);

// Collects the measurements and prints the verdict.
class Report {
public:
    explicit Report(const char *name) : m_name(name) {}
    // One operation: the program's time, plain SQLite's for the same rows,
    // the ratio; misses when the ratio is above `maxRatio` and the program
    // above `maxMs`.
    void row(const QString &what, double ours, double plain, double maxRatio = 2.0, double maxMs = 20.0);
    // The same for a figure averaged over many repetitions: the clock's
    // grain does not excuse a ratio however small the figure.
    void averaged(const QString &what, double ours, double plain, double maxRatio = 2.0, double maxMs = 20.0);
    // A figure with an absolute target only.
    void alone(const QString &what, double ours, double maxMs);
    // A target judged elsewhere was missed.
    void miss(const QString &what) { m_missed.push_back(what); }
    // Prints "targets: met" or "targets: missed" and what; returns the exit code.
    int finish();

private:
    const char *m_name;
    std::vector<QString> m_missed;
};

}
