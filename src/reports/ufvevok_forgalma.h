#pragma once
// The customers' turnover report "Vásárlók forgalma név szerint növekvő
// sorrendben": every customer of the master with the net and gross value
// of the invoice lines of a period, in forint, and their sums. The figures
// are summed into `ertek` and `brutto_ertek` of `ugyfelek` first (see
// forgalom.h); the report prints them. Never shown as a form: prepared and
// handed to the preview.

#include "dataset.h"
#include "report.h"
#include "udatumtolig.h"

#include <memory>

class Connection;

class Tfvevok_forgalma {
public:
    // Sums the period into the customer master and builds the report;
    // throws when the period is no pair of dates or the summing fails.
    explicit Tfvevok_forgalma(const Idoszak &idoszak, Connection *connection = nullptr);
    ~Tfvevok_forgalma();

    Report RLReport1;                  // the report of the customers' turnover in the period
    std::unique_ptr<Dataset> Table1;   // ugyfelek, by name

    // The menu command: asks the period, sums, opens the preview.
    static void megnyitas();
};
