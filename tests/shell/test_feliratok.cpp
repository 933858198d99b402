// Every form the program builds, shown as the user sees it: no caption of a
// label, button, group box, grid header or combo box (its drop-down rows
// too) may be cut, neither at the sides nor at the top, where the accents of
// Hungarian capitals ("Á", "Ö", "Ő") stand above the usual ascent.
//
// The fonts are the ones the README's commands install (fonts-dejavu-core,
// fonts-liberation2); the test says so when the forms' font resolves to
// anything else, since the measures would then mean nothing.

#include "fixture.h"

#include "mentes_kornyezet.h"
#include "uabout_zq.h"
#include "ubevelaimp.h"
#include "ucegadatok.h"
#include "ucikkimp.h"
#include "ucimlap_zq.h"
#include "udatumtolig.h"
#include "udolgozom.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "uforakkarton.h"
#include "ufomenu.h"
#include "uhang.h"
#include "uitjsztj.h"
#include "umentes.h"
#include "unaplo.h"
#include "unaptar.h"
#include "unav_export.h"
#include "unav_ptgszlah_export.h"
#include "uprogram.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "usorszamok_beallitasa.h"
#include "uszamlaimp1.h"
#include "uszamlaimp1_deviza.h"
#include "uszinbeallitas.h"
#include "uugyfelek.h"
#include "uvarosok.h"
#include "uvisszatoltes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// Where the ink of a one-line text lies when it is drawn into `box` with the
// alignment `align`, as QPainter::drawText places it: the line (ascent +
// descent) aligned in the box, the glyphs' own outline around the baseline.
QRect tinta(const QFontMetrics &fm, const QRect &box, Qt::Alignment align, const QString &szoveg)
{
    // The pen's start follows the alignment. QRect::right() is left + width - 1, so right
    // alignment ends the advance at right() + 1. For example, a box at x 10 with width 100 and a
    // text advance of 40 gives x 70 when right-aligned and 10 + 60 / 2 = 40 when centred. Any
    // other alignment keeps the box's left edge.
    const int szel = fm.horizontalAdvance(szoveg);
    int x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() + 1 - szel;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - szel) / 2;
    // The whole line (fm.height()) is placed in the box, and the baseline lies one ascent below
    // its top. For a box at y 0 with height 20 and fm.height() 15, vertical centring gives y = 5 /
    // 2 = 2 by integer division.
    int y = box.top();
    if (align & Qt::AlignBottom)
        y = box.bottom() + 1 - fm.height();
    else if (align & Qt::AlignVCenter)
        y = box.top() + (box.height() - fm.height()) / 2;
    const int alapvonal = y + fm.ascent();
    // tightBoundingRect is relative to the baseline origin, so its top is negative above the
    // baseline. An accent standing above the usual ascent pushes the ink's top above the line's
    // top, and that is the case belul reports.
    const QRect t = fm.tightBoundingRect(szoveg);
    // From the pen's start (a first letter's overhang to the left, as of
    // "T" or "J", is a fraction of a pixel that every toolkit draws so) to
    // the last ink to the right; vertically the glyphs' outline.
    return QRect(QPoint(x, alapvonal + t.top()), QPoint(x + std::max(0, t.right()), alapvonal + t.bottom()));
}

QString gombszoveg(QString s)
{
    // "&&" is an ampersand, a single "&" marks the shortcut.
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

// Walks one form and gathers one line per cut caption in hibak. Each line is prefixed by the form
// name given to the constructor.
class Bejaro {
public:
    explicit Bejaro(QString urlap) : m_urlap(std::move(urlap)) {}
    // Read by Feliratok::vizsgal after urlap has returned.
    QStringList hibak;

    void urlap(QWidget *ablak)
    {
        // The first walk sees only what is visible, which includes the current tab pages. bejar
        // skips hidden widgets, so each page is made current in turn, and processEvents lets it be
        // shown and laid out before it is measured. The current page is walked twice, and nested
        // tabs may be walked more than once; removeDuplicates drops the identical lines this
        // yields.
        bejar(ablak);
        // The pages of tab widgets one after the other.
        for (QTabWidget *t : ablak->findChildren<QTabWidget *>()) {
            const int eredeti = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                QCoreApplication::processEvents();
                bejar(t->widget(i));
            }
            // Restoring the index leaves the form on the page it was shown with.
            t->setCurrentIndex(eredeti);
        }
        hibak.removeDuplicates();
    }

private:
    QString m_urlap;

    void hiba(const QWidget *w, const QString &szoveg, const QString &miert)
    {
        // A widget without an object name is named by its class, so the report still says what was
        // cut.
        QString nev = w->objectName();
        if (nev.isEmpty())
            nev = QString::fromLatin1(w->metaObject()->className());
        hibak << QStringLiteral("%1 / %2: \"%3\" %4").arg(m_urlap, nev, szoveg, miert);
    }

    // The text's ink must lie inside `hatar`, the part of the widget that
    // is painted (its rectangle, cut by its parents').
    void belul(const QWidget *w, const QFontMetrics &fm, const QRect &doboz, Qt::Alignment align,
               const QString &szoveg, const QRect &hatar)
    {
        // Blank text draws no ink and is never reported.
        if (szoveg.trimmed().isEmpty())
            return;
        const QRect t = tinta(fm, doboz, align, szoveg);
        if (t.top() < hatar.top())
            hiba(w, szoveg, QStringLiteral("is cut at the top by %1 px").arg(hatar.top() - t.top()));
        if (t.bottom() > hatar.bottom())
            hiba(w, szoveg, QStringLiteral("is cut at the bottom by %1 px").arg(t.bottom() - hatar.bottom()));
        // The widths are clamped to zero because the visible rectangle can be empty once a parent
        // cuts the widget off entirely.
        if (t.left() < hatar.left() || t.right() > hatar.right())
            hiba(w, szoveg,
                 QStringLiteral("needs %1 px from x %2, has %3 px from x %4")
                     .arg(t.width()).arg(t.left()).arg(std::max(0, hatar.width())).arg(hatar.left()));
    }

    // The widget's rectangle as far as its parents up to the window show it.
    static QRect lathato(const QWidget *w)
    {
        // Climbs to the window, adding each widget's position to the offset. Each parent's
        // rectangle is shifted back into w's own coordinates and intersected. For example, a 30x10
        // widget at (5,5) in a 20x20 parent keeps x 0..14 and y 0..9, so it is 15x10. The climb
        // stops at the window, so the window frame is not counted.
        QRect r = w->rect();
        const QWidget *c = w;
        QPoint eltolas(0, 0);
        while (!c->isWindow() && c->parentWidget()) {
            eltolas += c->pos();
            c = c->parentWidget();
            r &= c->rect().translated(-eltolas);
        }
        return r;
    }

    void bejar(QWidget *gyoker)
    {
        // findChildren searches all descendants; the root is added in front so it is checked too.
        // Each widget goes to the first cast that matches. Hidden and zero-sized widgets are
        // skipped because they paint nothing.
        QList<QWidget *> mind = gyoker->findChildren<QWidget *>();
        mind.prepend(gyoker);
        for (QWidget *w : mind) {
            if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
                continue;
            if (auto *l = qobject_cast<QLabel *>(w))
                cimke(l);
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                gomb(b);
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                csoport(g);
            else if (auto *h = qobject_cast<QHeaderView *>(w))
                fejlec(h);
            else if (auto *c = qobject_cast<QComboBox *>(w))
                kombo(c);
        }
    }

    void cimke(QLabel *l)
    {
        const QString s = l->text();
        // Labels that show a pixmap draw no caption and are skipped.
        if (s.isEmpty() || (l->pixmap().isNull() == false))
            return;
        QString sima = s;
        // Rich text is measured by its plain text, so tags and entities do not count toward the
        // width.
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(s))) {
            QTextDocument d;
            d.setHtml(s);
            sima = d.toPlainText();
        }
        const QFontMetrics fm(l->font());
        // The box is the contents rectangle less the margin on every side, and less the indent on
        // the side the text is aligned to. A negative indent counts as none.
        QRect doboz = l->contentsRect();
        const int m = l->margin();
        doboz.adjust(m, m, -m, -m);
        const int bent = l->indent() > 0 ? l->indent() : 0;
        if (l->alignment() & Qt::AlignLeft)
            doboz.setLeft(doboz.left() + bent);
        else if (l->alignment() & Qt::AlignRight)
            doboz.setRight(doboz.right() - bent);
        const QRect hatar = lathato(l);
        // Several lines: the wrapped text's height must fit, and the first line keeps its accents.
        if (l->wordWrap() || sima.contains(QLatin1Char('\n'))) {
            // Several lines: the wrapped text's height must fit, and the
            // first line keeps its accents.
            const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
            // boundingRect lays the text out with the label's alignment and wrap flag and returns
            // the size it needs. The width is allowed one pixel of slack; the height is allowed
            // none.
            const QRect kell = fm.boundingRect(doboz, flags, sima);
            if (kell.height() > hatar.height() || kell.width() > hatar.width() + 1)
                hiba(l, sima, QStringLiteral("needs %1x%2 px, has %3x%4 px")
                                  .arg(kell.width()).arg(kell.height()).arg(hatar.width()).arg(hatar.height()));
            const QString elso = sima.section(QLatin1Char('\n'), 0, 0);
            // Without wrapping, a line cannot be broken, so each line's advance is checked against
            // the visible width on its own.
            if (!l->wordWrap())
                for (const QString &sor : sima.split(QLatin1Char('\n')))
                    if (fm.horizontalAdvance(sor) > hatar.width())
                        hiba(l, sor, QStringLiteral("needs %1 px, has %2 px")
                                         .arg(fm.horizontalAdvance(sor)).arg(hatar.width()));
            // The first line's ink is placed at the top of the laid-out block. Only a cut at the
            // top is reported here, because the height check above already covers the bottom.
            const QRect t = tinta(fm, QRect(doboz.left(), kell.top(), doboz.width(), fm.height()),
                                  Qt::AlignLeft | Qt::AlignTop, elso);
            if (t.top() < hatar.top())
                hiba(l, elso, QStringLiteral("is cut at the top by %1 px").arg(hatar.top() - t.top()));
            // The multi-line case ends here, so the single-line check below does not report the
            // same text again.
            return;
        }
        belul(l, fm, doboz, l->alignment(), sima, hatar);
    }

    void gomb(QAbstractButton *b)
    {
        // The measured text has its shortcut markers stripped. The style options below get the raw
        // text, as the widget itself passes it.
        const QString s = gombszoveg(b->text());
        if (s.trimmed().isEmpty())
            return;
        const QFontMetrics fm(b->font());
        QStyle *st = b->style();
        const QRect hatar = lathato(b);
        if (auto *p = qobject_cast<QPushButton *>(b)) {
            QStyleOptionButton o;
            o.initFrom(p);
            o.text = p->text();
            o.icon = p->icon();
            o.iconSize = p->iconSize();
            if (p->isFlat())
                o.features |= QStyleOptionButton::Flat;
            if (p->menu())
                o.features |= QStyleOptionButton::HasMenu;
            // The style's contents rectangle is what the button leaves for its icon and text,
            // after frame and padding.
            QRect doboz = st->subElementRect(QStyle::SE_PushButtonContents, &o, p);
            // The icon goes left of the text, the two centred together.
            int ikon = 0;
            if (!p->icon().isNull())
                ikon = p->iconSize().width() + 4;
            const int szel = fm.horizontalAdvance(s) + ikon;
            // Text too wide is reported once, by width. Only text that fits has its top and bottom
            // checked. That check uses a box that takes its width from the visible rectangle and
            // its height from the contents rectangle.
            if (szel > doboz.width())
                hiba(b, s, QStringLiteral("needs %1 px, has %2 px").arg(szel).arg(doboz.width()));
            if (szel <= doboz.width())
                belul(b, fm, QRect(hatar.left(), doboz.top(), hatar.width(), doboz.height()),
                      Qt::AlignHCenter | Qt::AlignVCenter, s, hatar);
            return;
        }
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) {
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            const bool jelolo = qobject_cast<QCheckBox *>(b) != nullptr;
            // Check boxes and radio buttons draw their text left-aligned in the contents rectangle
            // the style reports beside the indicator.
            const QRect doboz = st->subElementRect(jelolo ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                   &o, b);
            belul(b, fm, doboz, Qt::AlignLeft | Qt::AlignVCenter, s, hatar);
            return;
        }
        if (auto *t = qobject_cast<QToolButton *>(b)) {
            // A tool button that shows only an icon draws no text.
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
                return;
            // A 3 px inset stands for the tool button's frame. With the text beside an icon, the
            // icon's width plus a 4 px gap is taken off the left. Other QAbstractButton kinds fall
            // through unchecked.
            QRect doboz = t->rect().adjusted(3, 3, -3, -3);
            if (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->icon().isNull())
                doboz.setLeft(doboz.left() + t->iconSize().width() + 4);
            belul(b, fm, doboz, Qt::AlignHCenter | Qt::AlignVCenter, s, hatar);
        }
    }

    void csoport(QGroupBox *g)
    {
        const QString s = gombszoveg(g->title());
        if (s.trimmed().isEmpty())
            return;
        // A group box style option is filled from the widget so that the style can report where it
        // draws the title. A checkable group box adds its check box subcontrol, which can move the
        // label rectangle.
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.lineWidth = 1;
        o.midLineWidth = 0;
        o.textAlignment = g->alignment();
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            o.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            o.features |= QStyleOptionFrame::Flat;
        const QRect doboz = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        belul(g, QFontMetrics(g->font()), doboz, Qt::AlignLeft | Qt::AlignVCenter, s, lathato(g));
    }

    void fejlec(QHeaderView *h)
    {
        // Only horizontal headers with a model are checked; vertical ones and empty views are
        // skipped.
        if (h->orientation() != Qt::Horizontal || !h->model())
            return;
        const QFontMetrics fm(h->font());
        const int margo = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString s = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            // Each section is measured in the header's own coordinates, so the limits are 0 and
            // the header's height rather than a visible rectangle. The style's header margin is
            // taken off both sides.
            const QRect doboz(0, 0, h->sectionSize(i), h->height());
            const QRect belso = doboz.adjusted(margo, 0, -margo, 0);
            // Columns are reported by the table's object name and their index, since header
            // sections have no widget of their own.
            const QString nev = QStringLiteral("%1 column %2").arg(
                h->parentWidget() ? h->parentWidget()->objectName() : QString(), QString::number(i));
            if (s.trimmed().isEmpty())
                continue;
            const QRect t = tinta(fm, belso, h->defaultAlignment(), s);
            auto jelent = [&](const QString &miert) {
                hibak << QStringLiteral("%1 / %2: \"%3\" %4").arg(m_urlap, nev, s, miert);
            };
            // The bottom limit is height() - 1, so ink ending on the last pixel row still fits.
            if (t.top() < 0)
                jelent(QStringLiteral("is cut at the top by %1 px").arg(-t.top()));
            if (t.bottom() >= h->height())
                jelent(QStringLiteral("is cut at the bottom by %1 px").arg(t.bottom() - h->height() + 1));
            if (fm.horizontalAdvance(s) > belso.width())
                jelent(QStringLiteral("needs %1 px, has %2 px").arg(fm.horizontalAdvance(s)).arg(belso.width()));
        }
    }

    void kombo(QComboBox *c)
    {
        const QFontMetrics fm(c->font());
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.editable = c->isEditable();
        o.frame = c->hasFrame();
        o.subControls = QStyle::SC_All;
        // Every item is checked as if it were the current one. Each uses the edit field's
        // rectangle, one pixel wider because of QRect's inclusive right edge, and the combo box's
        // visible height.
        const QRect mezo = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
        const QRect hatar = lathato(c);
        for (int i = 0; i < c->count(); ++i) {
            const QString s = c->itemText(i);
            if (s.trimmed().isEmpty())
                continue;
            belul(c, fm, mezo, Qt::AlignLeft | Qt::AlignVCenter, s,
                  QRect(mezo.left(), hatar.top(), mezo.width() + 1, hatar.height()));
        }
        // An empty combo box has no rows, so its list is not opened.
        if (c->count() == 0)
            return;
        // The drop-down rows, as the open list lays them out.
        c->showPopup();
        // processEvents lets the opened list lay out its rows before visualRect is asked for them.
        QCoreApplication::processEvents();
        QAbstractItemView *v = c->view();
        const QFontMetrics vfm(v->font());
        for (int i = 0; i < c->count(); ++i) {
            const QString s = c->itemText(i);
            // Rows are addressed in the combo box's own model column and root, as the list shows
            // them.
            const QModelIndex ix = c->model()->index(i, c->modelColumn(), c->rootModelIndex());
            const QRect sor = v->visualRect(ix);
            // Rows the list has not laid out come back empty and are skipped.
            if (s.trimmed().isEmpty() || sor.isEmpty())
                continue;
            const QRect t = tinta(vfm, sor, Qt::AlignLeft | Qt::AlignVCenter, s);
            const QString nev = (c->objectName().isEmpty() ? QStringLiteral("QComboBox") : c->objectName())
                                + QStringLiteral(" drop-down row");
            // Only the top and bottom are checked for the drop-down rows, each against its own row
            // rectangle.
            if (t.top() < sor.top())
                hibak << QStringLiteral("%1 / %2: \"%3\" is cut at the top by %4 px")
                             .arg(m_urlap, nev, s).arg(sor.top() - t.top());
            if (t.bottom() > sor.bottom())
                hibak << QStringLiteral("%1 / %2: \"%3\" is cut at the bottom by %4 px")
                             .arg(m_urlap, nev, s).arg(t.bottom() - sor.bottom());
        }
        // The list is closed again, with its events handled, so it cannot cover the next widget
        // measured.
        c->hidePopup();
        QCoreApplication::processEvents();
    }
};

// The environment handed to the backup and restore forms. It does not run silently, takes its font
// size from rendszeradatok, and ignores every progress call.
class Kornyezet : public Mentes_kornyezet {
public:
    bool csendes() const override { return false; }
    int betumeret() const override { return rendszeradatok.betumeret; }
    void dolgozom(const QString &) override {}
    void dolgozom_allas(const QString &, int, int) override {}
    void dolgozom_vege() override {}
};

class Feliratok : public DbFixture {
protected:
    void SetUp() override
    {
        // The start adds them.
        addStartupColumns = false;   // the start adds them
        DbFixture::SetUp();
    }
    void TearDown() override
    {
        // The long-lived forms are freed before the main window that was passed when they were
        // created.
        hosszu_eletu_urlapok_felszabaditasa();
        menu.reset();
        DbFixture::TearDown();
    }

    // Shows the window as the program does and walks it.
    void vizsgal(const QString &nev, QWidget *ablak)
    {
        // Waiting until the window is exposed makes the geometry and the visible state that the
        // walk reads final.
        ablak->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ablak)) << nev.toStdString();
        // The font must be one the README's commands install.
        const QFontInfo fi(ablak->font());
        // Any other font makes the measures meaningless, so this is a failure of its own, separate
        // from the caption list.
        EXPECT_TRUE(fi.family() == QStringLiteral("DejaVu Sans") || fi.family() == QStringLiteral("Liberation Sans"))
            << nev.toStdString() << ": " << fi.family().toStdString();
        Bejaro b(nev);
        b.urlap(ablak);
        hibak << b.hibak;
        // Hiding the window keeps each form on its own when the next one is shown.
        ablak->hide();
    }

    // Held by the fixture so that TearDown can free it after the long-lived forms.
    std::unique_ptr<Tfomenu> menu;
    QStringList hibak;
};
}

TEST_F(Feliratok, NoCaptionOfAnyFormIsCut)
{
    // The main window comes first, because the long-lived forms and most of the others are given
    // it as parent.
    menu = std::make_unique<Tfomenu>();
    // An issuer whose texts start with accented capitals, as the forms show
    // them in their headings.
    rendszeradatok.tulajdonos = QStringLiteral("Ősi Ürge Árvíztűrő Kft");
    rendszeradatok.cim = QStringLiteral("Út utca 1");
    hosszu_eletu_urlapok_letrehozasa(menu.get());
    vizsgal(QStringLiteral("fomenu"), menu.get());

    // The forms that live for the whole run.
    vizsgal(QStringLiteral("fforaktar"), fforaktar);
    vizsgal(QStringLiteral("fugyfelek"), fugyfelek);
    vizsgal(QStringLiteral("itjsztj"), itjsztj);
    vizsgal(QStringLiteral("varosok"), varosok);
    vizsgal(QStringLiteral("dolgozom"), dolgozom);
    vizsgal(QStringLiteral("datumtolig"), datumtolig);

    // The others, each as its handler creates it.
    auto egy = [this](const QString &nev, auto letrehoz) {
        // letrehoz returns a unique_ptr, so each form is destroyed when the call ends, right after
        // it has been walked and hidden.
        auto f = letrehoz();
        vizsgal(nev, f.get());
    };
    egy(QStringLiteral("cimlap_zq"), [&] { return std::make_unique<Tcimlap_zq>(); });
    egy(QStringLiteral("about_zq"), [&] { return std::make_unique<Tabout_zq>(menu.get()); });
    egy(QStringLiteral("fnaplo"), [&] { return std::make_unique<Tfnaplo>(menu.get()); });
    egy(QStringLiteral("fhang"), [&] { return std::make_unique<Tfhang>(menu.get()); });
    egy(QStringLiteral("szinbeallitas"), [&] { return std::make_unique<Tszinbeallitas>(menu.get()); });
    egy(QStringLiteral("cegadatok"), [&] { return std::make_unique<Tcegadatok>(menu.get()); });
    egy(QStringLiteral("naptar"), [&] { return std::make_unique<Tnaptar>(menu.get()); });
    egy(QStringLiteral("forakkarton"), [&] { return std::make_unique<Tforakkarton>(menu.get()); });
    egy(QStringLiteral("fcikkimp"), [&] { return std::make_unique<Tfcikkimp>(fforaktar, menu.get()); });
    egy(QStringLiteral("bevelaimp"), [&] { return std::make_unique<Tbevelaimp>(fugyfelek, menu.get()); });
    egy(QStringLiteral("Fsorszamok_beallitasa"), [&] { return std::make_unique<TFsorszamok_beallitasa>("2019", menu.get()); });
    // kornyezet lives until the end of the test, past both forms that are given it.
    Kornyezet kornyezet;
    egy(QStringLiteral("fmentes"), [&] { return std::make_unique<Tfmentes>(kornyezet, menu.get()); });
    egy(QStringLiteral("fvisszatoltes"), [&] { return std::make_unique<Tfvisszatoltes>(kornyezet, menu.get()); });
    egy(QStringLiteral("nav_export"), [&] {
        return std::make_unique<Tnav_export>(Tnav_export::Beallitasok{"2019", 9, false, false, QString()}, menu.get());
    });
    egy(QStringLiteral("fnav_ptgszlah_export"), [&] {
        Tfnav_ptgszlah_export::Beallitasok b;
        b.aktev = "2019";
        b.betumeret = 9;
        return std::make_unique<Tfnav_ptgszlah_export>(b, menu.get());
    });

    // The invoice lists, each with its editor on a new invoice.
    {
        // The list is walked first. Then the editor is built on it in new-invoice mode, a row is
        // appended and FormActivate fills the editor before the editor is walked.
        Teladasok lista(menu.get());
        vizsgal(QStringLiteral("eladasok"), &lista);
        lista.uzemmod = SzerkesztoMod::Uj;
        Tszamlaimp1 sz(&lista);
        lista.Table1->append();
        sz.FormActivate();
        vizsgal(QStringLiteral("szamlaimp1"), &sz);
        // cancel ends the append begun for the editor before the list goes out of scope.
        lista.Table1->cancel();
    }
    {
        Teladasok_deviza lista(menu.get());
        vizsgal(QStringLiteral("eladasok_deviza"), &lista);
        lista.uzemmod = SzerkesztoMod::Uj;
        Tszamlaimp1_deviza sz(&lista);
        lista.Table1->append();
        sz.FormActivate();
        vizsgal(QStringLiteral("szamlaimp1_deviza"), &sz);
        lista.Table1->cancel();
    }

    // Every cut caption is reported in one failure, with its count.
    EXPECT_TRUE(hibak.isEmpty()) << hibak.size() << " cut captions:\n" << hibak.join('\n').toStdString();
}
