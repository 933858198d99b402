#pragma once
// The change-log window: the program's release notes, newest first.

#include "form.h"

class QPlainTextEdit;
class QPushButton;

class Tfnaplo : public Form {
    Q_OBJECT
public:
    explicit Tfnaplo(QWidget *parent = nullptr);
    void FormCreate();
    void button1Click();
    void Memo1Change() {}

    QPlainTextEdit *Memo1;
    QPushButton *button1;

    static QStringList naploSorok();   // the 65 lines
};
