#pragma once
// Pickers without any browser window: each answers from a dataset of its own
// on the test database with the code the test chose, and records what the
// form asked. Installed for the object's life.

#include "connection.h"
#include "dataset.h"
#include "schema.h"
#include "valasztok.h"

#include <QStringList>
#include <memory>
#include <vector>

class HamisValaszto : public Valaszto {
public:
    HamisValaszto(Connection *c, const QString &tabla) : tabla(c, tabla)
    {
        Schema::declareAll(this->tabla, tabla);
        this->tabla.open();
    }

    // The answer of the next pick: the row with this code, or "" to cancel.
    QString valasz;
    // What the form asked, in order: the start texts, the button looks.
    QStringList kezdetek, keresesek;
    std::vector<Gombok> gombok;
    int valasztasok = 0;
    Dataset tabla;

    void kezdet(const QString &szoveg) override { kezdetek << szoveg; }
    using Valaszto::valaszt;
    bool valaszt(Gombok g) override
    {
        ++valasztasok;
        gombok.push_back(g);
        if (valasz.isEmpty())
            return false;
        return tabla.locate(QStringLiteral("KOD"), valasz, {});
    }
    DatasetBase &sor() override { return tabla; }
    void keres(const QString &kod) override
    {
        keresesek << kod;
        tabla.locate(QStringLiteral("KOD"), kod, {});
    }
};

class HamisValasztok : public Valasztok {
public:
    explicit HamisValasztok(Connection *c)
        : ugyfelek(c, QStringLiteral("ugyfelek")), cikkek(c, QStringLiteral("cikktorzs")),
          teaorok(c, QStringLiteral("itjsztj")), varosok_(c, QStringLiteral("varosok"))
    {
        set_valasztok(this);
    }
    ~HamisValasztok() override { set_valasztok(nullptr); }

    HamisValaszto ugyfelek, cikkek, teaorok, varosok_;

    Valaszto *ugyfel() override { return &ugyfelek; }
    Valaszto *cikk() override { return &cikkek; }
    Valaszto *teaor() override { return &teaorok; }
    Valaszto *varos() override { return &varosok_; }
};
