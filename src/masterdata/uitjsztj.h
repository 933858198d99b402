#pragma once
// The TEÁOR/ITJ code browser "TEAOR számok táblázata". It lives for the
// whole run; the item dialog and the invoice editors pick codes from it and
// read `KOD` of `Table1`.

#include "report.h"
#include "ukodtabla.h"

class Titjsztj : public Tkodtabla {
    Q_OBJECT
public:
    explicit Titjsztj(QWidget *parent = nullptr);

    QPushButton *button22;   // "Listáz"
    // The report component of the code list: the template "vtszlista.lrf"
    // reads `Table1` as "frDBDataSet1", in the browser's order.
    Report frReport1;

    void button22Click();    // the code list through "vtszlista.lrf"
};

extern Titjsztj *itjsztj;
