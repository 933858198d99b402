#pragma once
// What the codes of new items and customers start from: the highest code of
// the table in the browsers' order, read through the code index instead of
// ordering the browser's whole table.

#include <QString>

class Connection;

struct LegnagyobbKod {
    bool ures = true;   // the table has no row
    QString kod;        // the highest code; empty when every code is empty
};

// The code of the last row when the table is ordered by "kod" as the
// browsers order it: texts by their bytes, NULL as an empty text.
LegnagyobbKod legnagyobb_kod(Connection &kapcsolat, const QString &tabla);
