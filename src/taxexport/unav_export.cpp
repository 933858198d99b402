/*
 * Builds the audit data export form, fills it from the settings record and runs
 * navexport::futtatas over either a date range or an invoice number range. The constructor lays
 * out four sections first, then bekotes wires the widgets to handlers, and only then FormCreate
 * fills in defaults, because it writes into those widgets. The type box, the folder controls and
 * the month list keep tipus, tablak and the output path current between events. The fut flag stays
 * set for the whole run. While it is set, the export buttons, the type handler and closing do
 * nothing, even though progress callbacks let events through.
 */
#include "unav_export.h"

#include "adatkapcsolat.h"
#include "connection.h"
#include "errors.h"
#include "exportform.h"
#include "formats.h"
#include "paths.h"
#include "seam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using exportform::felirat;

QLineEdit *szerkeszto(const QString &nev, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nev);
    return e;
}

// Focus leaving a widget for good (not for its own drop-down list).
class Elhagyas : public QObject {
public:
    // The filter object takes the watched widget as its Qt parent, so it is deleted with that
    // widget, and it installs itself at once.
    Elhagyas(QWidget *w, std::function<void()> fn) : QObject(w), m_fn(std::move(fn)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // A combo box that opens its own list loses focus with the popup reason, so that case is
        // skipped. Every other focus loss runs the callback through guarded.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            guarded(m_fn);
        // Returning false lets the widget still handle its own focus event.
        return false;
    }

private:
    std::function<void()> m_fn;
};
}

Tnav_export::Tnav_export(const Beallitasok &b, QWidget *parent) : Form(parent), beallitasok(b)
{
    setObjectName(QStringLiteral("nav_export"));
    setWindowTitle(QStringLiteral("Adóhatósági ellenőrzési adatszolgátatás "));

    auto *fo = new QVBoxLayout(this);

    // The section methods create every widget that bekotes and FormCreate use later, so they must
    // run first.
    datum_szakasz(fo);
    sorszam_szakasz(fo);
    fajl_szakasz(fo);
    haladas_es_kilepes(fo);
    bekotes();
    guarded([this] { FormCreate(); });
}

void Tnav_export::datum_szakasz(QBoxLayout *fo)
{
    // Range of issue dates.
    fo->addWidget(felirat(QStringLiteral("Exportálás megadott időintervallum alapján"), this, true));
    auto *g1 = new QGridLayout;
    g1->addWidget(felirat(QStringLiteral("Kezdő dátum"), this, true), 0, 0);
    g1->addWidget(felirat(QStringLiteral("Záró dátuma"), this, true), 0, 1);
    g1->addWidget(felirat(QStringLiteral("Hónapok"), this), 0, 2);
    edk_datum = szerkeszto(QStringLiteral("edk_datum"), this);
    edv_datum = szerkeszto(QStringLiteral("edv_datum"), this);
    honapok = new QComboBox(this);
    honapok->setObjectName(QStringLiteral("honapok"));
    honapok->setPlaceholderText(QStringLiteral("Válassza ki a tárgyhónapot"));
    // The list has thirteen entries: the twelve months at indexes 0 to 11 and an empty last one,
    // which honapokChange treats as no month.
    honapok->addItems({QStringLiteral("01 Január"), QStringLiteral("02 Február"), QStringLiteral("03 Március"),
                       QStringLiteral("04 Április "), QStringLiteral("05 Május"), QStringLiteral("06 Junius"),
                       QStringLiteral("07 Julius"), QStringLiteral("08 Augusztus"), QStringLiteral("09 Szeptember"),
                       QStringLiteral("10 Oktober"), QStringLiteral("11 November"), QStringLiteral("12 December"),
                       QString()});
    // With no current item the placeholder text shows, so picking any month, even the first,
    // counts as an activation.
    honapok->setCurrentIndex(-1);
    Btn_datum = new QPushButton(QStringLiteral("Adatfeladás elkészitése"), this);
    Btn_datum->setObjectName(QStringLiteral("Btn_datum"));
    g1->addWidget(edk_datum, 1, 0);
    g1->addWidget(edv_datum, 1, 1);
    g1->addWidget(honapok, 1, 2);
    g1->addWidget(Btn_datum, 1, 3);
    fo->addLayout(g1);
}

void Tnav_export::sorszam_szakasz(QBoxLayout *fo)
{
    // Range of invoice numbers.
    fo->addWidget(felirat(QStringLiteral("Exportálás megadott számlaszám tartomány alapján"), this, true));
    auto *g2 = new QGridLayout;
    g2->addWidget(felirat(QStringLiteral("Kezdő számlaszám"), this), 0, 0);
    g2->addWidget(felirat(QStringLiteral("Záró számlaszám"), this), 0, 1);
    edk_sorszam = szerkeszto(QStringLiteral("edk_sorszam"), this);
    edv_sorszam = szerkeszto(QStringLiteral("edv_sorszam"), this);
    // These are fixed starting texts; in Sorszam mode futtatas passes whatever these edits hold as
    // the range bounds.
    edk_sorszam->setText(QStringLiteral("2016-00001"));
    edv_sorszam->setText(QStringLiteral("2016-00010"));
    Btn_sorszam = new QPushButton(QStringLiteral("Adatfeladás elkészitése"), this);
    Btn_sorszam->setObjectName(QStringLiteral("Btn_sorszam"));
    g2->addWidget(edk_sorszam, 1, 0);
    g2->addWidget(edv_sorszam, 1, 1);
    g2->addWidget(Btn_sorszam, 1, 3);
    g2->setColumnStretch(2, 1);
    fo->addLayout(g2);
}

void Tnav_export::fajl_szakasz(QBoxLayout *fo)
{
    // Type, folder and file.
    fo->addWidget(felirat(QStringLiteral("Paraméterek beállitása"), this, true));
    fo->addWidget(felirat(QStringLiteral("Számla tipusa  (belfőldi,devizás)"), this));
    c_szamlatipus = new QComboBox(this);
    c_szamlatipus->setObjectName(QStringLiteral("c_szamlatipus"));
    // The box is editable with NoInsert, so typed text is never added to the list, but
    // c_szamlatipusExit still reads it through currentText.
    c_szamlatipus->setEditable(true);
    c_szamlatipus->setInsertPolicy(QComboBox::NoInsert);
    c_szamlatipus->addItems({QStringLiteral("/BSZ Belföldi számla"), QStringLiteral("/DEV Devizás számla")});
    c_szamlatipus->setCurrentIndex(0);
    fo->addWidget(c_szamlatipus);
    fo->addWidget(felirat(QStringLiteral("Az elkészített export fájl tárolási helyének keresése elkészítése (célkönyvtár)"), this));
    auto *sor = new QHBoxLayout;
    DirectoryEdit1 = szerkeszto(QStringLiteral("DirectoryEdit1"), this);
    DirectoryEdit1Gomb = new QToolButton(this);
    DirectoryEdit1Gomb->setObjectName(QStringLiteral("DirectoryEdit1Gomb"));
    DirectoryEdit1Gomb->setText(QStringLiteral("…"));
    sor->addWidget(DirectoryEdit1);
    sor->addWidget(DirectoryEdit1Gomb);
    fo->addLayout(sor);
    fo->addWidget(felirat(QStringLiteral("Az elkészített export fájl tárolási helye"), this));
    ed_export_helye = szerkeszto(QStringLiteral("ed_export_helye"), this);
    fo->addWidget(ed_export_helye);
    fo->addWidget(felirat(QStringLiteral("Az elkészített export fájl neve "), this));
    Ed_xml_helye = szerkeszto(QStringLiteral("Ed_xml_helye"), this);
    Ed_xml_helye->setText(QStringLiteral("nav_export_BSZ.xml"));
    fo->addWidget(Ed_xml_helye);
}

void Tnav_export::haladas_es_kilepes(QBoxLayout *fo)
{
    // Progress.
    fo->addWidget(felirat(QStringLiteral("Feldolgozás folyamatának készültsége %-ban kifejezve."), this));
    auto *psor = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    psor->addWidget(felirat(QStringLiteral("0 %"), this));
    psor->addWidget(ProgressBar1, 1);
    psor->addWidget(felirat(QStringLiteral("100%"), this));
    fo->addLayout(psor);

    btn_vege = new QPushButton(QStringLiteral("Kilépés"), this);
    btn_vege->setObjectName(QStringLiteral("btn_vege"));
    auto *vsor = new QHBoxLayout;
    vsor->addStretch(1);
    vsor->addWidget(btn_vege);
    fo->addLayout(vsor);
}

void Tnav_export::bekotes()
{
    // activated fires only on a user choice, not on the setCurrentIndex(-1) in datum_szakasz.
    connect(honapok, &QComboBox::activated, this, [this] { guarded([this] { honapokChange(); }); });
    // The type is read when focus leaves the box, not on each change, so typing in the editable
    // box does not switch tables key by key.
    new Elhagyas(c_szamlatipus, [this] { c_szamlatipusExit(); });
    // A cancelled folder dialog returns an empty string and leaves the text as it is.
    // DirectoryEdit1Click runs either way, so the shown path and the created folder always follow
    // the edit's text.
    onClick(DirectoryEdit1Gomb, [this] {
        const QString d = Seam::directory(QString(), DirectoryEdit1->text());
        if (!d.isEmpty())
            DirectoryEdit1->setText(d);
        DirectoryEdit1Click();
    });
    onKeyPress(DirectoryEdit1, [this](QKeyEvent *e) {
        // Return and Enter are consumed here; every other key goes on to the edit.
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        DirectoryEdit1KeyPress();
        return true;
    });
    onClick(Btn_datum, [this] { Btn_datumClick(); });
    onClick(Btn_sorszam, [this] { Btn_sorszamClick(); });
    onClick(btn_vege, [this] { btn_vegeClick(); });
}

void Tnav_export::megnyitas(const Beallitasok &beallitasok, QWidget *parent)
{
    // The form lives on the stack: showModal returns when the form closes, and the object is
    // destroyed at the end of this call.
    Tnav_export f(beallitasok, parent);
    Seam::showModal(&f);
}

void Tnav_export::FormCreate()
{
    const Beallitasok &r = beallitasok;
    edk_datum->setText(r.aktev + QStringLiteral(".01.01"));
    edv_datum->setText(r.aktev + QStringLiteral(".12.31"));
    setFontSize(r.betumeret);
    kisadozo = r.kisadozo;
    vallalkozo = r.vallalkozo;
    // The export date is fixed once, when the form is made, so every run of this form passes the
    // same value.
    exportDatum = Formats::dateToStr(Seam::today());
    tipus = QStringLiteral("BSZ");
    navexport::tablak(tipus, &tablak);
    DirectoryEdit1->setText(QStringLiteral("nav_export"));
    // This is the same folder-plus-trailing-slash format that DirectoryEdit1Click and
    // DirectoryEdit1KeyPress produce, since futtatas appends the file name to this text directly.
    ed_export_helye->setText(QStringLiteral("nav_export/"));
}

void Tnav_export::honapokChange()
{
    // Index -1 (nothing picked) gives 0 and the empty thirteenth entry gives 13; both fall outside
    // 1 to 12.
    const int m = honapok->currentIndex() + 1;
    // The empty last entry chooses no month: the dates stay as they are.
    if (m < 1 || m > 12)
        return;
    const QString ev = beallitasok.aktev;
    edk_datum->setText(QStringLiteral("%1.%2.01").arg(ev).arg(m, 2, 10, QLatin1Char('0')));
    // For month 12 the next month would be 13, so the year's last day is written directly.
    // Otherwise the day before the first of the next month is used; for example, m=2 gives the day
    // before "<year>.03.01", which also covers leap years.
    const QDate utolso = m == 12 ? Formats::strToDate(ev + QStringLiteral(".12.31"))
                                 : Formats::strToDate(QStringLiteral("%1.%2.01").arg(ev).arg(m + 1, 2, 10, QLatin1Char('0'))).addDays(-1);
    edv_datum->setText(Formats::dateToStr(utolso));
}

void Tnav_export::c_szamlatipusExit()
{
    // During a run the box loses focus when futasAlatt disables the controls; fut is set first
    // there, so this returns.
    if (fut)
        return;
    // Takes the three characters after the leading slash, so "/DEV Devizás számla" gives "DEV".
    // Typed text is cut at the same positions.
    tipus = c_szamlatipus->currentText().mid(1, 3);
    Ed_xml_helye->setText(QStringLiteral("nav_export_") + tipus + QStringLiteral(".xml"));
    // QDir::mkdir makes only the last level of the path, relative to the working directory, and
    // its result is not checked.
    QDir().mkdir(ed_export_helye->text());
    navexport::Tablak t;
    if (navexport::tablak(tipus, &t)) {
        // tablak is replaced before the tables are checked, so a thrown error still leaves the new
        // type's tables in place.
        tablak = t;
        // A type whose tables the database lacks is reported now; a run
        // would fail the same way.
        Connection *c = adatkapcsolat();
        // Without a connection the check is skipped. An invalid value from scalar means the name
        // is not in sqlite_master.
        for (const QString &nev : {t.fej, t.tetel})
            if (c && !c->scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {nev}).isValid())
                throw DatabaseError(QStringLiteral("A(z) „%1” tábla nem található az adatbázisban.").arg(nev));
    }
}

void Tnav_export::DirectoryEdit1Click()
{
    // The trailing slash is needed because futtatas appends the file name to this text without a
    // separator.
    ed_export_helye->setText(DirectoryEdit1->text() + QLatin1Char('/'));
    QDir().mkdir(ed_export_helye->text());
}

// Does the same as DirectoryEdit1Click but does not create the folder; futtatas creates it before
// writing.
void Tnav_export::DirectoryEdit1KeyPress() { ed_export_helye->setText(DirectoryEdit1->text() + QLatin1Char('/')); }

void Tnav_export::Btn_datumClick() { futtatas(navexport::Mod::Datum); }

void Tnav_export::Btn_sorszamClick() { futtatas(navexport::Mod::Sorszam); }

void Tnav_export::btn_vegeClick() { Close(); }

void Tnav_export::closeEvent(QCloseEvent *e)
{
    if (fut) {
        // Ignoring the event keeps the form open until fut is cleared.
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}

void Tnav_export::futasAlatt(bool on)
{
    // Set first: the type box that loses the focus must see the run.
    fut = on;
    // m_elotte is passed by reference, so the widget that had the focus before the run can be kept
    // across it.
    exportform::futasAlatt(this, on, m_elotte, {Btn_datum, Btn_sorszam, c_szamlatipus, btn_vege});
}

void Tnav_export::futtatas(navexport::Mod m)
{
    // Progress callbacks call processEvents, so a second click can arrive during a run; fut turns
    // it into a no-op.
    if (fut)
        return;
    // The folder is made before the run, so the writer finds it even when the path was typed and
    // never chosen through the dialog.
    QDir().mkdir(ed_export_helye->text());
    mod = m;
    navexport::Parameterek p;
    p.tipus = tipus;
    p.tablak = tablak;
    p.mod = m;
    p.kezdo = m == navexport::Mod::Datum ? edk_datum->text() : edk_sorszam->text();
    p.zaro = m == navexport::Mod::Datum ? edv_datum->text() : edv_sorszam->text();
    // The folder text and the file name are joined directly, which relies on the trailing slash.
    p.utvonal = ed_export_helye->text() + Ed_xml_helye->text();
    p.exportDatum = exportDatum;
    p.kisadozo = kisadozo;
    p.vallalkozo = vallalkozo;
    p.nyilv_szam = beallitasok.nyilv_szam;
    p.sema = Paths::programFolder() + QLatin1Char('/') + navexport::kSemaFajl;

    Connection *c = adatkapcsolat();
    // This is thrown before futasAlatt(true), so none of the run state needs undoing.
    if (!c)
        throw DatabaseError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    navexport::Eredmeny e;
    futasAlatt(true);
    try {
        e = navexport::futtatas(*c, p, [this](int szazalek) {
            ProgressBar1->setValue(szazalek);
            Seam::processEvents();
        });
    } catch (...) {
        futasAlatt(false);
        ProgressBar1->setValue(0);
        throw;
    }
    futasAlatt(false);
    // Only number range mode reports an empty result separately; the summary message after it is
    // shown in both modes.
    if (m == navexport::Mod::Sorszam && e.darab == 0)
        Seam::message(QStringLiteral("Nincs egyetlen számla sem ami megfelene a paramétereknek"));
    const QString hibak = navexport::hibaUzenet(e);
    // An empty text from hibaUzenet counts as success.
    Seam::message(hibak.isEmpty() ? QStringLiteral("Az export file elkészült.") : hibak);
    ProgressBar1->setValue(0);
}
