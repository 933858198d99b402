#pragma once
// The data module: one table dataset per business table, all on the one
// connection and all closed until a handler opens the one it needs.

#include "dataset.h"
#include "datasource.h"

#include <QObject>

class Tadat : public QObject {
    Q_OBJECT
public:
    explicit Tadat(QObject *parent = nullptr);
    void DataModuleCreate() {}

    Dataset *tcikktorzs, *tugyfelek, *tforg100, *tmszkifej, *tmktet, *tmszkifej_deviza, *tmktet_deviza,
        *tnaptar, *tvarosok, *titjsztj, *tkulbefej, *tkbtet, *tkbtetwork, *tmktet_devizawork, *tmktetwork,
        *tsystem, *tptabla, *tszinek, *thang;
    DataSource *Datasource1, *Datasource2, *Datasource3, *dmszkifej, *Datasource5, *Datasource6,
        *Datasource7, *Datasource4, *Datasource8, *Datasource9, *Datasource10, *Datasource11, *Datasource12,
        *Datasource13, *Datasource14, *Datasource15, *Datasource17, *Datasource18, *Datasource19;
};

extern Tadat *adat;
