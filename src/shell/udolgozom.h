#pragma once
// The busy window through which long operations show their progress.

#include "form.h"

class QLabel;
class QScrollBar;

class Tdolgozom : public Form {
    Q_OBJECT
public:
    explicit Tdolgozom(QWidget *parent = nullptr);
    void FormCreate();                 // the settings' font size
    void FormActivate() override {}

    QLabel *mitcsinalok;               // what is being done: the table or record at hand
    QScrollBar *hol_tartok;            // how far the work has got
};

extern Tdolgozom *dolgozom;
