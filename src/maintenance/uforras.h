#pragma once
// The single-line edition's dBase IV tables in the folder "forras" beside
// the program, read only. An import command creates the holder, which opens
// "system.dbf" at once, reads the tables it needs and frees the holder.
// Every text of these files is code page 852 and is read as such; the
// tables read by their `KOD` tag come in ascending code order.

#include "dbftable.h"

#include <QObject>

class Tfforras : public QObject {
    Q_OBJECT
public:
    explicit Tfforras(QObject *parent = nullptr);   // throws when "system.dbf" cannot be opened

    static const QString folder;   // ".\\forras"

    DbfTable fsystem;      // "system.dbf": the settings row
    DbfTable fvevok;       // "ugyfelek.dbf": customers
    DbfTable fcikktorzs;   // "cikktorzs.dbf": items
    DbfTable fvarosok;     // "varosok.dbf": towns
    DbfTable fnaptar;      // "naptar1.dbf": name days
    DbfTable fmszkifej;    // "mszkifej.dbf": invoice headers
    DbfTable fmktet;       // "mktet.dbf": invoice lines
    DbfTable thang;        // "HANG.DBF": sounds

    // Each table is looked for in "forras" when it opens.
    void fsystemBeforeOpen(DbfTable &t);
    void fvevokBeforeOpen(DbfTable &t);
    void fcikktorzsBeforeOpen(DbfTable &t);
    void fvarosokBeforeOpen(DbfTable &t);
    void fnaptarBeforeOpen(DbfTable &t);
    void fmszkifejBeforeOpen(DbfTable &t);
    void fmktetBeforeOpen(DbfTable &t);
    void thangBeforeOpen(DbfTable &t);
};
