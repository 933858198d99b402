#pragma once
// The splash window shown while the program starts.

#include "form.h"

class QLabel;

class Tcimlap_zq : public Form {
    Q_OBJECT
public:
    explicit Tcimlap_zq(QWidget *parent = nullptr);
    void FormCreate();
    void Image1Click() {}

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
};

extern Tcimlap_zq *cimlap_zq;
