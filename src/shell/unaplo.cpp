/*
 * Shows the program's change log in a fixed-size window. naploSorok returns the release notes as a
 * list of lines, with empty strings between entries. The constructor joins them with newlines into
 * a plain text box set above a bold "Kilépés" button. FormCreate then applies the settings' font
 * size, and both the button and Esc close the window through button1Click.
 */
#include "unaplo.h"

#include "pictures.h"
#include "urendszeradatok.h"

#include <QPlainTextEdit>
#include <QPushButton>

// Each entry is a version line followed by "- " items; every QString() becomes a blank line after
// the join, and two in a row give two blank lines.
QStringList Tfnaplo::naploSorok()
{
    return {
        QStringLiteral("V 4,1,0 (6) Offline (2019.02.28)"),
        QStringLiteral("- programban használt betűméret 9 pont, (96/DPI)"),
        QStringLiteral("- számla nyomtatáskor nyomtató átirányítás a programban beállítottra a defaultról."),
        QStringLiteral("- főablak feliratainak egységesítése,"),
        QString(),
        QStringLiteral("V 4.1.0 (5) Offline (2019.01.04)"),
        QStringLiteral("- évváltás funkció bevezetése,"),
        QStringLiteral("- új év első számlaszámának automatikus előkészítése,"),
        QString(),
        QStringLiteral("V 4.1.0 (4) Offline (2018.09.06)"),
        QStringLiteral("- számlákon a mennyiség egység szélesítése"),
        QStringLiteral("- tételsorok görgetésének javítása,"),
        QString(),
        QStringLiteral("V 4.1.0 (3) Offline (2018.08.28)"),
        QStringLiteral("- ügyfél logó méretaránya változtatható (logo.jpg),"),
        QStringLiteral("- számlamásolás funkció bevezetése."),
        QString(),
        QStringLiteral("V 4.1.0 (2) Offline (2018.08.22)"),
        QStringLiteral("- számlákon az AKK/TAM/AM 0% ÁFA kulcs bevezetése,"),
        QStringLiteral("- ÁFA limit ellenőrzés 2018.07.01-től,"),
        QString(),
        QStringLiteral("V 4.1.0 (1) Offline (2018.08.04)"),
        QStringLiteral("- üzembehelyezés esetén kezdő számlaszámok megadhatóak,"),
        QStringLiteral("- automatikus struktúra update modul,"),
        QStringLiteral("- telephelykód a hosszú számlaszámban,"),
        QString(),
        QStringLiteral("V 4.1.0 SE ( 2018.04.29)"),
        QStringLiteral("- devizás  számlaformátum formai javitása,"),
        QStringLiteral("- devizás számlán a forint értékek feltüntetése,"),
        QString(),
        QStringLiteral("V 4.1.0 SE ( 2018.03.31)"),
        QStringLiteral("- adatbázis szerkezet ellenőrzés,"),
        QStringLiteral("- NAV cím adatmezők bevezetése az ügyféltörzsben,"),
        QString(),
        QString(),
        QStringLiteral("V 4.1.0 (2017.10.02)"),
        QStringLiteral("  - belföldi számla módosítás funkció fejlesztése,"),
        QStringLiteral("- sztornó számla ügyféladatainak megtartása,"),
        QString(),
        QStringLiteral("V 4.1.0 (2017.06.05)"),
        QStringLiteral("- főform átméretezés, ikonok cseréje,"),
        QStringLiteral("- háttérkép ki- és bekapcsolása,"),
        QString(),
        QStringLiteral("V 4.1.0 (2017.02.20)"),
        QStringLiteral("- PTGSZLAH alapban készpénz,"),
        QStringLiteral("- PTGSZLAH lapozás javítása,"),
        QString(),
        QStringLiteral("V 4.1.0 (2017.01.29)"),
        QStringLiteral("- audió meghajtás, mentés/betöltés rendszer Linux esetén,"),
        QStringLiteral("- gyors adatmentés gomb a főablakon,"),
        QString(),
        QStringLiteral("V 4.1.0 (2017.01.24)"),
        QStringLiteral("- NAV export pontosítás,"),
        QStringLiteral("- devizás számlák NAV exportja,"),
        QString(),
        QStringLiteral("V 4.0.0 (2016.10.04)"),
        QStringLiteral("- PTGSZLAH modul, napi 30 tétel feletti hiba javitása,"),
        QStringLiteral("- vonalkódolvasó támogatás a számlázásban,"),
        QString(),
        QStringLiteral("V 4.1.0 ( 2016.09.24)"),
        QStringLiteral("- főpanelen hátérgrafika bevezetése, ( képváltás = duplakatt a főpanel szabad felületén )"),
        QStringLiteral("- automatikus napi mentés funció bevezetése."),
        QStringLiteral("- napló ablak a program módosításairól,"),
        QStringLiteral("- névnapos naptár a főmenüben,"),
        QStringLiteral("- Linux 64 bites változat első kiadása."),
    };
}

Tfnaplo::Tfnaplo(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("fnaplo"));
    setWindowTitle(QStringLiteral("Program módosítások időrendi sorrendben"));
    // The window cannot be resized and its children sit at fixed positions: 8 + 751 + 8 = 767
    // leaves an 8-pixel margin on both sides of the text box, and the button spans 620 to 759,
    // keeping the same right margin.
    setFixedSize(767, 447);
    Memo1 = new QPlainTextEdit(this);
    // The text box ends at y = 388, 12 pixels above the button, which spans y = 400 to 436 of the
    // 447-pixel height.
    Memo1->setGeometry(8, 8, 751, 380);
    // The lines are joined with '\n', so each list item is one line of the text box.
    Memo1->setPlainText(naploSorok().join(QLatin1Char('\n')));
    // Moves the cursor, and with it the view, to the first line, so the window opens on the first
    // entry.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setTabChangesFocus(true);   // Tab goes on to the button
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    // A copy of the button's font is made bold and set back, leaving the other widgets' fonts
    // alone.
    QFont bf = button1->font();
    bf.setBold(true);
    button1->setFont(bf);
    button1->setIcon(Pictures::builtin(QStringLiteral("kilepes.png")));
    button1->setGeometry(620, 400, 139, 36);
    onClick(button1, [this] { button1Click(); });
    // Esc acts on the same button, so it closes the window too.
    setEscapeButton(button1);
    // FormCreate runs through guarded once every child exists.
    guarded([this] { FormCreate(); });
}

void Tfnaplo::FormCreate()
{
    // The font size comes from the settings record; the geometry set in the constructor is not
    // recomputed for it.
    setFontSize(rendszeradatok.betumeret);
}

void Tfnaplo::button1Click()
{
    Close();
}
