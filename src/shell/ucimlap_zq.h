#pragma once
// The splash window shown while the program starts.

#include "form.h"

class QLabel;

class Tcimlap_zq : public Form {
    Q_OBJECT
public:
    explicit Tcimlap_zq(QWidget *parent = nullptr);
    void FormCreate();        // the settings' font size, the title large
    void Image1Click() {}     // the picture does nothing when clicked

    QLabel *Image1;           // the splash picture
    QLabel *Label1;           // the program's title
    QLabel *Label2;           // what the program is for
};

extern Tcimlap_zq *cimlap_zq;
