#pragma once
// The about box ("Impresszum").

#include "form.h"

class QLabel;
class QPushButton;

class Tabout_zq : public Form {
    Q_OBJECT
public:
    explicit Tabout_zq(QWidget *parent = nullptr);
    void Button1Click();
    void Image1Click() {}
    void Image2Click() {}
    void ProgramIconClick() {}
    void FormActivate() override;

    QLabel *ProgramIcon, *Image1, *Image2;
    QLabel *Label6, *Version, *Label7, *Label8;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;   // the maker's data
    QPushButton *Button1;
};
