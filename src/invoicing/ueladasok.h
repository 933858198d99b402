#pragma once
// The domestic invoice list "Kiállított belföldi számlák növekvő sorrendben":
// the headers of `mszkifej` in stored order with the lines of `mktet` of the
// current one, and the commands of the shared invoice list with the domestic
// editor. It prints through "szamla.lrf".

#include "uszamlalista.h"

class Teladasok : public Tszamlalista {
    Q_OBJECT
public:
    explicit Teladasok(QWidget *parent = nullptr);
    ~Teladasok() override;

    // What the main window's "Számlázás" command does: creates the list,
    // puts it on its last invoice, shows it modally and frees it.
    static void megnyitas(QWidget *parent = nullptr);

protected:
    Tszamlaszerkeszto *szerkeszto_letrehozasa() override;
    // "azaz", "labsor", "picture1" and "memobank" besides "memo70".
    void sablon_objektumai(const szamlaadat::Szamla &sz) override;
};

extern Teladasok *eladasok;
