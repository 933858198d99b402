#pragma once
// The products' turnover report "Termékek forgalma név szerint növekvő
// sorrendben": every item of the master with the quantity and the net
// value in forint sold in a period, and the sum of the values. The figures
// are summed into `KESZLET` and `ERTEK` of `cikktorzs` first (see
// forgalom.h): after a run `KESZLET` is the quantity sold, not a stock.

#include "dataset.h"
#include "report.h"
#include "udatumtolig.h"

#include <memory>

class Connection;

class Tftermekek_forgalma {
public:
    explicit Tftermekek_forgalma(const Idoszak &idoszak, Connection *connection = nullptr);
    ~Tftermekek_forgalma();

    Report RLReport1;                  // the report of the items sold in the period
    std::unique_ptr<Dataset> Table1;   // cikktorzs, by name

    // The menu command: asks the period, sums, opens the preview.
    static void megnyitas();
};

// The period of a turnover report as dates; throws ConvertError naming the
// text that is no date.
void forgalmi_idoszak(const Idoszak &idoszak, QDate *tol, QDate *ig);

// The page header both turnover reports share: the issuer blocks, the title,
// the period and the column heading with its two amount captions.
void forgalmi_fejlec(Report &r, const QString &cim, const Idoszak &idoszak, const QString &oszlop1,
                     const QString &oszlop2);
