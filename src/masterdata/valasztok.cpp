/*
 * Turns the long-lived browsers into pickers. BongeszoValaszto reaches its browser through a
 * function that reads the global pointer on each call. It sets the search text, shows the browser
 * modally and returns whether a row was chosen, restoring the buttons afterwards as Gombok asks.
 * Bongeszok hands out a picker only while its global is non-null. valasztok() returns the
 * installed set, or else that default.
 */
#include "valasztok.h"

#include "dataset.h"
#include "seam.h"
#include "uitjsztj.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "uugyfelek.h"
#include "uvarosok.h"

#include <QPushButton>
#include <QScopeGuard>
#include <functional>
#include <utility>

namespace {
// The leave and cancel buttons of the browsers that are pickers; null for
// the others.
std::pair<QPushButton *, QPushButton *> kilep_es_megse(Tbongeszo *b)
{
    if (auto *u = qobject_cast<Tfugyfelek *>(b))
        return {u->button2, u->button3};
    if (auto *r = qobject_cast<Tfforaktar *>(b))
        return {r->button1, r->button3};
    // Only the customer and stock browsers have named leave and cancel buttons here; every other
    // browser gets the null pair.
    return {nullptr, nullptr};
}

// What puts the leave and cancel buttons back as they were before a pick.
std::function<void()> gombok_mentese(Tbongeszo *b)
{
    const auto [kilep, megse] = kilep_es_megse(b);
    // Without a button pair, restoring falls back to valaszto_mod(false).
    if (!kilep)
        return [b] { b->valaszto_mod(false); };
    // The caption and visibility are captured by value now, before valaszt calls
    // valaszto_mod(true) and changes them.
    return [kilep, megse, felirat = kilep->text(), latszott = megse->isVisible()] {
        kilep->setText(felirat);
        megse->setVisible(latszott);
    };
}

// A long-lived browser of the run, found through its global each time, as
// the program's start and end create and free it.
class BongeszoValaszto : public Valaszto {
public:
    explicit BongeszoValaszto(std::function<Tbongeszo *()> bongeszo) : m_bongeszo(std::move(bongeszo)) {}

    Tbongeszo *bongeszo() const { return m_bongeszo(); }

    void kezdet(const QString &szoveg) override { bongeszo()->betuk->setText(szoveg); }

    using Valaszto::valaszt;
    bool valaszt(Gombok gombok) override
    {
        Tbongeszo *b = bongeszo();
        std::function<void()> vissza;
        // With Valtozatlan, vissza stays empty, so neither valaszto_mod(true) nor any restore
        // runs.
        if (gombok == Gombok::Valaszto)
            vissza = [b] { b->valaszto_mod(false); };
        else if (gombok == Gombok::Visszaallitott)
            vissza = gombok_mentese(b);
        else if (gombok == Gombok::Kilepes)
            vissza = [b] {
                b->valaszto_mod(false);
                // For customers, valaszto_mod(false) sets "Bezárás"; this line then overwrites it
                // with "Kilépés".
                if (QPushButton *kilep = kilep_es_megse(b).first)
                    kilep->setText(QStringLiteral("Kilépés"));
            };
        if (vissza)
            b->valaszto_mod(true);
        {
            // The scope guard restores the buttons even if showModal throws.
            auto utana = qScopeGuard([&] {
                if (vissza)
                    vissza();
            });
            Seam::showModal(b);
        }
        // The result is read after the buttons are already restored.
        return b->valasztott();
    }

    DatasetBase &sor() override { return *bongeszo()->Table1; }

    void keres(const QString &kod) override
    {
        bongeszo()->Table1->locate(bongeszo()->kod_mezo(), kod, rendszeradatok.keresesi_mod);
    }

private:
    std::function<Tbongeszo *()> m_bongeszo;
};

class Bongeszok : public Valasztok {
public:
    Valaszto *ugyfel() override { return fugyfelek ? &m_ugyfel : nullptr; }
    Valaszto *cikk() override { return fforaktar ? &m_cikk : nullptr; }
    Valaszto *teaor() override { return itjsztj ? &m_teaor : nullptr; }
    Valaszto *varos() override { return varosok ? &m_varos : nullptr; }

private:
    // Each lambda reads the global when it is called, so a browser freed and created again is
    // still found.
    BongeszoValaszto m_ugyfel{[] { return static_cast<Tbongeszo *>(fugyfelek); }};
    BongeszoValaszto m_cikk{[] { return static_cast<Tbongeszo *>(fforaktar); }};
    BongeszoValaszto m_teaor{[] { return static_cast<Tbongeszo *>(itjsztj); }};
    BongeszoValaszto m_varos{[] { return static_cast<Tbongeszo *>(varosok); }};
};

Valasztok *g_valasztok = nullptr;
}

Valasztok &valasztok()
{
    static Bongeszok bongeszok;
    // Installed pickers take precedence; the default set is built on the first call and lives
    // until the program exits.
    return g_valasztok ? *g_valasztok : bongeszok;
}

void set_valasztok(Valasztok *v) { g_valasztok = v; }
