#pragma once
// The two older invoice lists, laid out by the template files beside the
// program: every domestic invoice ("szamlak.lrf") and the unpaid ones
// ("szamlak_fizetetlen.lrf"). They ask for no period: the template gets
// the headers of `mszkifej` in storage order as `frDBDataSet1` (54 columns
// of the header, not the newer ones) and the issuer's settings row as
// `system`, and does the rest. An invoice is unpaid when its payment-date
// text `STELJESITVE` is empty or NULL.

#include "dataset.h"
#include "report.h"

#include <QObject>

class Connection;

// The data the two lists read, made for one list and freed after it.
class Tnyomtatasok : public QObject {
    Q_OBJECT
public:
    explicit Tnyomtatasok(Connection *connection = nullptr, QObject *parent = nullptr);

    Dataset *tmszkifej;   // the domestic invoice headers
    Dataset *tsystem;     // the settings row, for the issuer's data
    Report frreport;      // the older template list

    // The unpaid filter on or off.
    void fizetetlen_szures(bool be);
    // Loads the template from the working directory and binds the data;
    // throws PlatformError naming the file.
    void sablon(const QString &fajl);
};

namespace nyomtatasok {
extern const QString kOsszesSablon;        // "szamlak.lrf"
extern const QString kFizetetlenSablon;    // "szamlak_fizetetlen.lrf"
// What the main window's "Kiállított számlák (régi)" and "Kifizetetlen
// számlák (regi)" do: the list prepared and shown in the preview.
void regi_lista(bool fizetetlen);
}
