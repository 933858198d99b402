#pragma once
// The master-data browsers as pickers, for the forms that pick from them (the
// invoice editors, the date-interval dialog, the item and customer dialogs).
// A form asks "pick a customer, starting from this text" and reads the row
// picked; it never touches another form's widgets. The browsers of the run
// answer by default; a test installs its own pickers with set_valasztok().

#include <QString>

class DatasetBase;

// One browser (customers, items, TEÁOR codes, towns) as a picker.
class Valaszto {
public:
    virtual ~Valaszto() = default;

    // How the browser's leave and cancel buttons look during a pick.
    enum class Gombok {
        Valtozatlan,     // as they stand
        Valaszto,        // the pick caption and "Mégse" for the pick; then the closing caption, "Mégse" hidden
        Visszaallitott,  // the pick caption and "Mégse" for the pick; then as they were
        Kilepes,         // the pick caption and "Mégse" for the pick; then "Kilépés", "Mégse" hidden
    };

    // The start of the next pick: the text of the search box ("" starts
    // afresh). The item and customer browsers look it up when they show.
    virtual void kezdet(const QString &szoveg) = 0;
    // Shows the browser modally from the search box as it stands. False
    // when the user cancelled; otherwise sor() is the row picked.
    virtual bool valaszt(Gombok gombok = Gombok::Valtozatlan) = 0;
    // Picks starting from `szoveg`.
    bool valaszt(const QString &szoveg, Gombok gombok = Gombok::Valtozatlan)
    {
        kezdet(szoveg);
        return valaszt(gombok);
    }
    // The browser's current row: the one picked or found last. Its table
    // may be empty.
    virtual DatasetBase &sor() = 0;
    // Makes the row whose code matches `kod` (the settings' search options)
    // the current one.
    virtual void keres(const QString &kod) = 0;
};

// The four pickers; null where a browser is not there.
class Valasztok {
public:
    virtual ~Valasztok() = default;
    virtual Valaszto *ugyfel() = 0;
    virtual Valaszto *cikk() = 0;
    virtual Valaszto *teaor() = 0;
    virtual Valaszto *varos() = 0;
};

// The pickers installed, else the browsers of the run.
Valasztok &valasztok();
// Installs pickers (null: the browsers of the run again).
void set_valasztok(Valasztok *v);
