/*
 * Builds one item's movement card. sorok reads the item's lines from the domestic table mktet and
 * the foreign-currency table mktet_deviza, adds the customer from each line's invoice header, and
 * adds the running quantity. epites then empties the work file and writes those lines into it. The
 * form opens the work file when it is created, rebuilds it once on its first activation for the
 * item set by cikk_beallitasa, and gives the same table to the print preview. table1 is the state
 * that the grid, the rebuild and the print share.
 */
#include "uforakkarton.h"

#include "adatkapcsolat.h"
#include "connection.h"
#include "errors.h"
#include "formats.h"
#include "torzsoszlopok.h"
#include "uanyagkarton.h"
#include "ubongeszo.h"
#include "valasztok.h"
#include "urendszeradatok.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace karton {
const QString fajlnev = QStringLiteral("forg100.dbf");

namespace {
const QString kBelfoldi = QStringLiteral("Belföldi számla");
const QString kDeviza = QStringLiteral("Dev. számla");
const QString kMennyisegMaszk = QStringLiteral("### ### ##0.###");
const QString kArMaszk = QStringLiteral("### ### ##0.00");

// A date column of the domestic lines as the card shows it: an unset date
// is the zero date's text; a text that is no date is a fault of the data.
QString datum_szoveg(const QVariant &v)
{
    bool ok = false;
    const QDateTime dt = DatasetBase::storedDateTime(v, &ok);
    if (ok)
        return Formats::dateToStr(dt.date());
    // A null, invalid or blank value falls through to the zero date's text. Any other text that
    // storedDateTime cannot read raises ConvertError, which aborts the whole card.
    if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
        throw ConvertError(QStringLiteral("„%1” nem érvényes dátum.").arg(v.toString()));
    return Formats::dateToStr(Formats::unsetDate());
}

struct Vevo {
    QString kod, nev;
};

// The customers of the headers of the given invoice numbers; the first
// header of a number counts.
QHash<QString, Vevo> vevok(Connection &kapcsolat, const QString &fejTabla, const QList<Sor> &sorok)
{
    // The hash acts as a set of wanted invoice numbers, so a number on several lines is looked up
    // only once.
    QHash<QString, Vevo> kell;
    for (const Sor &s : sorok)
        kell.insert(s.kod, Vevo());
    QHash<QString, Vevo> talalt;
    // With no lines, the header table is not read at all.
    if (kell.isEmpty())
        return talalt;
    // The whole header table is scanned in rowid order and filtered here, not in SQL.
    Statement st(kapcsolat, QStringLiteral("SELECT \"KOD\", \"AVKOD\", \"AVNEV1\" FROM \"%1\" ORDER BY rowid").arg(fejTabla));
    while (st.step()) {
        const QString kod = st.text(0);
        // The talalt check keeps the first header row of a repeated number and ignores any later
        // rows.
        if (kell.contains(kod) && !talalt.contains(kod))
            talalt.insert(kod, Vevo{st.text(1), st.text(2)});
    }
    return talalt;
}

void olvas(Connection &kapcsolat, const QString &tetelTabla, const QString &fejTabla, const QString &cikkszam,
           const QString &mozgasnev, bool szovegesDatum, QList<Sor> &ki)
{
    // Lines are collected locally and reach ki only after the whole read succeeds, so a bad date
    // leaves ki as it was.
    QList<Sor> sorok;
    Statement st(kapcsolat, QStringLiteral("SELECT \"KOD\", \"DATUM\", \"KESZLET\", \"EGYSEGAR\" FROM \"%1\" "
                                           "WHERE \"CIKKSZAM\" = ?1 ORDER BY \"KOD\", rowid")
                                .arg(tetelTabla));
    st.bind(1, cikkszam);
    while (st.step()) {
        Sor s;
        s.kod = st.text(0);
        // Foreign-currency lines keep their stored date text; only domestic dates are converted
        // and checked.
        s.datum = szovegesDatum ? st.text(1) : datum_szoveg(st.value(1));
        s.mozgasnev = mozgasnev;
        s.mennyiseg = st.real(2);
        s.egysegar = st.real(3);
        sorok.append(s);
    }
    // The headers are fetched in one pass after all the lines are known.
    const QHash<QString, Vevo> fejek = vevok(kapcsolat, fejTabla, sorok);
    for (Sor &s : sorok) {
        const Vevo v = fejek.value(s.kod);   // a missing header: no customer
        s.vevokod = v.kod;
        s.vevonev = v.nev;
        ki.append(s);
    }
}
}

QList<DbfFieldSpec> mezok()
{
    using S = DbfFieldSpec;
    auto szam = [](const QString &nev) { return S::numeric(nev, 18, 8); };
    auto szoveg = [](const QString &nev, int hossz) { return S::character(nev, hossz); };
    // This list order is the file's field order: createTable builds the file from it and
    // retegzes_jo checks a file against it.
    return {szoveg(oszlop::KOD, 10),       szoveg(oszlop::IDOKOD, 13),  szoveg(oszlop::DATUM, 12),
            szoveg(oszlop::MOZGASNEM, 3),  szoveg(oszlop::MOZGASNEV, 20), szoveg(oszlop::VEVOKOD, 5),
            szoveg(oszlop::VEVONEV, 40),   szam(oszlop::BE_KESZLET),    szam(oszlop::KI_KESZLET),
            szam(oszlop::BEEGYSEGAR),      szam(oszlop::KIEGYSEGAR),    szam(oszlop::EGYENLEGME),
            szam(oszlop::EGYENLEGFT)};
}

void beallitas(DbfTable &tabla)
{
    tabla.TableName = fajlnev;
    tabla.TableLevel = 4;
    tabla.CodePage = QStringLiteral("CP1250");
    tabla.Exclusive = true;
    // Character fields get their declared width; numeric fields are declared as Float with width
    // 0.
    for (const DbfFieldSpec &m : mezok())
        tabla.addField(m.name, m.type == DbfType::Character ? FieldKind::String : FieldKind::Float,
                       m.type == DbfType::Character ? m.width : 0);
    // The quantity mask applies to the in, out and running quantities; the price mask below
    // applies to the unit prices and the Ft balance.
    for (const QString &nev : {oszlop::BE_KESZLET, oszlop::KI_KESZLET, oszlop::EGYENLEGME})
        tabla.fieldByName(nev).setDisplayFormat(kMennyisegMaszk);
    for (const QString &nev : {oszlop::BEEGYSEGAR, oszlop::KIEGYSEGAR, oszlop::EGYENLEGFT})
        tabla.fieldByName(nev).setDisplayFormat(kArMaszk);
}

namespace {
// True when the file has every field of the card with a kind the card can
// write (texts as texts, numbers as numbers).
bool retegzes_jo(const QString &utvonal)
{
    DbfFile f;
    try {
        f.open(utvonal, false, false);
    } catch (const PlatformError &) {
        return true;   // what is wrong with it, opening the table will say
    }
    for (const DbfFieldSpec &m : mezok()) {
        // A missing field makes the file count as foreign, so megnyitas writes a new empty one.
        const int i = f.fieldIndex(m.name);
        if (i < 0)
            return false;
        const char tipus = f.fields()[size_t(i)].type;
        // Text fields must be 'C'; numeric fields may be 'N' or 'F'. Extra fields beyond the
        // card's are not checked, so such a file is kept.
        if (m.type == DbfType::Character ? tipus != 'C' : (tipus != 'N' && tipus != 'F'))
            return false;
    }
    return true;
}
}

void megnyitas(DbfTable &tabla)
{
    // An open table is left as it is, so repeated calls neither reopen it nor check it again.
    if (tabla.active())
        return;
    // BeforeOpen runs before exists() and fullPath(), so the form's handler that clears FilePath
    // decides which folder is checked and written.
    if (tabla.BeforeOpen)
        tabla.BeforeOpen(tabla);
    // Nothing but the card reads the file: one of another layout (left by
    // something else) is made anew rather than failing every card.
    if (!tabla.exists() || !retegzes_jo(tabla.fullPath()))
        tabla.createTable(mezok());
    tabla.open();
}

QList<Sor> sorok(Connection &kapcsolat, const QString &cikkszam)
{
    QList<Sor> ki;
    // An empty code returns no lines without any query, and epites then writes an empty card.
    if (cikkszam.isEmpty())
        return ki;
    olvas(kapcsolat, QStringLiteral("mktet"), QStringLiteral("mszkifej"), cikkszam, kBelfoldi, false, ki);
    olvas(kapcsolat, QStringLiteral("mktet_deviza"), QStringLiteral("mszkifej_deviza"), cikkszam, kDeviza, true, ki);
    // The running quantity runs across both lists: domestic lines of 5 and 3, then a foreign line
    // of 2, give 5, 8 and 10.
    double egyenleg = 0;
    for (Sor &s : ki) {
        egyenleg += s.mennyiseg;
        s.egyenleg = egyenleg;
    }
    return ki;
}

void epites(Connection &kapcsolat, DbfTable &tabla, const QString &cikkszam)
{
    // Everything is read before the file is touched.
    const QList<Sor> kartonsorok = sorok(kapcsolat, cikkszam);
    // Opening here also recovers a table that an earlier failed rebuild closed.
    megnyitas(tabla);
    // Bound controls stop following each append; both exit paths enable them again.
    tabla.disableControls();
    try {
        // zap empties the file first, so the card holds only the current item's lines.
        tabla.zap();
        for (const Sor &s : kartonsorok) {
            tabla.append();
            tabla.fieldByName(oszlop::KOD).setAsString(s.kod);
            tabla.fieldByName(oszlop::MOZGASNEV).setAsString(s.mozgasnev);
            // IDOKOD is the date text with a '0' appended, so a ten-character date gives eleven
            // characters.
            tabla.fieldByName(oszlop::IDOKOD).setAsString(s.datum + QLatin1Char('0'));
            tabla.fieldByName(oszlop::DATUM).setAsString(s.datum);
            tabla.fieldByName(oszlop::VEVOKOD).setAsString(s.vevokod);
            tabla.fieldByName(oszlop::VEVONEV).setAsString(s.vevonev);
            // Sold quantities and prices go to the out columns; BE_KESZLET, BEEGYSEGAR, MOZGASNEM
            // and EGYENLEGFT stay unset.
            tabla.fieldByName(oszlop::KI_KESZLET).setAsFloat(s.mennyiseg);
            tabla.fieldByName(oszlop::KIEGYSEGAR).setAsFloat(s.egysegar);
            tabla.fieldByName(oszlop::EGYENLEGME).setAsFloat(s.egyenleg);
            tabla.post();
        }
    } catch (...) {
        // No half card: what was written goes, and the grid shows nothing.
        try {
            // A pending append is cancelled before zap. Faults of this cleanup are swallowed so
            // that the original fault is the one rethrown.
            if (tabla.editing())
                tabla.cancel();
            tabla.zap();
        } catch (...) {
        }
        // The table is left closed, so the print does nothing and the next epites reopens it.
        tabla.close();
        tabla.enableControls();
        throw;
    }
    tabla.enableControls();
    tabla.first();
}
}

// ------------------------------------------------------------------ form

Tforakkarton::Tforakkarton(QWidget *parent, Connection *kapcsolat)
    : Form(parent), m_kapcsolat(kapcsolat ? kapcsolat : adatkapcsolat())
{
    setObjectName(QStringLiteral("forakkarton"));
    setWindowTitle(QStringLiteral("Eseménykarton"));

    table1 = new DbfTable(this);
    karton::beallitas(*table1);
    // The hook is installed before the first open, so every open of table1 clears FilePath.
    table1->BeforeOpen = [this](DbfTable &t) { table1BeforeOpen(t); };
    Datasource1 = new DataSource(table1, this);

    Ed_cikkszam = new QLineEdit(this);
    Ed_cikkszam->setObjectName(QStringLiteral("Ed_cikkszam"));
    Ed_cikkszam->setReadOnly(true);
    Ed_cikknev = new QLineEdit(this);
    Ed_cikknev->setObjectName(QStringLiteral("Ed_cikknev"));
    Ed_cikknev->setReadOnly(true);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(Datasource1);
    DBGrid1->setColumns({racsoszlop(QStringLiteral("Biz.szám"), karton::oszlop::KOD, 90),
                         racsoszlop(QStringLiteral("Dátum"), karton::oszlop::DATUM, 100),
                         racsoszlop(QStringLiteral("Bizonylat tipus"), karton::oszlop::MOZGASNEV, 150),
                         racsoszlop(QStringLiteral("Vevő"), karton::oszlop::VEVOKOD, 64),
                         racsoszlop(QStringLiteral("vevőnév"), karton::oszlop::VEVONEV, 200),
                         racsoszlop(QStringLiteral("Elad.me"), karton::oszlop::KI_KESZLET, 70),
                         racsoszlop(QStringLiteral("Egységár"), karton::oszlop::KIEGYSEGAR, 70),
                         racsoszlop(QStringLiteral("Egyenleg "), karton::oszlop::EGYENLEGME, 70)});

    BitBtn_nyomtatas = new QPushButton(QStringLiteral("Nyomtatás"), this);
    BitBtn_nyomtatas->setObjectName(QStringLiteral("BitBtn_nyomtatas"));
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setObjectName(QStringLiteral("button1"));
    for (QPushButton *b : {BitBtn_nyomtatas, button1})
        b->setMinimumSize(120, 30);
    onClick(BitBtn_nyomtatas, [this] { BitBtn_nyomtatasClick(); });
    onClick(button1, [this] { Button1Click(); });
    // Esc leaves, as "Kilépés" does.
    onKeyPress(this, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        Button1Click();
        return true;
    });

    auto *fo = new QVBoxLayout(this);
    auto *fej = new QGridLayout;
    auto *kodCimke = new QLabel(QStringLiteral("Cikkszám"), this);
    kodCimke->setBuddy(Ed_cikkszam);
    auto *nevCimke = new QLabel(QStringLiteral("Megnevezése"), this);
    nevCimke->setBuddy(Ed_cikknev);
    fej->addWidget(kodCimke, 0, 0);
    fej->addWidget(nevCimke, 0, 1);
    fej->addWidget(Ed_cikkszam, 1, 0);
    fej->addWidget(Ed_cikknev, 1, 1);
    Ed_cikkszam->setFixedWidth(110);
    fej->setColumnStretch(1, 1);
    fo->addLayout(fej);
    fo->addWidget(DBGrid1, 1);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch(1);
    gombok->addWidget(BitBtn_nyomtatas);
    gombok->addWidget(button1);
    fo->addLayout(gombok);
    resize(900, 560);

    // A work file that cannot be opened or made fails the creation.
    FormCreate();
}

void Tforakkarton::FormCreate()
{
    setFontSize(rendszeradatok.betumeret);
    // Re-arms the rebuild, so the next activation builds the card again.
    m_elsoAktivalas = true;
    // The table opens with whatever the file holds, and the grid shows that until the first
    // activation rebuilds it.
    karton::megnyitas(*table1);
    button1->setFocus();
}

void Tforakkarton::table1BeforeOpen(DbfTable &t)
{
    // The program's folder.
    t.FilePath.clear();
}

void Tforakkarton::FormActivate()
{
    // Only the first activation after FormCreate rebuilds; later activations keep the card as it
    // was built.
    if (!m_elsoAktivalas)
        return;
    m_elsoAktivalas = false;
    // The code and name are shown even when the rebuild below throws.
    Ed_cikkszam->setText(m_cikkszam);
    Ed_cikknev->setText(m_cikknev);
    // Raised when neither the given connection nor adatkapcsolat() supplied one; the item is
    // already displayed by then.
    if (!m_kapcsolat)
        throw PlatformError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    karton::epites(*m_kapcsolat, *table1, m_cikkszam);
    button1->setFocus();
}

void Tforakkarton::BitBtn_nyomtatasClick()
{
    QString kod = m_cikkszam, nev = m_cikknev, megyseg;
    // The item line comes from the item browser's current item.
    Valaszto *cikk = valasztok().cikk();
    // Only an open, non-empty browser row replaces the card's own code and name; otherwise megyseg
    // stays empty.
    if (cikk && cikk->sor().active() && !cikk->sor().isEmpty()) {
        DatasetBase &c = cikk->sor();
        kod = c.fieldByName(cikk_oszlop::KOD).asString();
        nev = c.fieldByName(cikk_oszlop::NEV).asString();
        megyseg = c.fieldByName(cikk_oszlop::MEGYSEG).asString();
    }
    // A table closed by a failed rebuild prints nothing.
    if (!table1->active())
        return;
    // The print reads table1 directly, in its current row state.
    TFanyagkarton Fanyagkarton(table1, anyagkarton_szurosor(kod, nev, megyseg));
    Fanyagkarton.RLReport1.preview(QStringLiteral("Anyagkarton nyomtatása"));
}
