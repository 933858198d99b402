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

    QString aktev;

    QLabel *Label1, *Label2;
    QLineEdit *Ed_bsz, *Ed_dev;
    QPlainTextEdit *Memo1;
    QPushButton *button1;

    void FormCreate();
    void FormActivate() override;
    void button1Click();

    // The help text of the form.
    static const QString kSugo;

private:
    bool m_aktivalva = false;
};
