/*
 * Provides a period-selection dialog. A year box and month or quarter picks fill the start and end
 * date fields, which can also be typed or picked from a calendar. An optional customer can be
 * chosen, plus a payment-method box. The `idoszakok` helpers turn a four-digit year (and month or
 * quarter) into the first and last day as formatted text. The single dialog lives in the global
 * `datumtolig`. `datumtolig_bekerese` enables the customer button, shows the dialog modally,
 * disables the button again, and returns the typed start, end and customer texts.
 * `datumtolig_allasa` reads the same texts without showing anything.
 */
#include "udatumtolig.h"

#include "formats.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "listasegito.h"
#include "datasetbase.h"
#include "valasztok.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

// While this is null, `datumtolig_bekerese` and `datumtolig_allasa` return an empty `Idoszak`.
Tdatumtolig *datumtolig = nullptr;

namespace {


// A year the periods can be built from: four digits.
bool jo_ev(const QString &ev, int *szam)
{
    // Exactly four digits are required, so "24" and "02024" are refused. "0000" passes the pattern
    // but is rejected by `y < 1`.
    static const QRegularExpression negy(QStringLiteral("^\\d{4}$"));
    if (!negy.match(ev).hasMatch())
        return false;
    const int y = ev.toInt();
    if (!QDate(y, 1, 1).isValid() || y < 1)
        return false;
    *szam = y;
    return true;
}

// Returns an invalid `QDate` for text that `Formats::tryStrToDate` cannot read, including empty
// text.
QDate datum(const QString &szoveg)
{
    QDate d;
    if (!Formats::tryStrToDate(szoveg, &d))
        return QDate();
    return d;
}

// Focus that comes back from a drop-down list or another window is no
// entering or leaving of the year box.
bool valodi_fokusz(Qt::FocusReason ok)
{
    // Other focus reasons, such as Tab or a mouse click, count as real entering or leaving.
    return ok != Qt::PopupFocusReason && ok != Qt::ActiveWindowFocusReason;
}
}

QDate Idoszak::tolDatum() const { return datum(tol); }
QDate Idoszak::igDatum() const { return datum(ig); }

namespace idoszakok {
// Example: "2024" gives 1 January 2024 and 31 December 2024, formatted with `Formats::dateToStr`.
bool ev(const QString &ev, QString *tol, QString *ig)
{
    int y = 0;
    if (!jo_ev(ev, &y))
        return false;
    *tol = Formats::dateToStr(QDate(y, 1, 1));
    *ig = Formats::dateToStr(QDate(y, 12, 31));
    return true;
}

bool honap(const QString &ev, int honap, QString *tol, QString *ig)
{
    int y = 0;
    if (honap < 1 || honap > 12 || !jo_ev(ev, &y))
        return false;
    // The last day is the first of the next month minus one day. February 2024 therefore ends on
    // the 29th.
    const QDate elso(y, honap, 1);
    *tol = Formats::dateToStr(elso);
    *ig = Formats::dateToStr(elso.addMonths(1).addDays(-1));
    return true;
}

bool negyedev(const QString &ev, int negyedev, QString *tol, QString *ig)
{
    int y = 0;
    if (negyedev < 1 || negyedev > 4 || !jo_ev(ev, &y))
        return false;
    // The quarter's first month is 3·(q−1)+1. Quarter 3 starts on 1 July and ends three months
    // later minus a day, on 30 September.
    const QDate elso(y, 3 * (negyedev - 1) + 1, 1);
    *tol = Formats::dateToStr(elso);
    *ig = Formats::dateToStr(elso.addMonths(3).addDays(-1));
    return true;
}
}

// ---------------------------------------------------------------- DatumMezo

DatumMezo::DatumMezo(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    edit = new QLineEdit(this);
    // Ten characters is the limit, the length of a full date text.
    edit->setMaxLength(10);
    edit->setFixedWidth(100);
    naptar = new QToolButton(this);
    naptar->setText(QStringLiteral("..."));
    // The calendar button takes no focus, so Tab goes straight from one date edit to the next.
    naptar->setFocusPolicy(Qt::NoFocus);
    l->addWidget(edit);
    l->addWidget(naptar);
    l->addStretch();
    setFocusProxy(edit);
    QObject::connect(naptar, &QToolButton::clicked, this, [this] {
        guarded([this] {
            // The calendar opens on the typed date, or on today when the text is no date. Only an
            // accepted, valid pick replaces the text.
            QDate d = date();
            if (!d.isValid())
                d = Seam::today();
            bool elfogadva = false;
            const QDate uj = Seam::chooseDate(d, &elfogadva);
            if (elfogadva && uj.isValid())
                setText(Formats::dateToStr(uj));
        });
    });
}

QString DatumMezo::text() const { return edit->text(); }
void DatumMezo::setText(const QString &text) { edit->setText(text); }
QDate DatumMezo::date() const { return datum(text()); }

// ------------------------------------------------------------------ dialog

Tdatumtolig::Tdatumtolig(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("datumtolig"));
    setWindowTitle(QStringLiteral("Állítsa be a lekérdezés kezdõ és záró dátumát"));

    // The boxes are editable. `NoInsert` keeps typed text out of the list. Each box starts with no
    // entry selected (index −1) and shows the given text.
    auto combo = [this](const QStringList &elemek, const QString &szoveg) {
        auto *c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(elemek);
        c->setCurrentIndex(-1);
        c->setEditText(szoveg);
        return c;
    };
    QStringList evek;
    // The list offers 1998–2025, but any other four-digit year typed into the box is accepted too.
    for (int y = 1998; y <= 2025; ++y)
        evek << QString::number(y);
    ev = combo(evek, QStringLiteral("ev"));
    // The 13th, empty entry has index 12, so `honapokChange` computes 13 and ignores it.
    honapok = combo({QStringLiteral("01 Január"), QStringLiteral("02 Február"), QStringLiteral("03 Március"),
                     QStringLiteral("04 Április "), QStringLiteral("05 Május"), QStringLiteral("06 Június"),
                     QStringLiteral("07 Július"), QStringLiteral("08 Augusztus"), QStringLiteral("09 Szeptember"),
                     QStringLiteral("10 Október"), QStringLiteral("11 November"), QStringLiteral("12 December"),
                     QString()},
                    QStringLiteral("honapok"));
    negyedev = combo({QStringLiteral("I.   Január     - Március"), QStringLiteral("II.  Április      - Június"),
                      QStringLiteral("III. Július       - Szeptember"), QStringLiteral("IV. Október  - December")},
                     QStringLiteral("negyedev"));
    fizmod = combo({QStringLiteral("Nem érdekes"), QStringLiteral("Készpénz"), QStringLiteral("Átutalás"),
                    QStringLiteral("FAH"), QStringLiteral("Bankkártya"), QStringLiteral("Utánvétel")},
                   QString());
    fizmod->setCurrentIndex(0);
    Datumig = new DatumMezo(this);
    Datumtol = new DatumMezo(this);

    BitBtn2 = new QPushButton(QStringLiteral("Mégse"), this);
    BitBtn2->setStyleSheet(QStringLiteral("QPushButton { color: #b00000; }"));
    BitBtn3 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn3->setStyleSheet(QStringLiteral("QPushButton { color: #006400; }"));
    BitBtn_bank = new QPushButton(QStringLiteral("Bankszámlaszám ->"), this);
    Ed_bank = new QLineEdit(this);
    BitBtn_avkod = new QPushButton(QStringLiteral("Ügyfél sorszáma és megnevezése ->"), this);
    Ed_avkod = new QLineEdit(this);
    BitBtn_cikknev = new QPushButton(QStringLiteral("Termék sorszáma és megnevezése ->"), this);
    Ed_cikkszamnev = new QLineEdit(this);
    // These controls start disabled. Only `BitBtn_avkod` is ever enabled, and only while
    // `datumtolig_bekerese` shows the dialog.
    for (QWidget *w : {static_cast<QWidget *>(BitBtn_bank), static_cast<QWidget *>(Ed_bank),
                       static_cast<QWidget *>(BitBtn_avkod), static_cast<QWidget *>(Ed_avkod),
                       static_cast<QWidget *>(BitBtn_cikknev), static_cast<QWidget *>(Ed_cikkszamnev)})
        w->setEnabled(false);
    for (QLineEdit *e : {Ed_bank, Ed_avkod, Ed_cikkszamnev})
        e->setMinimumWidth(300);

    // The layout and the wiring both use the widgets created above, so they must come after them.
    elrendezes();
    bekotes();

    guarded([this] { FormCreate(); });
}

void Tdatumtolig::elrendezes()
{
    // Each label is the buddy of its control, so the label's mnemonic moves focus to that control.
    auto *g = new QGridLayout(this);
    int sor = 0;
    auto cimke = [&](const QString &szoveg, QWidget *w) {
        auto *l = new QLabel(szoveg, this);
        l->setBuddy(w);
        g->addWidget(l, sor, 0);
        g->addWidget(w, sor, 1);
        ++sor;
    };
    cimke(QStringLiteral("Év"), ev);
    cimke(QStringLiteral("Hónapok"), honapok);
    cimke(QStringLiteral("Negyedév "), negyedev);
    cimke(QStringLiteral("Fizetés módja : "), fizmod);
    cimke(QStringLiteral("Kezdõ dátum: "), Datumtol);
    cimke(QStringLiteral("Záró dátum : "), Datumig);
    g->addWidget(BitBtn_avkod, sor, 0);
    g->addWidget(Ed_avkod, sor++, 1);
    g->addWidget(BitBtn_cikknev, sor, 0);
    g->addWidget(Ed_cikkszamnev, sor++, 1);
    g->addWidget(BitBtn_bank, sor, 0);
    g->addWidget(Ed_bank, sor++, 1);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(BitBtn2);
    gombok->addWidget(BitBtn3);
    g->addLayout(gombok, sor, 0, 1, 2);
}

void Tdatumtolig::bekotes()
{
    setTabOrder(ev, honapok);
    setTabOrder(honapok, negyedev);
    setTabOrder(negyedev, fizmod);
    setTabOrder(fizmod, Datumig->edit);
    // The tab order visits the end date before the start date.
    setTabOrder(Datumig->edit, Datumtol->edit);
    setTabOrder(Datumtol->edit, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn_bank);
    setTabOrder(BitBtn_bank, Ed_bank);
    setTabOrder(Ed_bank, BitBtn_avkod);
    setTabOrder(BitBtn_avkod, Ed_avkod);
    setTabOrder(Ed_avkod, BitBtn_cikknev);
    setTabOrder(BitBtn_cikknev, Ed_cikkszamnev);

    // This fires on every edit of the year text. Only a complete four-digit year changes the
    // dates; partial input is ignored silently.
    connect(ev, &QComboBox::currentTextChanged, this, [this] { guarded([this] { evChange(); }); });
    // Every pick counts, also of the entry the box already shows: the year
    // may have changed since, and the dates with it.
    connect(honapok, &QComboBox::activated, this, [this] { guarded([this] { honapokChange(); }); });
    connect(negyedev, &QComboBox::activated, this, [this] { guarded([this] { negyedevChange(); }); });
    // The dialog watches the year box's focus events in order to run `evEnter` and `evExit`.
    ev->installEventFilter(this);
    onClick(BitBtn_avkod, [this] { BitBtn_avkodClick(); });
    onClick(BitBtn_cikknev, [this] { BitBtn_avkodClick(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
}

bool Tdatumtolig::eventFilter(QObject *watched, QEvent *e)
{
    // Focus returning from the drop-down list or from another window is ignored. Otherwise opening
    // the list would reset the year.
    if (watched == ev && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        && valodi_fokusz(static_cast<QFocusEvent *>(e)->reason())) {
        if (e->type() == QEvent::FocusIn)
            guarded([this] { evEnter(); });
        else
            guarded([this] { evExit(); });
    }
    // The event always goes on to the base class; this filter never takes it.
    return Form::eventFilter(watched, e);
}

void Tdatumtolig::FormCreate()
{
    const int meret = listak::beallitasok().betumeret;
    // A missing or non-positive setting falls back to size 9.
    setFontSize(meret > 0 ? meret : 9);
}

void Tdatumtolig::egesz_ev()
{
    const QString most = QString::number(Seam::today().year());
    {
        // Signals are blocked so that setting the year does not also fire `evChange` through
        // `currentTextChanged`; the dates are set once, just below.
        const QSignalBlocker b(ev);
        ev->setEditText(most);
    }
    QString tol, ig;
    if (idoszakok::ev(most, &tol, &ig))
        idoszak_beallitasa(tol, ig);
}

void Tdatumtolig::idoszak_beallitasa(const QString &tol, const QString &ig)
{
    Datumtol->setText(tol);
    Datumig->setText(ig);
}

void Tdatumtolig::FormActivate()
{
    // The reset runs only on the first activation after a showing. Later activations, for example
    // returning from the calendar or the customer picker, keep the user's choices.
    if (!m_uj_megjelenes)
        return;
    m_uj_megjelenes = false;
    egesz_ev();
}

void Tdatumtolig::FormClose() { m_uj_megjelenes = true; }

void Tdatumtolig::hideEvent(QHideEvent *e)
{
    // Hiding the dialog, not only closing it, arms the reset for the next showing.
    m_uj_megjelenes = true;
    Form::hideEvent(e);
}

// Really entering the year box always resets it to the current year's whole period.
void Tdatumtolig::evEnter() { egesz_ev(); }

void Tdatumtolig::evChange()
{
    QString tol, ig;
    if (idoszakok::ev(ev->currentText(), &tol, &ig))
        idoszak_beallitasa(tol, ig);
}

// On leaving, whatever year was typed is applied again, in case later month or quarter picks
// changed the dates.
void Tdatumtolig::evExit() { evChange(); }

namespace {
// The `%1` placeholder receives the year text exactly as typed.
const QString kRosszEv = QStringLiteral("Az év (%1) nem négy számjegy: az időszak nem változott.");
}

void Tdatumtolig::honapokChange()
{
    // No selection (−1) gives 0 and the empty entry gives 13; both leave the dates untouched.
    const int m = honapok->currentIndex() + 1;
    if (m < 1 || m > 12)
        return;   // the empty entry, or a text that is no entry
    QString tol, ig;
    // An invalid year shows a message and leaves both dates as they were.
    if (!idoszakok::honap(ev->currentText(), m, &tol, &ig)) {
        Seam::message(kRosszEv.arg(ev->currentText()));
        return;
    }
    idoszak_beallitasa(tol, ig);
}

void Tdatumtolig::negyedevChange()
{
    const int q = negyedev->currentIndex() + 1;
    if (q < 1 || q > 4)
        return;
    QString tol, ig;
    if (!idoszakok::negyedev(ev->currentText(), q, &tol, &ig)) {
        // The same year check and message as for months.
        Seam::message(kRosszEv.arg(ev->currentText()));
        return;
    }
    idoszak_beallitasa(tol, ig);
}

void Tdatumtolig::BitBtn_avkodClick()
{
    // Without a customer picker nothing happens and `Ed_avkod` keeps its text.
    Valaszto *u = valasztok().ugyfel();
    if (!u)
        return;
    // As the invoice editor does: a pick with a cancel button, so that a
    // cancelled pick is one; the buttons look as before afterwards.
    if (!u->valaszt(Valaszto::Gombok::Visszaallitott))
        return;
    // An inactive or empty result set after an accepted pick also leaves the field unchanged.
    DatasetBase &v = u->sor();
    if (!v.active() || v.isEmpty())
        return;
    // The field holds the code and the first name line separated by a space.
    Ed_avkod->setText(v.fieldByName(ugyfel_oszlop::KOD).asString() + QLatin1Char(' ')
                      + v.fieldByName(ugyfel_oszlop::NEV1).asString());
}

void Tdatumtolig::BitBtn3Click() { Close(); }

void Tdatumtolig::BitBtn2Click() { Close(); }

Idoszak Tdatumtolig::idoszak() const
{
    // The result is the raw texts. Callers parse them with `tolDatum`/`igDatum`, which give an
    // invalid date for bad text.
    return {Datumtol->text(), Datumig->text(), Ed_avkod->text()};
}

Idoszak datumtolig_bekerese()
{
    if (!datumtolig)
        return {};
    datumtolig->BitBtn_avkod->setEnabled(true);
    {
        // The scope guard disables the button again even if the modal showing throws. It re-checks
        // the global because `datumtolig` may have been cleared meanwhile.
        auto tilt = qScopeGuard([] {
            if (datumtolig)
                datumtolig->BitBtn_avkod->setEnabled(false);
        });
        Seam::showModal(datumtolig);
    }
    // The fields are read however the dialog was closed.
    return datumtolig->idoszak();
}

Idoszak datumtolig_allasa()
{
    // Reads the dialog's current fields without showing it.
    return datumtolig ? datumtolig->idoszak() : Idoszak{};
}
