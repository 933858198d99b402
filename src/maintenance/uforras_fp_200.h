#pragma once
// The 2.0.0 edition's dBase level 7 tables in the folder
// "forras_fp_szamla200" beside the program, read only. Creating the holder
// opens "cikktorzs.dbf" at once. That edition kept its texts in UTF-8; they
// are read as they are.

#include "dbftable.h"

#include <QObject>

class Tforras_fp_200 : public QObject {
    Q_OBJECT
public:
    explicit Tforras_fp_200(QObject *parent = nullptr);   // throws when "cikktorzs.dbf" cannot be opened

    static const QString folder;   // ".\\forras_fp_szamla200\\"

    DbfTable fsystemfp;     // "System.DBF": the settings row
    DbfTable fugyfelekfp;   // "ugyfelek.dbf": customers
    DbfTable fcikktorzsfp;  // "cikktorzs.dbf": items

    // Each table is looked for in "forras_fp_szamla200" when it opens.
    void fsystemfpBeforeOpen(DbfTable &t);
    void fugyfelekfpBeforeOpen(DbfTable &t);
    void fcikktorzsfpBeforeOpen(DbfTable &t);
};
