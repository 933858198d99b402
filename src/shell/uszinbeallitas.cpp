/*
 * Edits the nine screen colours kept in the settings record and in the single row of the `szinek`
 * table. Tables at the top give each of the nine rows its group and caption. The form builds a ">"
 * button and a line edit for each row, shows each colour as text on its own background through
 * sorMutat, and lists the named colours with swatches for reference. The functions in
 * szinbeallitas do the storing: mentes checks all nine texts before writing any, and
 * alapertelmezes replaces the table's contents with the defaults. The three buttons call them or
 * simply close.
 */
#include "uszinbeallitas.h"

#include "adatkapcsolat.h"
#include "connection.h"
#include "mdsegito.h"
#include "schema.h"
#include "seam.h"
#include "urendszeradatok.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const kCsoportok[3] = {"Főoldal", "Adatbeviteli panel", "Adatmegjelenítő ablak"};
// Group of each row by index 0..8: rows 1–2 are "Főoldal", rows 3–5 "Adatbeviteli panel", rows 6–9
// "Adatmegjelenítő ablak".
const int kCsoportja[9] = {0, 0, 1, 1, 1, 2, 2, 2, 2};
// The trailing space of "Alapszin " shows in the captions; sorNeve trims it.
const char *const kSorok[9] = {"Alapszin ", "Üzenet panel", "Alapszin ", "Adatmező", "Betű",
                               "Alapszin ", "Fejsor",       "Betű",      "Jelölő sáv"};

// The table keeps 25 colour columns; the form carries them all and writes the
// program's nine.
QString oszlop(int n) { return QStringLiteral("SZIN%1").arg(n, 2, 10, QLatin1Char('0')); }

// The order here is the order of the reference list; each name is turned into its colour through
// Colors::stringToColor.
const char *const kNevek[20] = {"clBlack", "clMaroon", "clGreen",      "clOlive",    "clNavy",
                                "clPurple", "clTeal",  "clGray",       "clSilver",   "clRed",
                                "clLime",   "clYellow", "clBlue",      "clFuchsia",  "clAqua",
                                "clWhite",  "clMoneyGreen", "clSkyBlue", "clCream",  "clMedGray"};
}

namespace szinbeallitas {
QString sorNeve(int n)
{
    // Any n outside 1..9 gives an empty string.
    if (n < 1 || n > 9)
        return {};
    // For n = 4: kCsoportja[3] = 1, so the result is "Adatbeviteli panel – Adatmező".
    return QString::fromUtf8(kCsoportok[kCsoportja[n - 1]]) + QStringLiteral(" – ")
           + QString::fromUtf8(kSorok[n - 1]).trimmed();
}

int mentes(Dataset &szinek, const QStringList &szovegek)
{
    Colors::Value uj[9] = {};
    // Every text is parsed before the dataset is touched, so a bad text returns its index with the
    // table and the settings record unchanged.
    for (int i = 0; i < 9; ++i)
        if (!Colors::tryStringToColor(szovegek.value(i), &uj[i]))
            return i;
    szinek.edit();   // on an empty table this appends the one row
    for (int i = 0; i < 9; ++i)
        szinek.fieldByName(szin_oszlop::szinek[i]).setAsString(Colors::colorToString(uj[i]));
    szinek.post();
    // The settings record takes the colours only after post; szin() counts from 1, hence i + 1.
    for (int i = 0; i < 9; ++i)
        *rendszeradatok.szin(i + 1) = uj[i];
    return -1;
}

void alapertelmezes(Dataset &szinek)
{
    // The dataset is closed before the direct DELETE and opened again after it, so it holds none
    // of the deleted rows.
    szinek.close();
    adatkapcsolat()->executeDirect(QStringLiteral("DELETE FROM szinek;"));
    szinek.open();
    for (int i = 0; i < 9; ++i)
        *rendszeradatok.szin(i + 1) = kAlapSzinek[i];
    // With the table emptied, append adds the one row that then holds the nine defaults.
    szinek.append();
    for (int i = 0; i < 9; ++i)
        szinek.fieldByName(szin_oszlop::szinek[i]).setAsString(Colors::colorToString(kAlapSzinek[i]));
    szinek.post();
}
}

Tszinbeallitas::Tszinbeallitas(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("szinbeallitas"));
    setWindowTitle(QStringLiteral("Színek beállítása"));
    Table1 = new Dataset(adatkapcsolat(), QStringLiteral("szinek"), this);
    QStringList mezok;
    // Twenty-five columns from oszlop: oszlop(1) is "SZIN01" and oszlop(25) is "SZIN25",
    // zero-padded to two digits.
    for (int i = 1; i <= 25; ++i)
        mezok << oszlop(i);
    mezok << QStringLiteral("rekordssz");
    Schema::declare(*Table1, QStringLiteral("szinek"), mezok);

    // The form's own teal, with light captions on it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colors::toQColor(0x808000));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Without autofill, the palette's Window colour would not be painted behind the form's
    // children.
    setAutoFillBackground(true);

    auto *fo = new QHBoxLayout(this);
    auto *bal = new QVBoxLayout;
    // The colour rows take the extra width; the right column keeps its natural width.
    fo->addLayout(bal, 1);
    szinsorok_epitese(bal);
    // The stretch keeps the three groups at the top when the window grows.
    bal->addStretch(1);

    auto *jobb = new QVBoxLayout;
    fo->addLayout(jobb);
    jobb_oldal_epitese(jobb);

    billentyuk_bekotese();

    guarded([this] { FormCreate(); });
}

void Tszinbeallitas::szinsorok_epitese(QBoxLayout *bal)
{
    QGroupBox *csoport[3];
    QGridLayout *racs[3];
    for (int c = 0; c < 3; ++c) {
        csoport[c] = new QGroupBox(QString::fromUtf8(kCsoportok[c]), this);
        racs[c] = new QGridLayout(csoport[c]);
        // Column 2, the edit, takes the spare width in each group.
        racs[c]->setColumnStretch(2, 1);
        bal->addWidget(csoport[c]);
    }
    // One row counter per group, so each row lands in the next free grid row of its own group.
    int sor[3] = {0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        const int c = kCsoportja[i];
        auto *cimke = new QLabel(QString::fromUtf8(kSorok[i]), csoport[c]);
        // One caption width for all groups, so the ">" buttons line up.
        cimke->setMinimumWidth(cimke->fontMetrics().horizontalAdvance(QStringLiteral("Üzenet panel")) + 12);
        Button[i] = new QPushButton(QStringLiteral(">"), csoport[c]);
        // The buttons are numbered 41 to 49, row by row.
        Button[i]->setObjectName(QStringLiteral("Button%1").arg(41 + i));
        Button[i]->setFixedWidth(36);
        Edit[i] = new QLineEdit(csoport[c]);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edit[i]->setMinimumWidth(Edit[i]->fontMetrics().horizontalAdvance(QStringLiteral("$00000000MMMM")));
        // The caption's buddy is the edit, so a mnemonic in the caption moves the focus to it.
        cimke->setBuddy(Edit[i]);
        racs[c]->addWidget(cimke, sor[c], 0);
        racs[c]->addWidget(Button[i], sor[c], 1);
        racs[c]->addWidget(Edit[i], sor[c]++, 2);
        const int n = i + 1;
        // n is captured by value and counts from 1, as ButtonClick expects.
        onClick(Button[i], [this, n] { ButtonClick(n); });
        // A colour typed in shows at once.
        connect(Edit[i], &QLineEdit::textEdited, this, [this, i](const QString &t) {
            Colors::Value v = 0;
            if (Colors::tryStringToColor(t, &v)) {
                // sorMutat replaces the text with colorToString's form; saving and restoring the
                // typed text and cursor lets the user keep typing undisturbed.
                const QString szoveg = Edit[i]->text();
                const int kurzor = Edit[i]->cursorPosition();
                sorMutat(i + 1, v);
                Edit[i]->setText(szoveg);
                Edit[i]->setCursorPosition(kurzor);
            }
        });
    }
}

void Tszinbeallitas::jobb_oldal_epitese(QBoxLayout *jobb)
{
    auto *listaCim = new QLabel(QStringLiteral("Elnevezett színek"), this);
    jobb->addWidget(listaCim);
    ColorListBox1 = new QListWidget(this);
    ColorListBox1->setObjectName(QStringLiteral("ColorListBox1"));
    for (const char *nev : kNevek) {
        QPixmap minta(16, 16);
        // Each swatch is filled with its named colour and framed in black; p.end() finishes
        // painting before the pixmap goes into the icon.
        minta.fill(Colors::toQColor(Colors::stringToColor(QString::fromLatin1(nev))));
        QPainter p(&minta);
        p.setPen(Qt::black);
        p.drawRect(0, 0, 15, 15);
        p.end();
        ColorListBox1->addItem(new QListWidgetItem(QIcon(minta), QString::fromLatin1(nev)));
    }
    ColorListBox1->setMinimumWidth(ColorListBox1->fontMetrics().horizontalAdvance(QStringLiteral("clMoneyGreen"))
                                   + 60);
    // Without focus, the list stays out of the tab chain and Enter flow; it only shows names.
    ColorListBox1->setFocusPolicy(Qt::NoFocus);
    jobb->addWidget(ColorListBox1, 1);
    button1 = new QPushButton(QStringLiteral("Mentés és kilépés"), this);
    button2 = new QPushButton(QStringLiteral("Kilépés érvényesités nélkül"), this);
    button3 = new QPushButton(QStringLiteral("Alapértelmezés beállítása, és kilépés"), this);
    button1->setObjectName(QStringLiteral("button1"));
    button2->setObjectName(QStringLiteral("button2"));
    button3->setObjectName(QStringLiteral("button3"));
    for (QPushButton *b : {button1, button2, button3}) {
        b->setMinimumHeight(30);
        jobb->addWidget(b);
    }
    onClick(button1, [this] { Button1Click(); });
    onClick(button2, [this] { Button2Click(); });
    onClick(button3, [this] { Button3Click(); });
}

void Tszinbeallitas::billentyuk_bekotese()
{
    // Enter: on a ">" it opens the dialog, in an edit it goes to the next
    // row's ">"; after the last row to "Mentés és kilépés", which saves.
    QList<QWidget *> sorrend;
    for (int i = 0; i < 9; ++i)
        sorrend << Button[i] << Edit[i];
    sorrend << button1 << button2 << button3;
    for (int i = 0; i + 1 < sorrend.size(); ++i)
        setTabOrder(sorrend.at(i), sorrend.at(i + 1));
    for (int i = 0; i < 9; ++i) {
        const int n = i + 1;
        onEnter(Button[i], [this, n] { guarded([this, n] { ButtonClick(n); }); });
        // For the last row (i = 8) the next stop is "Mentés és kilépés", where Enter saves.
        QWidget *kovetkezo = i < 8 ? static_cast<QWidget *>(Button[i + 1]) : button1;
        onEnter(Edit[i], [kovetkezo] { focusNext(kovetkezo); });
    }
    onEnter(button1, [this] { guarded([this] { Button1Click(); }); });
    onEnter(button2, [this] { guarded([this] { Button2Click(); }); });
    onEnter(button3, [this] { guarded([this] { Button3Click(); }); });
}

void Tszinbeallitas::FormCreate()
{
    // The table is opened for saving, but the rows show the settings record's colours, not the
    // table row.
    Table1->open();
    for (int n = 1; n <= 9; ++n)
        sorMutat(n, *rendszeradatok.szin(n));
}

void Tszinbeallitas::FormActivate()
{
    if (m_aktivalva)
        return;
    m_aktivalva = true;
    // Only the first activation moves the focus, to the first ">".
    Button[0]->setFocus();
}

void Tszinbeallitas::sorMutat(int n, Colors::Value szin)
{
    QLineEdit *e = Edit[n - 1];
    const QColor hatter = Colors::toQColor(szin);
    // Letters that stand out from the colour as the eye sees it.
    const int fenyesseg = (299 * hatter.red() + 587 * hatter.green() + 114 * hatter.blue()) / 1000;
    const QColor betu = fenyesseg < 140 ? Qt::white : Qt::black;
    e->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; }").arg(hatter.name(), betu.name()));
    // The colour is also kept in the edit's "szin" property, so ButtonClick has it even when the
    // text no longer parses.
    e->setProperty("szin", QVariant::fromValue<uint>(szin));
    e->setText(Colors::colorToString(szin));
}

void Tszinbeallitas::ButtonClick(int n)
{
    QLineEdit *e = Edit[n - 1];
    // The dialog starts from the row's colour; cancelled, the row keeps it.
    Colors::Value most = e->property("szin").toUInt();
    // A text that parses overrides the stored property; an unparsable one leaves the last shown
    // colour as the dialog's start.
    Colors::tryStringToColor(e->text(), &most);
    bool valasztott = false;
    const QColor c = Seam::chooseColor(Colors::toQColor(most), &valasztott);
    if (valasztott)
        sorMutat(n, Colors::fromQColor(c));
}

void Tszinbeallitas::Button1Click()
{
    QStringList szovegek;
    // The texts are collected in row order, so mentes' index maps straight back to Edit.
    for (QLineEdit *e : Edit)
        szovegek << e->text();
    const int hibas = szinbeallitas::mentes(*Table1, szovegek);
    // On a bad text the form stays open: for hibas = 3 the message names "Adatbeviteli panel –
    // Adatmező", and the fourth edit gets the focus with its text selected.
    if (hibas >= 0) {
        Seam::message(QStringLiteral("„%1”: a(z) „%2” nem szín. Írjon színnevet (például clRed), számot, vagy "
                                     "„$” után nyolc hexadecimális jegyet, vagy válasszon a „>” gombbal. "
                                     "Egyik szín sem lett mentve.")
                          .arg(szinbeallitas::sorNeve(hibas + 1), szovegek.at(hibas)));
        Edit[hibas]->setFocus();
        Edit[hibas]->selectAll();
        return;
    }
    Close();
}

void Tszinbeallitas::Button2Click()
{
    // Nothing is written: only mentes and alapertelmezes change the table and the settings record.
    Close();
}

void Tszinbeallitas::Button3Click()
{
    // The defaults go into both the table and the settings record before the form closes; the
    // edits are not updated.
    szinbeallitas::alapertelmezes(*Table1);
    Close();
}
