#include "ubongeszo.h"

#include "adatkapcsolat.h"
#include "errors.h"
#include "pictures.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "foablak.h"
#include "urendszeradatok.h"

#include <QCloseEvent>
#include <QScopeGuard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

const QString kMegszakitva = QStringLiteral("xxx");
const QString Tbongeszo::kNemMentheto = QStringLiteral(
    "Semmi sem veszett el: az ablak nyitva marad a beírt adatokkal. Ha a hiba okát elhárította, lépjen ki újra.");

bool Tbongeszo::valasztott() const { return betuk->text() != kMegszakitva; }

namespace {
// Upper-cases the letters a-z only; accented letters keep their case.
QString nagybetus(const QString &szoveg)
{
    QString s = szoveg;
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}
}

Tbongeszo::Tbongeszo(const QString &tabla, const QString &kodMezo, const QString &nevMezo, QWidget *parent)
    : Form(parent), m_kodMezo(kodMezo), m_nevMezo(nevMezo)
{
    Table1 = new Dataset(adatkapcsolat(), tabla, this);
    Datasource1 = new DataSource(Table1, this);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(Datasource1);
    DBGrid1->onKeyDown = [this](QKeyEvent *e) {
        // Shifted or controlled Enter/Insert/Delete are not the browser keys.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
            return false;
        const int key = e->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An Enter held down (the one that searched in the search box
            // or opened this picker, repeating in the grid) is no choice.
            if (isKeyRepeat(e))
                return true;
        } else if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                   || key == Qt::Key_Home || key == Qt::Key_End) {
            m_talalatNelkul = false;
        }
        return DBGrid1KeyDown(key);
    };
    DBGrid1->onCellClick = [this](int) { m_talalatNelkul = false; };
    DBGrid1->onKeyPress = [this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        gepelt_kereses(e->text());
        return true;
    };

    DBMemo1 = new DbMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(Datasource1, torzs_oszlop::INFORMACIO);

    betuk = new QLineEdit(this);
    betuk->setObjectName(QStringLiteral("betuk"));
    // The box changes at every key typed in the grid: a code or the start
    // of a name needs no ligatures or kerning, and laid out without shaping
    // a key costs half. Only the strategy is set; size and family follow
    // the window.
    QFont egyszeru;
    egyszeru.setStyleStrategy(QFont::PreferNoShaping);
    betuk->setFont(egyszeru);
    betukLabel = new QLabel(QStringLiteral("Keresés "), this);
    betukLabel->setBuddy(betuk);
    // Edited in the box, the text is the user's own: keys typed in the grid
    // then go on from it.
    connect(betuk, &QLineEdit::textEdited, this, [this] { m_kezdoSzoveg = false; });
}

// ------------------------------------------------------------ type-ahead

void Tbongeszo::gepelt_kereses(const QString &karakter)
{
    betuk->setText(kereses_eleje() + karakter);
    kereses_betukre();
}

QString Tbongeszo::kereses_eleje()
{
    // What the box held when the showing began (a caller's code, an earlier
    // search, the mark of a cancelled pick) was not typed now: the first key
    // starts the search afresh, and every key typed counts.
    const bool uj = m_kezdoSzoveg || betuk->text() == kMegszakitva;
    m_kezdoSzoveg = false;
    return uj ? QString() : betuk->text();
}

bool Tbongeszo::elotag_egyezik(const QString &mezo, const QByteArray &keresett) const
{
    // The locate is case-insensitive and partial; only an exact,
    // case-sensitive start of the text counts as found.
    const QByteArray ertek = Table1->fieldByName(mezo).asString().toUtf8();
    return ertek.startsWith(keresett);
}

void Tbongeszo::kereses_betukre(int kodHatar, int nevHatar)
{
    const QString szoveg = betuk->text();
    const QByteArray bajtok = szoveg.toUtf8();
    const int hossz = int(bajtok.size());

    // With an order in `rendezes` the table takes it at once and a locate
    // in the other order runs without the grid switching to it, since that
    // order comes back at the end anyway. Without one each step orders the
    // table by the column it searches, and the order stays.
    const QString vegso = rendezes == 1 ? m_kodMezo : rendezes == 2 ? m_nevMezo : QString();
    if (!vegso.isEmpty())
        Table1->setOrder(vegso);
    auto keres = [&](const QString &mezo, int hatar) {
        if (vegso.isEmpty())
            Table1->setOrder(mezo);
        if (hossz > hatar)
            return false;
        return vegso.isEmpty() || mezo == vegso
                   ? Table1->locate(mezo, szoveg, rendszeradatok.keresesi_mod)
                   : Table1->locateInOrder(mezo, mezo, szoveg, rendszeradatok.keresesi_mod);
    };
    // A locate that finds a row moves there even when the exact start
    // test then rejects it.
    bool talalt = keres(m_kodMezo, kodHatar) && elotag_egyezik(m_kodMezo, bajtok);
    if (!talalt)
        talalt = keres(m_nevMezo, nevHatar) && elotag_egyezik(m_nevMezo, bajtok);
    m_talalatNelkul = !talalt;
    if (!talalt) {
        betuk->clear();
        betuk->repaint();
        if (Foablak *ablak = foablak())
            ablak->hang(QStringLiteral("nincs"));
    }
    rendezes_visszaallitasa();
}

void Tbongeszo::rendezes_visszaallitasa()
{
    if (rendezes == 1)
        Table1->setOrder(m_kodMezo);
    else if (rendezes == 2)
        Table1->setOrder(m_nevMezo);
}

// ------------------------------------------------------------ leave/cancel

void Tbongeszo::kilepes()
{
    // An "xxx" left by an earlier cancel must not turn this pick into one.
    if (betuk->text() == kMegszakitva)
        betuk->clear();
    if (!fuggo_sor_lezarasa())
        return;
    Close();
}

void Tbongeszo::megse()
{
    if (!fuggo_sor_lezarasa())
        return;
    betuk->setText(kMegszakitva);
    Close();
}

bool Tbongeszo::DBGrid1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A code that is not there picks nothing: the row under the cursor
        // is only where the failed search left it.
        if (!m_talalatNelkul)
            kilepes();
        return true;
    case Qt::Key_Escape:
        megse();
        return true;
    case Qt::Key_Insert:
        uj_sor();
        return true;
    case Qt::Key_Delete:
        sor_torles_gomb();
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------ order

void Tbongeszo::sorszamClick()
{
    Table1->setOrder(m_kodMezo);
    rendezes = 1;
}

void Tbongeszo::vevonevClick()
{
    Table1->setOrder(m_nevMezo);
    rendezes = 2;
}

QGroupBox *Tbongeszo::rendezes_epitese()
{
    auto *doboz = new QGroupBox(QStringLiteral("Rendezettség"), this);
    sorszam = new QRadioButton(QStringLiteral("Sorszám"), doboz);
    sorszam->setObjectName(QStringLiteral("sorszam"));
    vevonev = new QRadioButton(QStringLiteral("Név"), doboz);
    vevonev->setObjectName(QStringLiteral("vevonev"));
    sorszam->setChecked(true);
    auto *l = new QHBoxLayout(doboz);
    l->addWidget(sorszam);
    l->addWidget(vevonev);
    onClick(sorszam, [this] { sorszamClick(); });
    onClick(vevonev, [this] { vevonevClick(); });
    return doboz;
}

// ----------------------------------------------------------------- filter

QWidget *Tbongeszo::szuro_epitese(const QString &felirat)
{
    auto *w = new QWidget(this);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *cimke = new QLabel(felirat, w);
    mszuro = new QLineEdit(w);
    mszuro->setObjectName(QStringLiteral("mszuro"));
    cimke->setBuddy(mszuro);
    msturomezonev = new QComboBox(w);
    msturomezonev->setObjectName(QStringLiteral("msturomezonev"));
    msturomezonev->setEditable(true);
    msturomezonev->setInsertPolicy(QComboBox::NoInsert);
    msturomezonev->addItems({QStringLiteral("Megnevezés"), QStringLiteral("Sorszám"), QStringLiteral("Információ")});
    msturomezonev->setCurrentIndex(0);
    l->addWidget(cimke);
    l->addWidget(mszuro, 1);
    l->addWidget(msturomezonev);
    onKeyPress(mszuro, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        mszuroKeyPress();
        return true;
    });
    Table1->setOnFilterRecord([this](DatasetBase &ds) { return Table1FilterRecord(ds); });
    Table1->setTextFilter([this] { return szuro_feltetele(); });
    return w;
}

void Tbongeszo::mszuroKeyPress()
{
    if (mszuro->text().isEmpty()) {
        Table1->setFiltered(false);
    } else {
        // Switching the filter on reads the table already; only a filter
        // that was on needs the refresh.
        if (!Table1->filtered()) {
            Table1->setFiltered(true);
        } else {
            try {
                Table1->refresh();
            } catch (...) {
                // The table then shows what the dataset holds.
            }
        }
        Table1->first();
    }
    DBGrid1->setFocus();
}

QString Tbongeszo::szuro_mezo(const QString &miben) const
{
    if (miben == QStringLiteral("Megnevezés") || miben == QStringLiteral("név"))
        return m_nevMezo;
    if (miben == QStringLiteral("Sorszám"))
        return torzs_oszlop::KOD;
    if (miben == QStringLiteral("Információ"))
        return torzs_oszlop::INFORMACIO;
    return {};
}

Dataset::TextFilter Tbongeszo::szuro_feltetele() const
{
    // The same rule as Table1FilterRecord, for SQLite to apply.
    Dataset::TextFilter f;
    f.usable = true;
    if (!mszuro || !msturomezonev) {
        f.all = true;
        return f;
    }
    const QString toredek = nagybetus(mszuro->text());
    const QString mezo = szuro_mezo(msturomezonev->currentText());
    if (toredek.isEmpty() || mezo.isEmpty()) {
        f.all = true;
        return f;
    }
    // A fragment UTF-8 cannot carry unchanged (a lone surrogate) is left to
    // the record filter.
    if (QString::fromUtf8(toredek.toUtf8()) != toredek) {
        f.usable = false;
        return f;
    }
    f.column = mezo;
    f.fragment = toredek;
    return f;
}

bool Tbongeszo::Table1FilterRecord(DatasetBase &ds)
{
    if (!mszuro || !msturomezonev)
        return true;
    // Worked out once per text and choice, not once per row.
    const QString szoveg = mszuro->text();
    const QString miben = msturomezonev->currentText();
    if (szoveg != m_szuroSzoveg || miben != m_szuroMiben || &ds != m_szuroDs) {
        m_szuroSzoveg = szoveg;
        m_szuroMiben = miben;
        m_szuroDs = &ds;
        m_szuroToredek = nagybetus(szoveg);
        const QString mezo = szuro_mezo(miben);
        m_szuroMezoNev = mezo;
        m_szuroMezo = mezo.isEmpty() ? -1 : ds.fieldIndex(mezo);
        m_szuroMindet = m_szuroToredek.isEmpty() || mezo.isEmpty();
    }
    if (m_szuroMindet)
        return true;
    if (m_szuroMezo < 0)
        return nagybetus(ds.fieldByName(m_szuroMezoNev).asString()).contains(m_szuroToredek);
    return nagybetus(ds.field(m_szuroMezo).asString()).contains(m_szuroToredek);
}

// ----------------------------------------------------------------- delete

void Tbongeszo::sor_torlese(const QString &kerdes)
{
    if (Table1->isEmpty())
        return;
    if (Seam::question(kerdes))
        Table1->del();
}

// ----------------------------------------------------------- conventions

void Tbongeszo::elore_beirt_kod_keresese()
{
    if (!betuk->text().isEmpty())
        Table1->locate(m_kodMezo, betuk->text(), rendszeradatok.keresesi_mod);
}

void Tbongeszo::FormClose()
{
    m_megjelenitve = false;
    m_elindult = false;
    m_talalatNelkul = false;
    // Every way out the user takes has saved the row already; a row the
    // program closes on and cannot save does not stay behind as if stored.
    if (Table1->editing() && !fuggo_sor_lezarasa())
        sor_elvetese();
}

void Tbongeszo::sor_elvetese()
{
    try {
        Table1->cancel();
    } catch (const std::exception &e) {
        // The change is gone all the same; only the row it stood on could
        // not be read back while another program holds the database, and
        // it shows again once the table is read.
        logErrorDetails(e);
    }
}

bool Tbongeszo::fuggo_sor_lezarasa(bool hibaUtana)
{
    // A new row waits for the navigator's Post or Cancel, as before.
    if (Table1->state() != DatasetBase::Edit)
        return true;
    if (!takeInTyping(this))
        return false;
    return sor_mentese(kNemMentheto, hibaUtana);
}

bool Tbongeszo::sor_mentese(const QString &teendo, bool hibaUtana)
{
    if (!Table1->editing())
        return true;
    try {
        Table1->post();
        return true;
    } catch (const std::exception &e) {
        // The row stays in the dataset as typed, still pending; the caller
        // keeps its window open on it.
        logErrorDetails(e);
        if (m_kivulrol) {
            m_kivulrolHiba = QStringLiteral("Az adatsor nem menthető: %1").arg(errorText(e));
            return false;
        }
        const QString uzenet = QStringLiteral("Az adatsor nem menthető: %1\r\r%2").arg(errorText(e), teendo);
        if (hibaUtana)
            QTimer::singleShot(0, this, [uzenet] { Seam::error(uzenet); });
        else
            Seam::error(uzenet);
        return false;
    }
}

QString Tbongeszo::kivulrol_bezaras(Form *ablak)
{
    m_kivulrolHiba.clear();
    m_kivulrol = true;
    const auto vege = qScopeGuard([this] { m_kivulrol = false; });
    ablak->close();
    if (m_kivulrolHiba.isEmpty() && ablak->isVisible())
        m_kivulrolHiba = QStringLiteral("A(z) „%1” ablak adatai nem menthetők.").arg(ablak->windowTitle());
    return m_kivulrolHiba;
}

void Tbongeszo::szerkeszto_futtatasa(Form *dialogus, const QString &teendo)
{
    // The dialog saves the row itself before it closes, or stays open; a way
    // out that did not save (the program closing it) is a save too, and a
    // failed one shows the dialog again with what was typed.
    for (;;) {
        Seam::showModal(dialogus);
        if (uzemmod == kMegszakitva) {
            sor_elvetese();
            return;
        }
        if (sor_mentese(teendo))
            return;
    }
}

void Tbongeszo::closeEvent(QCloseEvent *e)
{
    // The close box leaves as "Kilépés" does: a row that cannot be saved
    // keeps the browser open. Why is said once the close is over, so that
    // whatever closed the window (the end of the program on a signal) is
    // not held up by the message.
    if (!closed() && !fuggo_sor_lezarasa(true)) {
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}

bool Tbongeszo::uj_megjelenes()
{
    if (m_megjelenitve)
        return false;
    m_megjelenitve = true;
    // The search switches between the code and the name order: both are
    // read once the window shows, while the user has not typed yet.
    QTimer::singleShot(0, this, [this] { elore_olvasas(0); });
    return true;
}

void Tbongeszo::elore_olvasas(int melyik)
{
    // A piece per turn of the event loop, so that keys and repaints are
    // answered in between.
    constexpr int kDarab = 8192;
    bool tobb = false;
    try {
        tobb = Table1->prepareOrderPart(melyik == 0 ? m_kodMezo : m_nevMezo, kDarab);
    } catch (...) {
        // Only a head start; the search reads the order itself then.
        tobb = false;
    }
    if (!tobb && melyik == 1)
        return;
    const int kovetkezo = tobb ? melyik : 1;
    QTimer::singleShot(0, this, [this, kovetkezo] { elore_olvasas(kovetkezo); });
}

void Tbongeszo::showEvent(QShowEvent *e)
{
    // Before the first key of the showing is read: each showing starts in
    // the grid, on the preset code.
    if (!e->spontaneous()) {
        megjelenes_indulasa();
        DBGrid1->setFocus();
    }
    Form::showEvent(e);
}

void Tbongeszo::megjelenes_indulasa()
{
    if (m_elindult)
        return;
    m_elindult = true;
    m_talalatNelkul = false;
    // Each pick starts empty or from the caller's code, never from the mark
    // of a cancelled one.
    if (betuk->text() == kMegszakitva)
        betuk->clear();
    m_kezdoSzoveg = !betuk->text().isEmpty();
    megjelenes_kezdete();
}

void Tbongeszo::racs_fokusz()
{
    QWidget *most = focusWidget();
    if (most && most != DBGrid1 && most->isVisible()
        && (qobject_cast<QLineEdit *>(most) || qobject_cast<QPlainTextEdit *>(most)
            || qobject_cast<QComboBox *>(most)))
        return;
    DBGrid1->setFocus();
}

// ---------------------------------------------------------------- helpers

void Tbongeszo::betumeret_beallitasa()
{
    setFontSize(rendszeradatok.betumeret);
}

void Tbongeszo::felbukkano_menu_epitese(std::function<void()> uj, std::function<void()> javit,
                                        std::function<void()> torol, std::function<void()> nyomtat,
                                        std::function<void()> kilep, std::function<void()> megszakit)
{
    PopupMenu1 = new QMenu(this);
    auto menupont = [this](const QString &felirat, const QKeySequence &billentyu, std::function<void()> fn) {
        QAction *a = PopupMenu1->addAction(felirat);
        a->setShortcut(billentyu);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [fn] { guarded(fn); });
        return a;
    };
    MenuItem1 = menupont(QStringLiteral("Új tétel "), QKeySequence(Qt::Key_Insert), uj);
    MenuItem2 = menupont(QStringLiteral("Javítás"), QKeySequence(QStringLiteral("Alt+M")), javit);
    MenuItem3 = menupont(QStringLiteral("Törlés"), QKeySequence(Qt::Key_Delete), torol);
    MenuItem4 = menupont(QStringLiteral("Listázás nyomtatóra"), QKeySequence(QStringLiteral("Alt+P")), nyomtat);
    MenuItem5 = menupont(QStringLiteral("Kilépés érvényes adattal"), QKeySequence(Qt::Key_Enter), kilep);
    MenuItem6 = menupont(QStringLiteral("Kilépés érvénytelen adattal"), QKeySequence(Qt::Key_Escape), megszakit);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    auto *altM = new QShortcut(QKeySequence(QStringLiteral("Alt+M")), this);
    connect(altM, &QShortcut::activated, this, [javit] { guarded(javit); });
    auto *altP = new QShortcut(QKeySequence(QStringLiteral("Alt+P")), this);
    connect(altP, &QShortcut::activated, this, [nyomtat] { guarded(nyomtat); });
}
