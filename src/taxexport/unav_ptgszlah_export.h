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

    QLineEdit *edk_datum, *edv_datum;
    QToolButton *edk_datumGomb, *edv_datumGomb;   // the calendar buttons
    QComboBox *honapok;
    QComboBox *fizmod;
    QLineEdit *ed_export_helye;
    QLineEdit *Ed_xls_helye;
    QPushButton *Btn_datum;
    QPushButton *button1;

    Dataset *tsystem, *Tsystem_ptgszla, *Tsystem_penzatv;
    DataSource *dsystem, *dsystem_ptgszla, *dsystem_penzatv;
    // Bound edits by column name.
    QHash<QString, DbEdit *> adozoMezok, levelezesMezok, penzatvetelMezok;
    DbNavigator *DBNavigator1, *DBNavigator2;
    DbGrid *DBGrid1;

    void FormCreate();
    void honapokChange();
    void Btn_datumClick();
    void button1Click();
    void FormClose() override;

    bool fut = false;   // a run is under way

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void futasAlatt(bool on);
    void naptar(QLineEdit *edit);
    // The pending edits of the two one-row tables are kept.
    void beallitasokMentese();
    QPointer<QWidget> m_elotte;   // had the focus when the run began
};
