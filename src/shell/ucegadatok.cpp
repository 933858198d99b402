/*
 * Edits the one row of the system table: the issuer's name, address, tax numbers, contacts and
 * banks, plus the logo sizes and invoice options, each control bound to its column through
 * Datasource1. FormCreate opens the table, makes sure a row exists and leaves it in edit state.
 * `cegadatok::ellenorzes` decides whether a typed text fits its column. The Kapu focus filter and
 * the Enter handlers both use that check, so a refused text never reaches the row. Rendben checks
 * every edit, then flushes them. It copies the values the running program reads into
 * `rendszeradatok`, stores the unbound check boxes, posts the row and closes the form.
 */
#include "ucegadatok.h"

#include "adatkapcsolat.h"
#include "formats.h"
#include "mdsegito.h"
#include "pictures.h"
#include "schema.h"
#include "seam.h"
#include "ufomenu.h"
#include "urendszeradatok.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace cegadatok {
// Returns an empty string when `szoveg` may be stored in `oszlop`; otherwise it returns the
// message to show, naming the field by `felirat`. AKTEV and PELDANYSZ return from their own rule
// and skip the length check. The two logo sizes fall through to the length check after their own
// rule. For example, PELDANYSZ "100" is refused, while "" and "7" pass.
QString ellenorzes(const QString &oszlop, int szelesseg, const QString &felirat, const QString &szoveg)
{
    static const QRegularExpression negyJegy(QStringLiteral("^[0-9]{4}$"));
    if (oszlop == QLatin1String("AKTEV")) {
        // Exactly four ASCII digits are required: "2019" passes, while "19" or " 2019" fails.
        if (!negyJegy.match(szoveg).hasMatch())
            return QStringLiteral("Az aktuális év négy számjegy legyen (például 2019): minden számla sorszáma "
                                  "ezzel kezdődik. A beírt érték: „%1”.")
                .arg(szoveg);
        return {};
    }
    if (oszlop == QLatin1String("BDENEV") || oszlop == QLatin1String("BDEUTVONAL")) {
        // Start-up divides by these sizes: a word or a zero would stop it.
        qint64 mm = 0;
        // A blank text passes, and the message says 20 mm is used then. Any other text must parse
        // as an integer above zero, so "0", "-5" and "abc" are refused.
        if (!szoveg.trimmed().isEmpty() && (!Formats::tryStrToInt(szoveg, &mm) || mm <= 0))
            return QStringLiteral("„%1”: a logó mérete milliméterben, pozitív egész szám legyen (üresen 20 mm). "
                                  "A beírt érték: „%2”.")
                .arg(felirat, szoveg);
    }
    if (oszlop == QLatin1String("PELDANYSZ")) {
        qint64 n = 0;
        // A blank text passes; otherwise it must be an integer from 0 to 99 inclusive.
        if (!szoveg.trimmed().isEmpty() && (!Formats::tryStrToInt(szoveg, &n) || n < 0 || n > 99))
            return QStringLiteral("„%1”: ide egész számot kell írni 0 és 99 között. A beírt érték: „%2”.")
                .arg(felirat, szoveg);
        return {};
    }
    // The 0 % label offers "AKK" on the form itself; the stored text takes
    // it (the column's bytes hold more than its two characters).
    if (oszlop == QLatin1String("AKTHO"))
        szelesseg = std::max(szelesseg, 3);
    // A width of zero or less means no limit. The length is counted in code points, so a character
    // outside the Basic Multilingual Plane counts once rather than as two UTF-16 units.
    if (szelesseg > 0) {
        const qsizetype hossz = szoveg.toUcs4().size();
        if (hossz > szelesseg)
            return QStringLiteral("„%1”: legfeljebb %2 karakter fér el, a beírt szöveg %3 karakter. "
                                  "Rövidítse le!")
                .arg(felirat)
                .arg(szelesseg)
                .arg(hossz);
    }
    return {};
}
}

namespace {
// A logo placeholder until the user asks to see "logo.jpg".
QPixmap helyettesKep()
{
    // The picture is 160×100, the same as the logo label's fixed size, so the scaled contents are
    // not stretched.
    QPixmap p(160, 100);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(QColor(0x9a, 0xa4, 0xb1), 2, Qt::DashLine));
    // The rectangle is inset by 2 and 3 pixels so the 2-pixel dashed pen stays inside the picture.
    g.drawRect(p.rect().adjusted(2, 2, -3, -3));
    g.setPen(QColor(0x5b, 0x64, 0x72));
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Logó"));
    return p;
}

// Keeps a refused text out of the row: focus leaving an edit whose text its
// column cannot take never writes it; a move by the user is answered by a
// message after the move.
class Kapu : public QObject {
public:
    // The filter is parented to the edit, so it is deleted with it. `rendben` tells, without
    // showing anything, whether the current text may be stored. `elutasit` shows the refusal and
    // puts the focus back on the edit.
    Kapu(DbEdit *edit, std::function<bool()> rendben, std::function<void()> elutasit)
        : QObject(edit), m_rendben(std::move(rendben)), m_elutasit(std::move(elutasit)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Every other event, and a FocusOut with an acceptable text, passes on to the edit
        // untouched.
        if (e->type() != QEvent::FocusOut)
            return false;
        if (m_rendben())
            return false;
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Only focus moves the user made get a message. A focus loss for any other reason is
        // swallowed silently, and the text stays in the edit without being written.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
            || r == Qt::ShortcutFocusReason) {
            // The function is copied into the queued call, with this filter as context. The
            // message therefore appears only after the focus change completes, and it is dropped
            // if the edit, and with it the filter, is destroyed meanwhile.
            auto fn = m_elutasit;
            QTimer::singleShot(0, this, [fn] { guarded(fn); });
        }
        return true;   // the edit does not write its text
    }

private:
    std::function<bool()> m_rendben;
    std::function<void()> m_elutasit;
};
}

// Datasource1 must exist before buildControls binds the controls to it. FormCreate runs last, once
// every bound control exists, and runs wrapped in guarded.
Tcegadatok::Tcegadatok(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("cegadatok"));
    setWindowTitle(QStringLiteral("A program működésének beállításai – cégadatok"));
    Table1 = new Dataset(adatkapcsolat(), QStringLiteral("system"), this);
    Schema::declareAll(*Table1, QStringLiteral("system"));
    Datasource1 = new DataSource(Table1, this);
    buildControls();
    buildLayout();
    guarded([this] { FormCreate(); });
}

Tcegadatok::~Tcegadatok() = default;

void Tcegadatok::buildControls()
{
    namespace o = rendszer_oszlop;
    // Each edit's label text is kept in m_feliratok, keyed by the edit, so validation messages can
    // name the field.
    auto edit = [this](const char *nev, const QString &oszlop, const char *felirat) {
        auto *e = new DbEdit(this);
        e->setObjectName(QString::fromLatin1(nev));
        e->bind(Datasource1, oszlop);
        m_feliratok.insert(e, QString::fromUtf8(felirat));
        return e;
    };
    auto check = [this](const char *nev, const QString &oszlop, const QString &felirat) {
        auto *c = new DbCheckBox(felirat, this);
        c->setObjectName(QString::fromLatin1(nev));
        c->bind(Datasource1, oszlop);
        return c;
    };
    auto plainCheck = [this](const char *nev, const QString &felirat) {
        auto *c = new QCheckBox(felirat, this);
        c->setObjectName(QString::fromLatin1(nev));
        return c;
    };
    auto memo = [this](const char *nev, const QString &oszlop) {
        auto *m = new DbMemo(this);
        m->setObjectName(QString::fromLatin1(nev));
        m->bind(Datasource1, oszlop);
        // Tab moves the focus instead of typing a tab character. The Enter behaviour of the memos
        // is added in the loop below.
        m->setTabChangesFocus(true);
        m->setToolTip(QStringLiteral("Enter: tovább a következő mezőre; Shift+Enter: új sor."));
        return m;
    };

    DBEaktev = edit("DBEaktev", o::AKTEV, "Aktuális év");
    DBEdit2 = edit("DBEdit2", o::TULAJDONOS, "Számlakiállító neve");
    DBEtulajnev = edit("DBEtulajnev", o::TULAJDON1, "Név folytatása");
    DBEadoszam = edit("DBEadoszam", o::ADOSZAM, "Adószám");
    DBEadoszam1 = edit("DBEadoszam1", o::euadoszam, "EU adószám");
    DBeirszam = edit("DBeirszam", o::IRSZAM, "Irányítószám");
    DBEvaros = edit("DBEvaros", o::VAROS, "Település");
    DBeirszam1 = edit("DBeirszam1", o::r_kerulet, "Kerület");
    DBeirszam2 = edit("DBeirszam2", o::r_cimnev, "Cím megnevezése");
    DBeirszam3 = edit("DBeirszam3", o::r_jelleg, "Jellege");
    DBeirszam4 = edit("DBeirszam4", o::r_hazszam, "Házszám");
    DBeirszam5 = edit("DBeirszam5", o::r_epulet, "Épület");
    DBeirszam6 = edit("DBeirszam6", o::r_lepcsohaz, "Lépcsőház");
    DBeirszam7 = edit("DBeirszam7", o::r_szint, "Emelet");
    DBeirszam8 = edit("DBeirszam8", o::r_ajto, "Ajtó");
    DBcim = edit("DBcim", o::CIM, "Címe ( egy sorban )");
    DBEbank6 = edit("DBEbank6", o::email, "Mail");
    DBEbank7 = edit("DBEbank7", o::web, "WEB");
    DBEbank = edit("DBEbank", o::BANK, "Belföldi bank");
    DBEbank4 = edit("DBEbank4", o::telefon, "Telefon");
    DBEbank1 = edit("DBEbank1", o::eubank, "Külföldi bank");
    DBEbank5 = edit("DBEbank5", o::fax, "Telefax");
    DBEbank2 = edit("DBEbank2", o::iban_code, "IBAN kód");
    DBEbank3 = edit("DBEbank3", o::swiftkod, "SWIFT kód");

    szamlalogo = new QLabel(this);
    szamlalogo->setObjectName(QStringLiteral("szamlalogo"));
    szamlalogo->setScaledContents(true);
    szamlalogo->setFixedSize(160, 100);
    szamlalogo->setFrameShape(QFrame::StyledPanel);
    szamlalogo->setPixmap(helyettesKep());
    szamlalogo->setToolTip(
        QStringLiteral("Kattintson a képre, ha változtatott a logón és látni kivánja a változásokat."));
    onDoubleClick(szamlalogo, [this] { szamlalogoDblClick(); });
    kelllogo = plainCheck("kelllogo", QStringLiteral("Kell logó a számlán."));
    DBEbank8 = edit("DBEbank8", o::nyilv_szam, "Nyilvántartási szám");
    DBEdit5 = edit("DBEdit5", o::BDENEV, "Logó szélessége, (mm)");
    DBEdit6 = edit("DBEdit6", o::BDEUTVONAL, "magassága (mm)");
    DBEtelephelykod = edit("DBEtelephelykod", o::telephelykod, "Esetleges telephelykód");

    const QString eredetiMasolat = QStringLiteral("A számlán fel kell tüntetni az eredeti/másolat példányokat");
    DBCheckBox5 = check("DBCheckBox5", o::logika3, eredetiMasolat);
    DBCheckBox4 = check("DBCheckBox4", o::logika1, QStringLiteral("Grafikus számlaformátumot kivánja használni. "));
    DBCheckBox3 = check("DBCheckBox3", o::leporello,
                        QStringLiteral("A számlázás nem leporellóra történik, ( A4-es levélpapírra )."));
    DBalairo = edit("DBalairo", o::ALAIRAS, "Számlakiállitó neve");
    DBEdit3 = edit("DBEdit3", o::PELDANYSZ, "Számla példányszáma");
    DBEdit4 = edit("DBEdit4", o::AKTHO, "0% ÁFA kulcs ért.");
    DBCheckBox6 = check("DBCheckBox6", o::vallalkozo, QStringLiteral("A kiállító vállalkozó"));
    DBCheckBox7 = check("DBCheckBox7", o::kisadozo, QStringLiteral("Kisadózó ( KATA-s )"));
    const QString papirTipp = QStringLiteral(
        "Itt kell meghatározni a számla papirtipusát. \r\nLeporelló esetén másképp kell kezelni a \r\n"
        "számozási rendszert mint az egylapos számla esetén.");
    for (DbCheckBox *c : {DBCheckBox5, DBCheckBox4, DBCheckBox3, DBCheckBox6, DBCheckBox7})
        c->setToolTip(papirTipp);
    kesedelemszoveg = memo("kesedelemszoveg", o::K_SZOVEG);
    DBCheckBoxkeses = check("DBCheckBoxkeses", o::kellkeses, QStringLiteral("A késedelmi szöveg kerüljön a számlára"));
    DBalairo1 = edit("DBalairo1", o::cegj_szam, "KFt cégjegyzékszám");
    grafikusszamla1 = plainCheck("grafikusszamla1", eredetiMasolat);
    Megjegyzesszoveg = memo("Megjegyzesszoveg", o::SZ_SZOVEG);
    DBCheckBoxmegjegyzes =
        check("DBCheckBoxmegjegyzes", o::kellszoveg, QStringLiteral("A megjegyzés kerüljön a számlára"));
    DBCheckBoxkerekites = check("DBCheckBoxkerekites", o::logika4,
                                QStringLiteral("Készpénzes számla végösszegének kerekítése 0 vagy 5 forintra"));
    chkvonalkodolvaso = plainCheck("chkvonalkodolvaso", QStringLiteral("Volnalkódolvasó használata"));
    kelljelszo = plainCheck("kelljelszo", QStringLiteral("Jelszós védelem használata"));
    button2 = new QPushButton(QStringLiteral("Rendben"), this);
    button2->setObjectName(QStringLiteral("button2"));
    button2->setIcon(Pictures::builtin(QStringLiteral("rendben.png")));
    button2->setMinimumSize(140, 30);
    button1 = new QPushButton(QStringLiteral("Mégse"), this);
    button1->setObjectName(QStringLiteral("button1"));
    button1->hide();
    onClick(button2, [this] { Button2Click(); });
    onClick(button1, [this] { button1Click(); });

    // This order drives both the tab order and Enter navigation. mindetEllenoriz and Button2Click
    // also walk it to find every edit and memo. A control left out of it is not validated, not
    // flushed and not reached by Enter.
    m_sorrend = {DBEaktev,    DBEdit2,     DBEtulajnev, DBEadoszam,  DBEadoszam1,     DBeirszam,   DBEvaros,
                 DBeirszam1,  DBeirszam2,  DBeirszam3,  DBeirszam4,  DBeirszam5,      DBeirszam6,  DBeirszam7,
                 DBeirszam8,  DBcim,       DBEbank6,    DBEbank7,    DBEbank,         DBEbank4,    DBEbank1,
                 DBEbank5,    DBEbank2,    DBEbank3,    kelllogo,    DBEbank8,        DBEdit5,     DBEdit6,
                 DBEtelephelykod, DBCheckBox5, DBCheckBox4, DBCheckBox3, DBalairo,    DBEdit3,     DBEdit4,
                 DBCheckBox6, DBCheckBox7, kesedelemszoveg, DBCheckBoxkeses, DBalairo1, grafikusszamla1,
                 Megjegyzesszoveg, DBCheckBoxmegjegyzes, DBCheckBoxkerekites, chkvonalkodolvaso, kelljelszo,
                 button2};

    // Enter walks the controls top to bottom and presses "Rendben" last; in
    // an edit it goes on only with a text the column can take.
    for (int i = 0; i + 1 < m_sorrend.size(); ++i) {
        // The loop stops one before the end: button2 has no next control and gets its own Enter
        // handler after the loop.
        QWidget *w = m_sorrend.at(i);
        QWidget *kovetkezo = m_sorrend.at(i + 1);
        setTabOrder(w, kovetkezo);
        if (auto *e = qobject_cast<DbEdit *>(w)) {
            // Enter checks the text with a message. On refusal, the focus stays on the edit with
            // its text selected.
            onEnter(e, [this, e, kovetkezo] {
                if (ellenoriz(e))
                    focusNext(kovetkezo);
            });
            // The filter checks silently first and shows the message only through the second
            // function, so one refused move gives one message.
            e->installEventFilter(new Kapu(
                e, [this, e] { return ellenoriz(e, false); }, [this, e] { ellenoriz(e); }));
        } else if (qobject_cast<QPlainTextEdit *>(w)) {
            onKeyPress(w, [kovetkezo](QKeyEvent *k) {
                // A plain Enter moves on and is consumed. Shift+Enter and every other key return
                // false and reach the editor, so Shift+Enter still starts a new line.
                if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & Qt::ShiftModifier))
                    return false;
                focusNext(kovetkezo);
                return true;
            });
        } else {
            onEnter(w, [kovetkezo] { focusNext(kovetkezo); });
        }
    }
    // Enter on Rendben saves the same way a click does, wrapped in guarded.
    onEnter(button2, [this] { guarded([this] { Button2Click(); }); });
}

void Tcegadatok::buildLayout()
{
    auto *fo = new QVBoxLayout(this);
    auto *oszlopok = new QHBoxLayout;
    fo->addLayout(oszlopok);

    auto cimke = [this](const QString &szoveg, QWidget *buddy) {
        auto *l = new QLabel(szoveg, this);
        l->setBuddy(buddy);
        return l;
    };
    auto szelesseg = [this](DbEdit *e, int betuk) {
        // The minimum width is the average character width times the letter count, plus 14 pixels.
        // For example, with a 7-pixel average, 46 letters give 336 pixels.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * betuk + 14);
    };

    // ---- left: the issuer, the address for the tax authority, contacts and banks
    auto *kiallito = new QGroupBox(QStringLiteral("A számlakiállító adatai"), this);
    auto *g = new QGridLayout(kiallito);
    int sor = 0;
    // Puts the label in column 0 and the widget across columns 1 to 3 of the same row, then
    // advances `sor`.
    auto sorba = [&](const QString &szoveg, QWidget *w) {
        g->addWidget(cimke(szoveg, w), sor, 0);
        g->addWidget(w, sor++, 1, 1, 3);
    };
    sorba(QStringLiteral("Aktuális év:"), DBEaktev);
    DBEaktev->setMaximumWidth(80);
    // The year edit is put back in column 1 alone and left-aligned, so its 80-pixel maximum is not
    // spread across three columns.
    g->removeWidget(DBEaktev);
    g->addWidget(DBEaktev, sor - 1, 1, Qt::AlignLeft);
    sorba(QStringLiteral("Számlakiállító neve:"), DBEdit2);
    sorba(QStringLiteral("Név folytatása ( 2 sor ):"), DBEtulajnev);
    g->addWidget(cimke(QStringLiteral("Adószám ( tagolva )"), DBEadoszam), sor, 0);
    g->addWidget(DBEadoszam, sor, 1);
    g->addWidget(cimke(QStringLiteral("EU adószám: (HU..)"), DBEadoszam1), sor, 2);
    g->addWidget(DBEadoszam1, sor++, 3);
    g->addWidget(cimke(QStringLiteral("Település irányítószáma és neve:"), DBeirszam), sor, 0);
    {
        auto *h = new QHBoxLayout;
        DBeirszam->setFixedWidth(60);
        h->addWidget(DBeirszam);
        h->addWidget(DBEvaros, 1);
        g->addLayout(h, sor++, 1, 1, 3);
    }
    szelesseg(DBEdit2, 46);
    szelesseg(DBEadoszam, 15);
    szelesseg(DBEadoszam1, 15);

    auto *nav = new QGroupBox(QStringLiteral("Cím az adóhatóság felé"), kiallito);
    auto *ng = new QGridLayout(nav);
    const QList<QPair<QString, DbEdit *>> reszek = {
        {QStringLiteral("Kerület"), DBeirszam1},   {QStringLiteral("Cím megnevezése"), DBeirszam2},
        {QStringLiteral("Jellege"), DBeirszam3},   {QStringLiteral("Házszám"), DBeirszam4},
        {QStringLiteral("Épület"), DBeirszam5},    {QStringLiteral("Lépcsőház"), DBeirszam6},
        {QStringLiteral("Emelet"), DBeirszam7},    {QStringLiteral("Ajtó"), DBeirszam8}};
    for (int i = 0; i < reszek.size(); ++i) {
        // Two address parts go on each row: part i lands in row i/2, with its label in column 0 or
        // 2 and its edit just after. For example, i = 3 (Házszám) lands in row 1, columns 2 and 3.
        const int r = i / 2, c = (i % 2) * 2;
        ng->addWidget(cimke(reszek.at(i).first, reszek.at(i).second), r, c);
        ng->addWidget(reszek.at(i).second, r, c + 1);
    }
    // Only the edit columns stretch, the right one twice as much as the left.
    ng->setColumnStretch(1, 1);
    ng->setColumnStretch(3, 2);
    g->addWidget(nav, sor++, 0, 1, 4);
    sorba(QStringLiteral("Címe ( egy sorban ):"), DBcim);
    const QList<std::tuple<QString, DbEdit *, QString, DbEdit *>> parok = {
        {QStringLiteral("Mail:"), DBEbank6, QStringLiteral("WEB:"), DBEbank7},
        {QStringLiteral("Belföldi bank:"), DBEbank, QStringLiteral("Telefon:"), DBEbank4},
        {QStringLiteral("Külföldi bank:"), DBEbank1, QStringLiteral("Telefax:"), DBEbank5},
        {QStringLiteral("IBAN kód:"), DBEbank2, QStringLiteral("SWIFT kód"), DBEbank3}};
    for (const auto &[c1, e1, c2, e2] : parok) {
        g->addWidget(cimke(c1, e1), sor, 0);
        g->addWidget(e1, sor, 1);
        g->addWidget(cimke(c2, e2), sor, 2);
        g->addWidget(e2, sor++, 3);
        szelesseg(e1, 34);   // an IBAN has up to 34 characters
        szelesseg(e2, 18);
    }
    // The empty row after the last one takes the spare height, so the filled rows stay packed at
    // the top.
    g->setRowStretch(sor, 1);
    // The left group and the right column share the width 3 to 2.
    oszlopok->addWidget(kiallito, 3);

    // ---- right: logo, invoice texts and options
    auto *jobb = new QVBoxLayout;
    oszlopok->addLayout(jobb, 2);

    auto *logo = new QGroupBox(QStringLiteral("Logó és nyilvántartás"), this);
    auto *lg = new QGridLayout(logo);
    // The logo picture spans rows 0 to 3 of column 0. The telephelykod row below it has its label
    // in column 0 and its edit across columns 1 and 2.
    lg->addWidget(szamlalogo, 0, 0, 4, 1);
    lg->addWidget(kelllogo, 0, 1, 1, 2);
    lg->addWidget(cimke(QStringLiteral("Nyilvántartási szám"), DBEbank8), 1, 1);
    lg->addWidget(DBEbank8, 1, 2);
    lg->addWidget(cimke(QStringLiteral("Logó szélessége, (mm)"), DBEdit5), 2, 1);
    lg->addWidget(DBEdit5, 2, 2);
    lg->addWidget(cimke(QStringLiteral("magassága (mm)"), DBEdit6), 3, 1);
    lg->addWidget(DBEdit6, 3, 2);
    lg->addWidget(cimke(QStringLiteral("Esetleges telephelykód:"), DBEtelephelykod), 4, 0, Qt::AlignRight);
    lg->addWidget(DBEtelephelykod, 4, 1, 1, 2);
    lg->setColumnStretch(2, 1);
    jobb->addWidget(logo);

    auto *szamla = new QGroupBox(QStringLiteral("A számla"), this);
    auto *sg = new QGridLayout(szamla);
    int s = 0;
    for (QWidget *c : {static_cast<QWidget *>(DBCheckBox5), static_cast<QWidget *>(DBCheckBox4),
                       static_cast<QWidget *>(DBCheckBox3)})
        sg->addWidget(c, s++, 0, 1, 2);
    sg->addWidget(cimke(QStringLiteral("Számlakiállitó neve:"), DBalairo), s, 0);
    sg->addWidget(DBalairo, s++, 1);
    sg->addWidget(cimke(QStringLiteral("Számla példányszáma:"), DBEdit3), s, 0);
    sg->addWidget(DBEdit3, s++, 1, Qt::AlignLeft);
    DBEdit3->setMaximumWidth(60);
    sg->addWidget(cimke(QStringLiteral("0% ÁFA kulcs ért. (AKK\\TAM\\AM)"), DBEdit4), s, 0);
    sg->addWidget(DBEdit4, s++, 1, Qt::AlignLeft);
    DBEdit4->setMaximumWidth(60);
    sg->addWidget(DBCheckBox6, s++, 0, 1, 2);
    sg->addWidget(DBCheckBox7, s++, 0, 1, 2);
    sg->addWidget(cimke(QStringLiteral("Késedelmi pótlék szöveg a számlán "), kesedelemszoveg), s++, 0, 1, 2);
    sg->addWidget(kesedelemszoveg, s++, 0, 1, 2);
    sg->addWidget(DBCheckBoxkeses, s++, 0, 1, 2);
    sg->addWidget(cimke(QStringLiteral("KFt cégjegyzékszám"), DBalairo1), s, 0);
    sg->addWidget(DBalairo1, s++, 1);
    sg->addWidget(grafikusszamla1, s++, 0, 1, 2);
    sg->addWidget(cimke(QStringLiteral("Megjegyzés a számlán "), Megjegyzesszoveg), s++, 0, 1, 2);
    sg->addWidget(Megjegyzesszoveg, s++, 0, 1, 2);
    sg->addWidget(DBCheckBoxmegjegyzes, s++, 0, 1, 2);
    sg->addWidget(DBCheckBoxkerekites, s++, 0, 1, 2);
    sg->addWidget(chkvonalkodolvaso, s++, 0, 1, 2);
    sg->addWidget(kelljelszo, s++, 0, 1, 2);
    for (DbMemo *m : {kesedelemszoveg, Megjegyzesszoveg})
        m->setFixedHeight(m->fontMetrics().lineSpacing() * 3 + 12);
    jobb->addWidget(szamla);
    jobb->addStretch(1);

    auto *gombok = new QHBoxLayout;
    gombok->addStretch(1);
    gombok->addWidget(button1);
    gombok->addWidget(button2);
    fo->addLayout(gombok);
}

void Tcegadatok::FormCreate()
{
    // Uses a font one point smaller than the size stored in rendszeradatok.betumeret.
    setFontSize(rendszeradatok.betumeret - 1);
    Table1->open();
    // An empty table gets one row with a fixed ADOSZAM text, posted at once, so the form always
    // has a row to edit.
    if (Table1->isEmpty()) {
        Table1->append();
        Table1->fieldByName(rendszer_oszlop::ADOSZAM).setAsString(QStringLiteral("12345678-9-01"));
        Table1->post();
    }
    // The row stays in edit state while the form is open: Rendben posts it and Mégse cancels it.
    Table1->edit();
}

void Tcegadatok::FormActivate()
{
    // Each activation puts the row back into edit state, as long as the table is open.
    if (Table1->active())
        Table1->edit();
    // The three boxes that are not bound take their state when the form is
    // shown; coming back from a message keeps what the user ticked.
    if (m_aktivalva)
        return;
    m_aktivalva = true;
    kelllogo->setChecked(rendszeradatok.kelllogo);
    kelljelszo->setChecked(rendszeradatok.kelljelszo);
    // The bar-code reader box follows the row's logika2 column, but only while the table is open;
    // otherwise it starts unticked.
    chkvonalkodolvaso->setChecked(Table1->active()
                                  && Table1->fieldByName(rendszer_oszlop::logika2).asBoolean());
    DBEaktev->setFocus();
}

bool Tcegadatok::ellenoriz(DbEdit *edit, bool uzenettel)
{
    // An edit with no valid field, or whose text equals the field's edit text, passes without any
    // check. A stored value that breaks a rule is therefore reported only once the user changes
    // it.
    const Field f = edit->field();
    if (!f.isValid() || edit->text() == f.editText())
        return true;   // unchanged: what is stored stays as it is
    // The text is checked against the field's own name and width, and the field is named by the
    // label text stored when the edit was made.
    const QString hiba = cegadatok::ellenorzes(f.fieldName(), f.width(), m_feliratok.value(edit), edit->text());
    if (hiba.isEmpty())
        return true;
    // With `uzenettel` false, as in the focus filter's check, nothing is shown and the focus is
    // left where it is.
    if (uzenettel) {
        Seam::message(hiba);
        // Any focus loss this causes elsewhere has OtherFocusReason, which Kapu swallows without a
        // second message. Selecting all then lets typing replace the refused text.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return false;
}

bool Tcegadatok::mindetEllenoriz()
{
    // Stops at the first refused edit in m_sorrend order. That edit shows its message and gets the
    // focus.
    for (QWidget *w : m_sorrend)
        if (auto *e = qobject_cast<DbEdit *>(w); e && !ellenoriz(e))
            return false;
    return true;
}

void Tcegadatok::Button2Click()
{
    if (!mindetEllenoriz())
        return;
    // Each edit and memo is flushed before the row's values are read back below.
    for (QWidget *w : m_sorrend) {
        if (auto *e = qobject_cast<DbEdit *>(w))
            e->flush();
        else if (auto *m = qobject_cast<DbMemo *>(w))
            m->flush();
    }
    // The fields below are set only with the row in edit state.
    if (!Table1->editing())
        Table1->edit();
    namespace o = rendszer_oszlop;
    auto f = [this](const QString &nev) { return Table1->fieldByName(nev); };
    Trendszeradatok &r = rendszeradatok;
    // Password protection, once on, is not switched off here.
    if (kelljelszo->isChecked()) {
        f(o::kelljelszo).setAsBoolean(true);
        r.kelljelszo = true;
    }
    // What the running program reads from the settings record.
    r.kelljelszo = f(o::kelljelszo).asBoolean();
    r.kellsound = f(o::kellsound).asBoolean();
    r.kellszoveg = f(o::kellszoveg).asBoolean();
    r.sz_szoveg = f(o::SZ_SZOVEG).asString();
    r.kellkeses = f(o::kellkeses).asBoolean();
    r.k_szoveg = f(o::K_SZOVEG).asString();
    r.telephelykod = f(o::telephelykod).asString();
    r.tulajdonos = f(o::TULAJDONOS).asString();
    r.cim = f(o::CIM).asString();
    r.irszam_varos = f(o::VAROS).asString();
    // The main window shows the new name and address at once.
    if (fomenu)
        fomenu->labtulajdonos->setText(r.tulajdonos + QLatin1Char(' ') + r.irszam_varos + QLatin1Char(' ') + r.cim);
    // The two boxes that are not bound to the row.
    r.kelllogo = kelllogo->isChecked();
    // kelllogo goes both into the running settings and into the row; the bar-code box goes only
    // into the row.
    f(o::kelllogo).setAsBoolean(kelllogo->isChecked());
    f(o::logika2).setAsBoolean(chkvonalkodolvaso->isChecked());
    // Saved; the form closes.
    Table1->post();
    Table1->close();
    Close();
}

void Tcegadatok::szamlalogoDblClick()
{
    // The file is loaded on each double-click, so a logo.jpg replaced on disk shows its current
    // content. Until the first double-click, the placeholder stays.
    szamlalogo->setPixmap(Pictures::load(QStringLiteral("logo.jpg")));
    // Repaints at once, so the new picture is on screen before the message appears.
    szamlalogo->repaint();
    Seam::message(QStringLiteral("A logó betöltve. "));
}

void Tcegadatok::button1Click()
{
    // Discards the row's unposted changes before closing. The unbound boxes and rendszeradatok are
    // left as they were.
    Table1->cancel();
    Close();
}
