#pragma once
// The about box ("Impresszum").

#include "form.h"

class QLabel;
class QPushButton;

class Tabout_zq : public Form {
    Q_OBJECT
public:
    explicit Tabout_zq(QWidget *parent = nullptr);
    void Button1Click();             // Bezárás: closes the box (Esc too)
    void Image1Click() {}            // the pictures do nothing when clicked
    void Image2Click() {}
    void ProgramIconClick() {}
    void FormActivate() override;    // puts the focus on the close button

    QLabel *ProgramIcon;             // the program's icon
    QLabel *Image1, *Image2;         // the box's two pictures
    QLabel *Label6;                  // the program's name
    QLabel *Version;                 // the version number
    QLabel *Label7, *Label8;         // edition and thanks
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;   // the maker's data
    QPushButton *Button1;            // Bezárás: closes the box
};
