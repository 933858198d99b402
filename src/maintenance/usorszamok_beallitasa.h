#pragma once
// The start-number form shown after every document was deleted: one edit per
// invoice kind, preset with the business year and "-00000". "Kilépés" checks
// both numbers and writes one seed header per kind that was given; the close
// box (or Esc) leaves without seeds.

#include "form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFsorszamok_beallitasa : public Form {
    Q_OBJECT
public:
    explicit TFsorszamok_beallitasa(const QString &aktev, QWidget *parent = nullptr);
    // Creates the form, shows it modally and frees it.
    static void megnyitas(const QString &aktev, QWidget *parent);

    QString aktev;             // the business year the numbers start in

    QLabel *Label1;            // "Belföldi számla kezdő sorszáma"
    QLabel *Label2;            // "Devizás számla kezdő sorszáma"
    QLineEdit *Ed_bsz;         // the domestic invoices' start number
    QLineEdit *Ed_dev;         // the foreign-currency invoices' start number
    QPlainTextEdit *Memo1;     // the help text
    QPushButton *button1;      // "Kilépés"

    void FormCreate();         // both numbers preset with the year and "-00000"
    void FormActivate() override;   // first showing: the cursor after the domestic number
    void button1Click();       // Kilépés: checks both numbers, writes the seed headers, closes

    // The help text of the form.
    static const QString kSugo;

private:
    bool m_aktivalva = false;
};
