#pragma once
// Colour settings: the nine screen colours of the settings record, stored as
// colour texts in the one row of `szinek`. A change reaches the screens at
// the next start; the settings record takes it at once.

#include "colors.h"
#include "dataset.h"
#include "form.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// The commands of the form, without the form.
namespace szinbeallitas {
// Caption of each of the nine rows ("Főoldal – Alapszin"), for messages.
QString sorNeve(int n);   // 1..9
// Reads all nine texts; stores nothing when one of them is no colour. The
// index of the first bad text (0..8) comes back, or -1 when every text
// reads; then the settings record and the one row of `szinek` hold them.
int mentes(Dataset &szinek, const QStringList &szovegek);
// Empties `szinek` and stores the nine defaults in one new row; the settings
// record takes them too. `szinek` is closed and opened again.
void alapertelmezes(Dataset &szinek);
}

class QBoxLayout;

class Tszinbeallitas : public Form {
    Q_OBJECT
public:
    explicit Tszinbeallitas(QWidget *parent = nullptr);

    Dataset *Table1;   // szinek
    QLineEdit *Edit[9];        // Edit1 .. Edit9: the nine colours as text, on their own colour
    QPushButton *Button[9];    // Button41 .. Button49: ">" opens the colour dialog for its row
    QListWidget *ColorListBox1;   // the named colours, for reference
    QPushButton *button1;      // "Mentés és kilépés"
    QPushButton *button2;      // "Kilépés érvényesités nélkül"
    QPushButton *button3;      // "Alapértelmezés beállítása, és kilépés"

    void FormCreate();         // shows the settings record's nine colours
    void FormActivate() override;   // first showing: the focus on the first ">"
    void ButtonClick(int n);   // Button41Click .. Button49Click (n = 1..9): picks row n's colour
    void Button1Click();       // "Mentés és kilépés"
    void Button2Click();       // "Kilépés érvényesités nélkül"
    void Button3Click();       // "Alapértelmezés beállítása, és kilépés"

    // Shows a colour in a row: its text, on a background of that colour.
    void sorMutat(int n, Colors::Value szin);

private:
    void szinsorok_epitese(QBoxLayout *bal);   // the nine rows in their three groups
    void jobb_oldal_epitese(QBoxLayout *jobb);   // the named colours and the three buttons
    void billentyuk_bekotese();   // tab order and Enter through the rows and buttons
    bool m_aktivalva = false;
};
