#pragma once
// The busy window through which long operations show their progress.

#include "form.h"

class QLabel;
class QScrollBar;

class Tdolgozom : public Form {
    Q_OBJECT
public:
    explicit Tdolgozom(QWidget *parent = nullptr);
    void FormCreate();
    void FormActivate() override {}

    QLabel *mitcsinalok;
    QScrollBar *hol_tartok;
};

extern Tdolgozom *dolgozom;
