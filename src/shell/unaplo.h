#pragma once
// The change-log window: the program's release notes, newest first.

#include "form.h"

class QPlainTextEdit;
class QPushButton;

class Tfnaplo : public Form {
    Q_OBJECT
public:
    explicit Tfnaplo(QWidget *parent = nullptr);
    void FormCreate();          // the settings' font size
    void button1Click();        // Kilépés: closes the window (Esc too)
    void Memo1Change() {}

    QPlainTextEdit *Memo1;      // the release notes, read only
    QPushButton *button1;       // Kilépés

    static QStringList naploSorok();   // the 65 lines
};
