#pragma once
// The monthly PTGSZLAH supply form: the period (or a month) and the payment
// mode, the taxpayer's data from the settings row, the two one-row tables of
// the supply (mailing address with the contact person, and the place where
// cash is received) edited in place, the folder and the file name; the run
// button writes the file through ptgszlah::futtatas.

#include "form.h"
#include "ptgszlah.h"

#include <QPointer>
#include <functional>

class DataSource;
class QBoxLayout;
class Dataset;
class DbEdit;
class DbGrid;
class DbNavigator;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tfnav_ptgszlah_export : public Form {
    Q_OBJECT
public:
    // What the form takes from the main window when it is opened: the
    // settings it needs and its busy window.
    struct Beallitasok {
        QString aktev;
        int betumeret = 9;
        std::function<void()> dolgozom_mutat;
        std::function<void(const QString &)> mitcsinalok;
        std::function<void()> dolgozom_elrejt;
    };

    explicit Tfnav_ptgszlah_export(const Beallitasok &beallitasok, QWidget *parent = nullptr);
    ~Tfnav_ptgszlah_export() override;
    // Creates the form, shows it modally and frees it.
    static void megnyitas(const Beallitasok &beallitasok, QWidget *parent);

    Beallitasok beallitasok;

    QLineEdit *edk_datum;              // first day of the period
    QLineEdit *edv_datum;              // last day of the period
    QToolButton *edk_datumGomb, *edv_datumGomb;   // the calendar buttons
    QComboBox *honapok;                // one month of the business year as the period
    QComboBox *fizmod;                 // the payment mode supplied: any, cash or transfer
    QLineEdit *ed_export_helye;        // the export folder
    QLineEdit *Ed_xls_helye;           // the file name
    QPushButton *Btn_datum;            // "Adatfeladás elkészítése": writes the supply
    QPushButton *button1;              // "Kilépés"

    Dataset *tsystem;                  // the settings row: the taxpayer's data
    Dataset *Tsystem_ptgszla;          // the mailing address and contact person
    Dataset *Tsystem_penzatv;          // the place where cash is received
    DataSource *dsystem, *dsystem_ptgszla, *dsystem_penzatv;
    // Bound edits by column name.
    QHash<QString, DbEdit *> adozoMezok, levelezesMezok, penzatvetelMezok;
    DbNavigator *DBNavigator1;         // navigator of the mailing-address row
    DbNavigator *DBNavigator2;         // navigator of the cash-receipt row
    DbGrid *DBGrid1;                   // the cash-receipt row

    void FormCreate();                 // the whole business year; opens the tables, says when they are missing
    void honapokChange();              // a month picked: its first and last day as the period
    void Btn_datumClick();             // writes the supply of the period
    void button1Click();               // Kilépés: closes
    void FormClose() override;         // keeps what was typed into the two one-row tables

    bool fut = false;   // a run is under way

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void idoszak_szakasz(QBoxLayout *fo);   // the period, the month and the payment mode
    void adozo_szakasz(QBoxLayout *fo);   // the taxpayer from the settings row, shown only
    void levelezes_szakasz(QBoxLayout *fo);   // the mailing address and the contact person
    void penzatvetel_szakasz(QBoxLayout *fo);   // where cash is received
    void fajl_es_gombok(QBoxLayout *fo);   // the file's folder and name, the buttons
    void futasAlatt(bool on);
    void naptar(QLineEdit *edit);
    // The pending edits of the two one-row tables are kept.
    void beallitasokMentese();
    QPointer<QWidget> m_elotte;   // had the focus when the run began
};
