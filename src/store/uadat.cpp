/*
 * Builds the data module's datasets. Each business table gets a Dataset on the shared connection,
 * with its fields declared from the data model, and a DataSource over that dataset. Both objects
 * are owned by the module, so Qt deletes them with it. The global `adat` starts out null.
 */
#include "uadat.h"

#include "adatkapcsolat.h"
#include "schema.h"

Tadat *adat = nullptr;

namespace {
// Returns the dataset and hands its source back through `source`. declareAll gives the dataset
// every column of `name`, including the start-up additions; an unknown table gets no fields.
Dataset *table(QObject *owner, const QString &name, DataSource *&source)
{
    auto *ds = new Dataset(adatkapcsolat(), name, owner);
    Schema::declareAll(*ds, name);
    source = new DataSource(ds, owner);
    return ds;
}
}

Tadat::Tadat(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("adat"));
    tcikktorzs = table(this, QStringLiteral("cikktorzs"), Datasource1);
    tugyfelek = table(this, QStringLiteral("ugyfelek"), Datasource2);
    tforg100 = table(this, QStringLiteral("forg100"), Datasource3);
    tmszkifej = table(this, QStringLiteral("mszkifej"), dmszkifej);
    tmktet = table(this, QStringLiteral("mktet"), Datasource5);
    tmszkifej_deviza = table(this, QStringLiteral("mszkifej_deviza"), Datasource6);
    tmktet_deviza = table(this, QStringLiteral("mktet_deviza"), Datasource7);
    tnaptar = table(this, QStringLiteral("naptar1"), Datasource4);
    tvarosok = table(this, QStringLiteral("varosok"), Datasource8);
    titjsztj = table(this, QStringLiteral("itjsztj"), Datasource9);
    tkulbefej = table(this, QStringLiteral("kulbefej"), Datasource10);
    tkbtet = table(this, QStringLiteral("kbtet"), Datasource11);
    tkbtetwork = table(this, QStringLiteral("kbtet_work"), Datasource12);
    tmktet_devizawork = table(this, QStringLiteral("mktet_deviza_work"), Datasource13);
    tmktetwork = table(this, QStringLiteral("mktet_work"), Datasource14);
    tsystem = table(this, QStringLiteral("system"), Datasource15);
    tptabla = table(this, QStringLiteral("ptabla"), Datasource17);
    tszinek = table(this, QStringLiteral("szinek"), Datasource18);
    thang = table(this, QStringLiteral("hang"), Datasource19);
    DataModuleCreate();
}
