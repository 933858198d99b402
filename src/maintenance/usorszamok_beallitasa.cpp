/*
 * Builds the start-number form and writes the seed invoice numbers it collects. FormCreate presets
 * both edits, and FormActivate puts the cursor at the end of the domestic number on first showing.
 * button1Click checks both texts through karbantartas::kezdo_sorszam before writing either. An
 * invalid entry therefore leaves the database untouched and the form open, with that edit
 * selected.
 */
#include "usorszamok_beallitasa.h"

#include "adatkapcsolat.h"
#include "errors.h"
#include "karbantartas.h"
#include "seam.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString TFsorszamok_beallitasa::kSugo = QStringLiteral(
    "Itt kell megadni azokat a kezdő számlaszámokat emellyel az üres számladatbázist inditani szeretné. Csak "
    "az utolsó öt jegy módosítható. Csak akkor kell beirni ha ismert az utolsó kiállított számla sorszáma, és "
    "meg kell adni a következő szabad sorszámot. Ebben az esetben az automatikusan képzett számát módosítással "
    "kell pontositani.");

TFsorszamok_beallitasa::TFsorszamok_beallitasa(const QString &ev, QWidget *parent) : Form(parent), aktev(ev)
{
    setObjectName(QStringLiteral("Fsorszamok_beallitasa"));
    setWindowTitle(QStringLiteral("Kezdősorszámok beállitása"));

    auto *fo = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Belföldi számla kezdő sorszáma"), this);
    Ed_bsz = new QLineEdit(this);
    Ed_bsz->setObjectName(QStringLiteral("Ed_bsz"));
    Label2 = new QLabel(QStringLiteral("Devizás számla kezdő sorszáma"), this);
    Ed_dev = new QLineEdit(this);
    Ed_dev->setObjectName(QStringLiteral("Ed_dev"));
    Label1->setBuddy(Ed_bsz);
    Label2->setBuddy(Ed_dev);
    for (QLineEdit *e : {Ed_bsz, Ed_dev})
        e->setMaximumWidth(160);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(kSugo);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);   // help text only: Tab goes past it
    Memo1->setFixedHeight(112);
    QPalette pal = Memo1->palette();
    // The help box takes the window's background colour so it reads as text rather than as an
    // input.
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    Memo1->setPalette(pal);

    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setObjectName(QStringLiteral("button1"));
    QFont bf = button1->font();
    bf.setBold(true);
    button1->setFont(bf);

    fo->addWidget(Label1);
    fo->addWidget(Ed_bsz);
    fo->addWidget(Label2);
    fo->addWidget(Ed_dev);
    fo->addWidget(Memo1);
    fo->addWidget(button1, 0, Qt::AlignRight);
    setMinimumWidth(440);

    setTabOrder(Ed_bsz, Ed_dev);
    setTabOrder(Ed_dev, button1);

    onClick(button1, [this] { button1Click(); });
    // Enter moves on from an edit and presses the button; Esc is the close box.
    auto billentyu = [this](QWidget *kovetkezo) {
        return [this, kovetkezo](QKeyEvent *e) {
            if (e->key() == Qt::Key_Escape) {
                Close();
                return true;
            }
            // Keys other than Esc and Enter return false and reach the widget.
            if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
                return false;
            if (kovetkezo)
                kovetkezo->setFocus(Qt::TabFocusReason);
            else
                button1Click();
            return true;
        };
    };
    onKeyPress(Ed_bsz, billentyu(Ed_dev));
    onKeyPress(Ed_dev, billentyu(button1));
    onKeyPress(button1, billentyu(nullptr));

    guarded([this] { FormCreate(); });
}

void TFsorszamok_beallitasa::megnyitas(const QString &aktev, QWidget *parent)
{
    // The form lives on the stack: showModal blocks until it closes, so it is freed on return.
    TFsorszamok_beallitasa f(aktev, parent);
    Seam::showModal(&f);
}

void TFsorszamok_beallitasa::FormCreate()
{
    // For aktev "X" both edits show "X-00000"; kezdo_sorszam later judges the whole text against
    // aktev.
    Ed_bsz->setText(aktev + QStringLiteral("-00000"));
    Ed_dev->setText(aktev + QStringLiteral("-00000"));
    Ed_bsz->setFocus();
}

void TFsorszamok_beallitasa::FormActivate()
{
    // The form opens with the cursor after the domestic number, ready for
    // its last digits to be changed.
    if (m_aktivalva || !isVisible())
        return;
    // Set before moving the cursor, so later activations, such as after a message box, leave the
    // cursor where the user put it.
    m_aktivalva = true;
    Ed_bsz->setFocus(Qt::OtherFocusReason);
    // deselect, then end(false), puts the caret after the last digit with nothing selected, so
    // typing does not replace the whole number.
    Ed_bsz->deselect();
    Ed_bsz->end(false);
}

void TFsorszamok_beallitasa::button1Click()
{
    struct Mezo {
        QLineEdit *edit;
        QString mire;
    };
    // Both codes are gathered first; nothing is written until both have passed.
    QString kod[2];
    const Mezo mezok[2] = {{Ed_bsz, QStringLiteral("A belföldi számla kezdő sorszáma")},
                           {Ed_dev, QStringLiteral("A devizás számla kezdő sorszáma")}};
    for (int i = 0; i < 2; ++i) {
        const karbantartas::KezdoSorszam k = karbantartas::kezdo_sorszam(mezok[i].edit->text(), aktev);
        // The first invalid field stops the loop. Its message is shown, the form takes focus back
        // and the whole text is selected for retyping.
        if (k.fajta == karbantartas::KezdoSorszam::Hibas) {
            Seam::message(karbantartas::kezdo_sorszam_hiba(mezok[i].mire, mezok[i].edit->text(), aktev));
            activateWindow();
            mezok[i].edit->setFocus();
            mezok[i].edit->selectAll();
            return;
        }
        kod[i] = k.kod;
    }
    Connection *c = adatkapcsolat();
    // A missing connection is thrown rather than shown, after both numbers have already passed.
    if (!c)
        throw DatabaseError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // A failed write is reported and the form stays, so the numbers can be
    // given again.
    karbantartas::kezdo_sorszamok_irasa(*c, kod[0], kod[1]);
    // Reached only when the write returned normally.
    Close();
}
