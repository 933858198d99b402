// The main window's settings commands: company data and options, colours,
// sounds, the printer and the background picture.

#include "ufomenu.h"

#include "dataset.h"
#include "pictures.h"
#include "printers.h"
#include "seam.h"
#include "ucegadatok.h"
#include "uhang.h"
#include "urendszeradatok.h"
#include "uszinbeallitas.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

void Tfomenu::BitBtn2Click()
{
    {
        // The dialog is scoped to this inner block, so it is destroyed before the restart message
        // appears and the window closes.
        Tcegadatok cegadatok(this);
        Seam::showModal(&cegadatok);
    }
    // Saved or not, the program starts again to take the row as a whole.
    Seam::message(QStringLiteral("Az esetleges változtatások érvényesítéséhez a programot ujra kell indítani."));
    // Closing the main window runs FormClose, which can still take the day's backup before the
    // program ends.
    close();
}

void Tfomenu::BitBtn4Click()
{
    // This notice appears before the colour dialog opens, so the user sees it whether or not they
    // change anything.
    Seam::message(QStringLiteral(" A beállítások érvényesítéséhez \r a programot újra kell indítani."));
    Tszinbeallitas szinbeallitas(this);
    Seam::showModal(&szinbeallitas);
}

void Tfomenu::BitBtn5Click()
{
    Tfhang fhang(this);
    Seam::showModal(&fhang);
}

void Tfomenu::Btn_nyomtatokivClick()
{
    // The current index is the picker's starting choice. The printer caption and the settings
    // record both follow the value stored back in Printers.
    Printers::setIndex(Seam::choosePrinter(Printers::index()));
    setPrinterCaption();
    rendszeradatok.nyomtato_index = Printers::index();
}

void Tfomenu::btn_grafikaClick()
{
    Table1->open();
    Table1->edit();
    // The button's text holds the state: it reads "Grafika (ki)" while the picture is shown, so a
    // click hides it, stores false in logika5 and flips the text.
    if (btn_grafika->text() == QLatin1String("Grafika (ki)")) {
        btn_grafika->setText(QStringLiteral("Grafika (be)"));
        Image12->hide();
        Table1->fieldByName(rendszer_oszlop::logika5).setAsBoolean(false);
        rendszeradatok.grafika_be = false;
    } else {
        btn_grafika->setText(QStringLiteral("Grafika (ki)"));
        Image12->show();
        Table1->fieldByName(rendszer_oszlop::logika5).setAsBoolean(true);
        rendszeradatok.grafika_be = true;
    }
    Table1->post();
    Table1->close();
}

void Tfomenu::Image12DblClick()
{
    int &n = rendszeradatok.hatterkep_sorszam;
    // The number cycles through 0 to 9, for example 9 becomes 0 and 3 becomes 4. It advances even
    // when the file is missing, so the next double-click tries the following file.
    n = n == 9 ? 0 : n + 1;
    const QString file = QStringLiteral("hatterkep%1.jpg").arg(n);
    if (QFile::exists(file))
        Image12->setPixmap(Pictures::load(file));
}
