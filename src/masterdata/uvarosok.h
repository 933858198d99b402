#pragma once
// The town browser "Települések táblázata": postcodes and town names. It
// lives for the whole run; the customer dialog picks a town from it and
// reads `KOD` and `NEV` of `Table1`.

#include "ukodtabla.h"

class Tvarosok : public Tkodtabla {
    Q_OBJECT
public:
    explicit Tvarosok(QWidget *parent = nullptr);
    void DBE_kodKeyPress();   // Enter in the postcode: on to the town name
};

extern Tvarosok *varosok;
