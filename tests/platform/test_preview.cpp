// The preview's own files of prepared pages (written, read back, refused
// when damaged or foreign), its search over many pages, its help and its
// keys, driven by real key events.

#include "billentyuk.h"
#include "dataset.h"
#include "diskio.h"
#include "elonezet.h"
#include "errors.h"
#include "memoriakorlat.h"
#include "platformfixture.h"
#include "report.h"
#include "reportfile.h"
#include "reportfind.h"
#include "reportpreview.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {
using elonezet_teszt::program_kimenete;

// Builds a left-aligned text operation in a fixed 80 × 5 box at (x, y). Callers change the
// alignment or colour afterwards, and the find checks compare hit rectangles against this box.
ReportOp text(double x, double y, const QString &s, ReportFont font = {})
{
    ReportOp op;
    op.kind = ReportOp::Text;
    op.rect = QRectF(x, y, 80, 5);
    op.text = s;
    op.font = font;
    op.align = Qt::AlignLeft;
    return op;
}

// Two pages of every kind of drawing: texts in three fonts, a line, a
// filled box, a picture twice, and a second page lying landscape.
ReportDocument sampleDocument()
{
    // Noise, so that its PNG is large beside everything else.
    QImage logo(200, 100, QImage::Format_ARGB32);
    // A linear congruential sequence from a fixed seed draws the same noise on every run. Setting
    // the top bit makes each pixel's alpha at least 128.
    quint32 seed = 12345;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            seed = seed * 1103515245u + 12345u;
            logo.setPixel(x, y, seed | 0x80000000u);
        }

    ReportDocument doc;
    // The title and texts hold accented Hungarian letters, so the round trip covers non-ASCII
    // text, including ő and ű.
    doc.setTitle(QStringLiteral("Számla 2026-00001"));
    ReportPageData p1;
    ReportFont bold;
    bold.bold = true;
    bold.size = 14;
    ReportFont mono;
    mono.family = QStringLiteral("Courier New");
    mono.italic = true;
    mono.underline = true;
    p1.ops.push_back(text(20, 20, QStringLiteral("Számla"), bold));
    p1.ops.push_back(text(20, 30, QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"), mono));
    auto right = text(100, 40, QStringLiteral("12 700 Ft"));
    right.align = Qt::AlignRight;
    right.color = QColor(200, 0, 0);
    p1.ops.push_back(right);
    ReportOp line;
    line.kind = ReportOp::Line;
    line.rect = QRectF(QPointF(10, 50), QPointF(200, 50));
    line.penWidth = 0.3;
    line.color = Qt::black;
    p1.ops.push_back(line);
    ReportOp box;
    box.kind = ReportOp::Rect;
    box.rect = QRectF(10, 60, 100, 20);
    box.penWidth = 0.5;
    box.fill = QColor(230, 230, 230);
    p1.ops.push_back(box);
    ReportOp pic;
    pic.kind = ReportOp::Image;
    pic.rect = QRectF(150, 10, 40, 20);
    // The same image is drawn on both pages; the file check below uses this to show it is stored
    // once.
    pic.image = logo;
    p1.ops.push_back(pic);
    doc.appendPage(p1);

    ReportPageData p2;
    // A different page size and the landscape flag show that page geometry survives the round
    // trip.
    p2.size = QSizeF(297, 210);
    p2.landscape = true;
    p2.ops.push_back(text(20, 20, QStringLiteral("Második oldal")));
    p2.ops.push_back(pic);
    doc.appendPage(p2);
    return doc;
}

// Compares the documents field by field, then renders each page of both and compares the pictures
// pixel for pixel. A difference the field checks miss still shows in the drawing.
void expectSameDocument(const ReportDocument &a, const ReportDocument &b)
{
    EXPECT_EQ(a.title(), b.title());
    // Each ASSERT stops the comparison when the counts differ, because the loops below index both
    // documents with the same page and operation numbers.
    ASSERT_EQ(a.pageCount(), b.pageCount());
    for (int p = 0; p < a.pageCount(); ++p) {
        EXPECT_EQ(a.pageSize(p), b.pageSize(p)) << p;
        EXPECT_EQ(a.pageData(p).landscape, b.pageData(p).landscape) << p;
        ASSERT_EQ(a.ops(p).size(), b.ops(p).size()) << p;
        for (size_t i = 0; i < a.ops(p).size(); ++i) {
            const ReportOp &x = a.ops(p)[i];
            const ReportOp &y = b.ops(p)[i];
            EXPECT_EQ(x.kind, y.kind) << p << "/" << i;
            EXPECT_EQ(x.rect, y.rect) << p << "/" << i;
            EXPECT_EQ(x.text, y.text) << p << "/" << i;
            EXPECT_TRUE(x.font == y.font) << p << "/" << i;
            EXPECT_EQ(x.align, y.align) << p << "/" << i;
            EXPECT_EQ(x.color, y.color) << p << "/" << i;
            EXPECT_EQ(x.penWidth, y.penWidth) << p << "/" << i;
            EXPECT_EQ(x.fill, y.fill) << p << "/" << i;
            EXPECT_EQ(x.image.isNull(), y.image.isNull()) << p << "/" << i;
            if (!x.image.isNull()) {
                // Images are converted to ARGB32 first, so a different pixel format after loading
                // does not count as a difference when the pixels agree.
                EXPECT_EQ(x.image.convertToFormat(QImage::Format_ARGB32), y.image.convertToFormat(QImage::Format_ARGB32))
                    << p << "/" << i;
            }
        }
        // Drawn alike, pixel for pixel.
        EXPECT_EQ(a.pageImage(p, 50), b.pageImage(p, 50)) << p;
    }
}

// Little-endian pieces of a body, for files that get past the checksum.
struct Body {
    // b collects bytes in the order the file's body is read. Each method appends and returns
    // *this, so the calls chain.
    QByteArray b;
    Body &u8(int v)
    {
        b.append(char(v));
        return *this;
    }
    Body &u32(quint32 v)
    {
        // Lowest byte first.
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Body &f64(double v)
    {
        // The double's bit pattern is written as two 32-bit halves, low half first, which gives
        // eight little-endian bytes.
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Body &str(const QByteArray &s)
    {
        // A string is its byte length as a u32 followed by its bytes, with no terminator.
        u32(quint32(s.size()));
        b.append(s);
        return *this;
    }
    // A font entry: the family name, size 9 as a double and a zero byte.
    Body &font(const QByteArray &family = "Arial") { return str(family).f64(9).u8(0); }
    // Width, height and a flag byte of 0; the "landscape flag 7" case puts 7 in this byte.
    Body &page(double w = 210, double h = 297) { return f64(w).f64(h).u8(0); }
    // An operation up to its text, and after it.
    Body &opStart(int kind = 0, double x = 10) { return u8(kind).f64(x).f64(10).f64(50).f64(5); }
    // After the text come the font index, Qt::AlignLeft, two flag-and-ARGB pairs around a pen
    // width of 0, a u32 of 0, and the image index. Here the first pair is opaque black and the
    // second is off; fill() does the reverse with a light grey.
    Body &opEnd(quint32 fontIndex = 0, qint32 image = -1)
    {
        u32(fontIndex).u32(Qt::AlignLeft);
        u8(1).u32(0xFF000000).f64(0).u8(0).u32(0);
        return u32(quint32(image));
    }
    // One text operation; `kind`, `x`, `fontIndex`, `image` and the text
    // may be spoilt.
    Body &op(int kind = 0, double x = 10, quint32 fontIndex = 0, qint32 image = -1, const QByteArray &text = "szöveg")
    {
        // With the defaults this is a valid text operation; each parameter lets one case spoil a
        // single field.
        return opStart(kind, x).str(text).opEnd(fontIndex, image);
    }
    // A box filled over the whole of an A4 page.
    Body &fill()
    {
        // A Rect covering 0,0 to 210 × 297 with empty text, font index 0 and alignment 0.
        u8(ReportOp::Rect).f64(0).f64(0).f64(210).f64(297).str("").u32(0).u32(0);
        u8(0).u32(0).f64(0).u8(1).u32(0xFFE0E0E0);
        // -1 as a u32 means the operation has no image.
        return u32(quint32(-1));
    }
};

quint32 crc32(quint32 c, QByteArrayView data)
{
    // The table of the reflected CRC-32 polynomial 0xEDB88320 is built once, on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    // The CRC is updated incrementally. The caller starts from 0xFFFFFFFF and XORs the end value
    // with it, so chunks can be fed one after another, as writeSealed does.
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFFu] ^ (c >> 8);
    return c;
}

// A file of prepared pages with a right header and checksum, written piece
// by piece: a body of hundreds of megabytes is never held whole. Each piece
// is its bytes that many times over. Returns the file's size.
struct Piece {
    QByteArray bytes;
    qint64 times = 1;
};
qint64 writeSealed(const QString &file, const std::vector<Piece> &body)
{
    // The header carries the body's length before any of the body is written, so the length is
    // summed from the pieces first.
    qint64 length = 0;
    for (const Piece &p : body)
        length += p.bytes.size() * p.times;
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    Body head;
    // The header is the magic bytes, a u32 of 1 and the body length; the CRC of the body alone
    // follows the body.
    head.b = "KSZNYK\r\n";
    f.write(head.u32(1).u32(quint32(length)).b);
    quint32 crc = 0xFFFFFFFFu;
    for (const Piece &p : body) {
        // per is how many copies of the pattern fit in about 1 MiB, at least one. A 7-byte pattern
        // gives 149796 copies, so 29.6 million copies take 198 writes of one prebuilt chunk.
        const qint64 per = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(p.bytes.size(), 1));
        const QByteArray chunk = p.bytes.repeated(per);
        for (qint64 left = p.times; left > 0;) {
            const qint64 k = std::min(left, per);
            // The last write takes only k copies from the start of the chunk.
            const QByteArrayView v(chunk.constData(), k * p.bytes.size());
            crc = crc32(crc, v);
            EXPECT_EQ(f.write(v.data(), v.size()), v.size());
            left -= k;
        }
    }
    f.write(Body().u32(crc ^ 0xFFFFFFFFu).b);
    // The returned size includes the header and the trailing checksum.
    return f.size();
}

// Holding a key down: the presses the keyboard repeats, then the release.
void hold(int key, int times, const QString &text = QString())
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < times; ++i) {
        // Every press after the first is marked as auto-repeated, as a held key sends it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, i > 0);
        // Each event goes to whichever widget has focus at that moment, because a key may move the
        // focus.
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QApplication::processEvents();
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QApplication::processEvents();
}

// The pixels of the page picture the preview shows.
qint64 shownPixels(ReportPreview *w)
{
    // Returns -1 when no label named "oldal" exists, which fails the "> 0" checks.
    auto *view = w->findChild<QLabel *>(QStringLiteral("oldal"));
    if (!view)
        return -1;
    const QPixmap pm = view->pixmap();
    return qint64(pm.width()) * pm.height();
}

QByteArray pngBytes(int w, int h)
{
    // A plain white image saved as PNG: a valid small picture, or at 12000 × 1 one wider than a
    // file may hold.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

class PreviewTest : public PlatformFixture {
protected:
    void TearDown() override
    {
        // DiskIo's write fault hook is shared by every test, so it is cleared even when a test
        // stopped before clearing it itself.
        DiskIo::setWriteFaultHook(nullptr);
        // show() creates each preview with new and no parent, so the previews are deleted here to
        // keep one test's windows out of the next.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreview *>(w))
                delete w;
        PlatformFixture::TearDown();
    }

    // Shown for real and active, as the user sees it.
    ReportPreview *show(const ReportDocument &doc, const QString &title = QStringLiteral("Előnézet"))
    {
        auto *w = new ReportPreview(doc, title);
        // The key helpers send events to the focused widget, so each preview is shown and active
        // before any key is sent.
        billentyuk::megjelenit(w);
        return w;
    }
    static QPushButton *button(ReportPreview *w, const QString &caption)
    {
        for (auto *b : w->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        // A missing caption fails the test and returns nullptr, which click() then stops on.
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }
    // A click of the mouse, as the user gives it.
    static void click(QPushButton *b)
    {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // Writes the raw bytes under the fixture's directory and returns the full path, for files
        // that ReportPagesFile would never write itself.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
};
}

TEST_F(PreviewTest, SavedPagesLoadBackDrawnPrintedAndTurnedIntoPdfAlike)
{
    const ReportDocument doc = sampleDocument();
    // A save and load on disk must give back every field and the same drawing.
    ReportPagesFile::save(doc, path("szamla.nyk"));
    const ReportDocument back = ReportPagesFile::load(path("szamla.nyk"));
    expectSameDocument(doc, back);

    // A prepared list of the engine, three pages.
    conn.transaction([&] {
        for (int i = 1; i <= 120; ++i)
            conn.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES (?,?)", {QString::asprintf("%05d", i), QStringLiteral("Tétel ő%1").arg(i)});
    });
    Dataset ds(&conn, "cikktorzs");
    TestSchema::declareAll(ds, "cikktorzs");
    ds.open();
    Report r("Cikklista");
    r.addBand(BandType::Title, 12).addText({0, 0, 180, 8}, "Cikklista").setFontSize(14).setBold();
    auto &d = r.addBand(BandType::MasterData, 5, "frDBDataSet1");
    d.addField({0, 0, 20, 5}, "frDBDataSet1.KOD");
    d.addField({20, 0, 100, 5}, "frDBDataSet1.NEV");
    r.addBand(BandType::PageFooter, 6).addPageNumber({0, 0, 180, 5});
    r.bindDataset("frDBDataSet1", &ds);
    const ReportDocument list = r.prepare();
    ASSERT_GE(list.pageCount(), 3);
    ReportPagesFile::save(list, path("lista.nyk"));
    const ReportDocument listBack = ReportPagesFile::load(path("lista.nyk"));
    expectSameDocument(list, listBack);
    EXPECT_EQ(elonezet_teszt::szovegek(listBack), elonezet_teszt::szovegek(list));

    // Both turn into PDF files of the same pages and texts.
    list.exportPdf(path("eredeti.pdf"), "Cikklista");
    listBack.exportPdf(path("betoltott.pdf"), "Cikklista");
    const QString a = program_kimenete("pdftotext", {"-layout", path("eredeti.pdf"), "-"});
    const QString b = program_kimenete("pdftotext", {"-layout", path("betoltott.pdf"), "-"});
    EXPECT_EQ(a.count(QChar('\f')), list.pageCount());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b.contains(QStringLiteral("Tétel ő120")));

    // The logo drawn on both pages is kept once.
    ReportDocument once;
    once.setTitle(doc.title());
    once.appendPage(doc.pageData(0));
    ReportPageData second = doc.pageData(1);
    second.ops.pop_back();
    once.appendPage(second);
    EXPECT_LT(ReportPagesFile::toBytes(doc).size() - ReportPagesFile::toBytes(once).size(), 200);
    EXPECT_GT(ReportPagesFile::toBytes(once).size(), 20000);
}

TEST_F(PreviewTest, DamagedOrForeignFilesAreRefusedWithAMessage)
{
    const QByteArray good = ReportPagesFile::toBytes(sampleDocument());
    const QByteArray png = pngBytes(4, 4);
    // minimal writes the title and a one-font table and leaves the rest to the case. In this
    // layout the rest is an image table (a count and PNG strings), then the page count, and for
    // each page its size, operation count and operations.
    auto minimal = [](const std::function<void(Body &)> &afterFonts) {
        Body b;
        b.str("cím").u32(1).font();
        afterFonts(b);
        return b.b;
    };
    // onePage adds an empty image table and one A4 page, leaving the operation count and the
    // operations to the case.
    auto onePage = [&](const std::function<void(Body &)> &ops) {
        return minimal([&](Body &b) {
            b.u32(0).u32(1).page();
            ops(b);
        });
    };
    QByteArray flipped = good;
    // One flipped bit in the middle keeps the size and header as they are but no longer matches
    // the checksum.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x20);
    QByteArray longer = good;
    longer.append('x');

    const QString foreign = "nem a program nyomtatási képe";
    const QString damaged = "sérült";
    // Each case must be refused with a PlatformError whose text holds the given phrase and the
    // file's name. Files that do not begin like a file of prepared pages are called foreign, those
    // that do but fail a check are damaged, and a higher version number has its own message.
    const struct {
        const char *name;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"empty", {}, foreign},
        {"text", "Ez csak egy szöveg.\n", foreign},
        {"pdf", "%PDF-1.4\n%âãÏÓ\n1 0 obj", foreign},
        {"magic only", good.left(8), damaged},
        {"cut in the header", good.left(14), damaged},
        {"cut in the body", good.left(good.size() / 2), damaged},
        {"checksum missing", good.left(good.size() - 4), damaged},
        {"byte changed", flipped, damaged},
        {"byte added", longer, damaged},
        {"newer version", ReportPagesFile::seal(onePage([](Body &) {}), 2), "újabb változatában"},
        {"no body", ReportPagesFile::seal({}), damaged},
        {"font count too large", ReportPagesFile::seal(Body().str("x").u32(0x7FFFFFFF).b), damaged},
        {"string longer than the file", ReportPagesFile::seal(Body().u32(0xFFFFFFF0).b), damaged},
        {"page count too large", ReportPagesFile::seal(minimal([](Body &b) { b.u32(0).u32(50000000); })), damaged},
        {"page of zero size", ReportPagesFile::seal(minimal([](Body &b) { b.u32(0).u32(1).page(0, 297).u32(0); })), damaged},
        {"page size not a number",
         ReportPagesFile::seal(minimal([](Body &b) { b.u32(0).u32(1).page(std::nan(""), 297).u32(0); })), damaged},
        {"landscape flag 7", ReportPagesFile::seal(minimal([](Body &b) { b.u32(0).u32(1).f64(210).f64(297).u8(7).u32(0); })),
         damaged},
        {"op count too large", ReportPagesFile::seal(onePage([](Body &b) { b.u32(90000000); })), damaged},
        {"unknown kind", ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(9); })), damaged},
        {"infinite coordinate",
         ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(0, std::numeric_limits<double>::infinity()); })), damaged},
        {"font out of the table", ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(0, 10, 1); })), damaged},
        {"picture out of the table", ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(3, 10, 0, 0); })), damaged},
        {"picture without a picture", ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(3); })), damaged},
        {"picture not a png", ReportPagesFile::seal(minimal([](Body &b) { b.u32(1).str("nem png").u32(0); })), damaged},
        {"picture too large", ReportPagesFile::seal(minimal([&](Body &b) { b.u32(1).str(pngBytes(12000, 1)).u32(0); })),
         damaged},
        {"bytes after the last page", ReportPagesFile::seal(onePage([](Body &b) { b.u32(0).u8(0); })), damaged},
        // Beyond what a document may hold or a page cost to draw.
        {"text over its bound", ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(0, 10, 0, -1, QByteArray(8193, 'a')); })),
         damaged},
        {"font name over its bound", ReportPagesFile::seal(Body().str("x").u32(1).font(QByteArray(257, 'f')).u32(0).u32(0).b),
         damaged},
        {"more fonts than a document has", ReportPagesFile::seal([] {
             Body b;
             // 257 fonts, one more than a document may have.
             b.str("x").u32(257);
             for (int i = 0; i < 257; ++i)
                 b.font();
             return b.u32(0).u32(0).b;
         }()),
         damaged},
        {"page of 5000 x 5000 mm", ReportPagesFile::seal(minimal([](Body &b) { b.u32(0).u32(1).page(5000, 5000).u32(0); })),
         damaged},
        {"page a millimetre over its bound",
         ReportPagesFile::seal(minimal([](Body &b) { b.u32(0).u32(1).page(210, 1201).u32(0); })), damaged},
        {"more pages than a document has", ReportPagesFile::seal(minimal([](Body &b) {
             // 100001 pages, one over the count that still loads below.
             b.u32(0).u32(100001);
             for (int i = 0; i < 100001; ++i)
                 b.page().u32(0);
         })),
         damaged},
        {"more operations than a page holds", ReportPagesFile::seal(onePage([](Body &b) {
             b.u32(20001);
             for (int i = 0; i < 20001; ++i)
                 b.op(0, 10, 0, -1, "");
         })),
         damaged},
        {"more letters than a page holds", ReportPagesFile::seal(onePage([](Body &b) {
             // 26 texts of 1000 letters put 26000 letters on one page, over the 25000 that still
             // load below.
             b.u32(26);
             for (int i = 0; i < 26; ++i)
                 b.op(0, 10, 0, -1, QByteArray(1000, 'a'));
         })),
         damaged},
        {"page painted over 41 times", ReportPagesFile::seal(onePage([](Body &b) {
             b.u32(41);
             for (int i = 0; i < 41; ++i)
                 b.fill();
         })),
         damaged},
        {"picture drawn 1001 times", ReportPagesFile::seal(minimal([&](Body &b) {
             // One 4 × 4 PNG in the image table, drawn 1001 times on a single page.
             b.u32(1).str(png).u32(1).page().u32(1001);
             for (int i = 0; i < 1001; ++i)
                 b.op(3, 10, 0, 0);
         })),
         damaged},
    };
    for (const auto &c : cases) {
        // Each case gets its own file named after it, so the file name in the message can be
        // checked.
        const QString file = writeFile(QStringLiteral("hibas_%1.nyk").arg(QString::fromLatin1(c.name).replace(' ', '_')), c.bytes);
        try {
            // A load that returns at all is itself the failure.
            ReportPagesFile::load(file);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().contains(c.says)) << c.name << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QFileInfo(file).fileName())) << c.name;
        }
    }
    // The same bodies well formed load: the table spoils one thing each.
    EXPECT_EQ(ReportPagesFile::fromBytes(ReportPagesFile::seal(onePage([](Body &b) { b.u32(1).op(); })), "jo").pageCount(), 1);
    // An image operation that points at entry 0 of a one-PNG table loads as the 4 × 4 picture.
    EXPECT_EQ(ReportPagesFile::fromBytes(ReportPagesFile::seal(minimal([&](Body &b) { b.u32(1).str(png).u32(1).page().u32(1).op(3, 10, 0, 0); })), "jo")
                  .ops(0)
                  .front()
                  .image.size(),
              QSize(4, 4));
    // At the bounds a file still loads.
    const struct {
        const char *name;
        QByteArray body;
    } atBounds[] = {
        {"page of 1200 x 1200 mm", minimal([](Body &b) { b.u32(0).u32(1).page(1200, 1200).u32(0); })},
        {"text of 8192 letters", onePage([](Body &b) { b.u32(1).op(0, 10, 0, -1, QByteArray(8192, 'a')); })},
        {"25000 letters on a page", onePage([](Body &b) {
             b.u32(25);
             for (int i = 0; i < 25; ++i)
                 b.op(0, 10, 0, -1, QByteArray(1000, 'a'));
         })},
        {"20000 operations on a page", onePage([](Body &b) {
             b.u32(20000);
             for (int i = 0; i < 20000; ++i)
                 b.op(0, 10, 0, -1, "");
         })},
        {"page painted over 40 times", onePage([](Body &b) {
             b.u32(40);
             for (int i = 0; i < 40; ++i)
                 b.fill();
         })},
        {"100000 pages", minimal([](Body &b) {
             b.u32(0).u32(100000);
             for (int i = 0; i < 100000; ++i)
                 b.page().u32(0);
         })},
    };
    // Each body at its bound is sealed and read from memory; a refusal here reports the message it
    // gave.
    for (const auto &c : atBounds) {
        try {
            const ReportDocument doc = ReportPagesFile::fromBytes(ReportPagesFile::seal(c.body), "hatar.nyk");
            EXPECT_GE(doc.pageCount(), 1) << c.name;
        } catch (const PlatformError &e) {
            ADD_FAILURE() << c.name << ": " << e.text().toStdString();
        }
    }
    // A missing file is also refused with a PlatformError rather than read as empty.
    EXPECT_THROW(ReportPagesFile::load(path("nincs_ilyen.nyk")), PlatformError);
    // A file written apart from this build (the fuzz target's seed) loads.
    const ReportDocument seed = ReportPagesFile::load(SZAMLA_TESTDATA "/../fuzz/corpus/pages/ket_oldal.nyk");
    ASSERT_EQ(seed.pageCount(), 2);
    EXPECT_EQ(seed.title(), "Számla 2026-00001");
    EXPECT_EQ(seed.pageText(0), QStringList({"Árvíztűrő tükörfúrógép", "12 700 Ft"}));
    EXPECT_EQ(seed.ops(0)[0].font.family, "Arial");
    EXPECT_EQ(seed.ops(0)[1].font.family, "Courier New");
    EXPECT_TRUE(seed.ops(0)[1].font.bold && seed.ops(0)[1].font.italic && !seed.ops(0)[1].font.underline);
    EXPECT_EQ(seed.ops(0)[3].image.size(), QSize(1, 1));
    EXPECT_TRUE(seed.pageData(1).landscape);
}

TEST_F(PreviewTest, ButtonsSaveAndLoadThePagesAndARefusedFileLeavesTheShownOnes)
{
    ReportPreview *w = show(sampleDocument(), "Nyomtatási kép");
    // seam.files holds the answers that the next file dialogs give, one per dialog. The answer
    // "elso" comes back saved as elso.nyk.
    seam.files.push_back(path("elso"));
    click(button(w, "Mentés"));
    // seam.fileDialogs records the name each dialog proposed: the title made into a file name, in
    // the current directory.
    EXPECT_EQ(seam.fileDialogs.value(0), QDir::current().filePath("szamla_2026-00001.nyk"));
    ASSERT_TRUE(QFile::exists(path("elso.nyk")));
    EXPECT_EQ(seam.messages(), QStringList("A nyomtatási kép elkészült: " + path("elso.nyk")));

    // other has a single empty page, so loading must replace both the pages and the window title.
    ReportDocument other;
    other.appendPage(ReportPageData{});
    ReportPreview *v = show(other, "Másik");
    seam.files.push_back(path("elso.nyk"));
    click(button(v, "Betöltés"));
    expectSameDocument(v->document(), sampleDocument());
    EXPECT_EQ(v->pageLabel(), "1 / 2");
    EXPECT_EQ(v->windowTitle(), "Számla 2026-00001");

    // The magic bytes followed by two stray bytes: damaged.
    writeFile("rossz.nyk", "KSZNYK\r\nxx");
    seam.files.push_back(path("rossz.nyk"));
    click(button(v, "Betöltés"));
    ASSERT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.errors().front().contains("rossz.nyk"));
    // A refused load leaves the pages that were shown.
    EXPECT_EQ(v->document().pageCount(), 2);
    // A cancelled dialog changes nothing.
    click(button(v, "Betöltés"));
    EXPECT_EQ(v->document().pageCount(), 2);

    // A full disk is a failure, and no file is left that looks saved.
    seam.clear();
    // The hook gives ENOSPC for any write to a path holding ".nyk", so saving fails as on a full
    // disk. It is cleared before the ASSERT, so a failed assert cannot leave it set.
    DiskIo::setWriteFaultHook([](const QString &file, qint64) { return file.contains(".nyk") ? ENOSPC : 0; });
    seam.files.push_back(path("masodik.nyk"));
    click(button(v, "Mentés"));
    DiskIo::setWriteFaultHook(nullptr);
    ASSERT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.errors().front().contains("megtelt a lemez")) << seam.errors().front().toStdString();
    EXPECT_TRUE(seam.messages().isEmpty());
    // No file is left under the name, not even a partial one.
    EXPECT_FALSE(QFile::exists(path("masodik.nyk")));
}

TEST_F(PreviewTest, PdfIsNamedAndTitledAfterWhatIsShown)
{
    const struct {
        const char *title, *base;
    } names[] = {
        {"Számla 2026-00001", "szamla_2026-00001"},
        {"Számla/Invoice 2026-00002", "szamla_invoice_2026-00002"},
        {"Kiállitott számlák listája növekvő sorrendben", "kiallitott_szamlak_listaja_novekvo_sorrendben"},
        {"ŐSZI ÜGYFÉL ű", "oszi_ugyfel_u"},
        {"../../etc/passwd", "etc_passwd"},
        {"  ", "nyomtatas"},
        {"", "nyomtatas"},
    };
    // A base name is lowercase ASCII with accents stripped, with runs of any other characters
    // turned into single underscores and none at either end. "../../etc/passwd" keeps no directory
    // parts, and a title of only blanks or nothing gives "nyomtatas".
    for (const auto &n : names)
        EXPECT_EQ(ReportPreview::fileBaseName(QString::fromUtf8(n.title)), n.base) << n.title;

    ReportPreview *w = show(sampleDocument(), "Nyomtatási kép");
    seam.files.push_back(path("kimenet"));
    // Ctrl+E saves the pages as PDF through the file dialog queued above.
    billentyuk::leut(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(seam.fileDialogs.value(0), QDir::current().filePath("szamla_2026-00001.pdf"));
    ASSERT_TRUE(QFile::exists(path("kimenet.pdf")));
    // pdfinfo shows the document's title, with its accents, as the PDF's own title.
    EXPECT_TRUE(program_kimenete("pdfinfo", {path("kimenet.pdf")}).contains(QRegularExpression("Title: +Számla 2026-00001\n")));
    // A document with no name of its own is what its window says.
    ReportPreview *v = show(ReportDocument(), "Kifizetetlen számlák");
    // An empty document has no title, so the name comes from the window title instead.
    EXPECT_EQ(v->fileBaseName(), "kifizetetlen_szamlak");
    (void)w;
}

TEST_F(PreviewTest, FindGoesToEachHitOverAThousandPagesAndSaysWhenThereIsNone)
{
    ReportDocument doc;
    // 1000 pages of 50 numbered texts, with extra texts on pages 10, 699 and 900 (counted from 0).
    for (int p = 0; p < 1000; ++p) {
        ReportPageData page;
        for (int i = 0; i < 50; ++i)
            page.ops.push_back(text(20, 10 + i * 5, QStringLiteral("Tétel %1").arg(p * 50 + i)));
        if (p == 699)
            page.ops.push_back(text(100, 100, QStringLiteral("ŐSZIBARACK ÁRA")));
        // On pages 10 and 900 the right-hand text is drawn first, so the order of hits is seen to
        // follow position, not drawing order.
        if (p == 10 || p == 900) {
            // Drawn right to left, found left to right.
            page.ops.push_back(text(150, 200, QStringLiteral("második ŰRLAP")));
            page.ops.push_back(text(20, 200, QStringLiteral("Első űrlap")));
        }
        doc.appendPage(page);
    }
    ReportPreview *w = show(doc);
    // Ctrl+F moves the focus to the search box, where the typed text and Enter go.
    billentyuk::leut(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->searchBox());
    billentyuk::gepel(QStringLiteral("őszibarack ára"));
    billentyuk::enter();
    // Page numbers count from 0, while the label counts from 1: page 699 shows as "700 / 1000".
    EXPECT_EQ(w->currentHit().page, 699);
    EXPECT_EQ(w->pageLabel(), "700 / 1000");
    EXPECT_EQ(w->currentHit().rect, QRectF(100, 100, 80, 5));

    struct Step {
        int key;
        int page;
        double x;
    };
    // atir replaces the search text. From the hit on page 699, Enter and F3 both go forward: page
    // 900 at x 20, then x 150, then round to page 10 at x 20 and x 150, then back to page 900.
    billentyuk::atir(QStringLiteral("Űrlap"));
    const Step steps[] = {{Qt::Key_Return, 900, 20}, {Qt::Key_F3, 900, 150}, {Qt::Key_F3, 10, 20}, {Qt::Key_Return, 10, 150},
                          {Qt::Key_F3, 900, 20}};
    for (const Step &s : steps) {
        billentyuk::leut(s.key);
        EXPECT_EQ(w->currentHit().page, s.page) << s.key;
        EXPECT_EQ(w->currentHit().rect.x(), s.x) << s.key;
        EXPECT_EQ(w->page(), s.page);
    }
    EXPECT_TRUE(seam.messages().isEmpty());

    // An accent counts: "a" is not "á".
    billentyuk::atir(QStringLiteral("oszibarack"));
    billentyuk::enter();
    EXPECT_EQ(seam.messages(), QStringList("nincs találat"));
    EXPECT_FALSE(w->currentHit().found());
    EXPECT_EQ(w->page(), 900);
    // The button finds as Enter does.
    billentyuk::atir(QStringLiteral("tétel 49999"));
    click(button(w, "Keresés"));
    EXPECT_EQ(w->page(), 999);
}

TEST_F(PreviewTest, FoldingTakesCaseOfAccentedLettersAndComposedForms)
{
    // Folding ignores case for accented capitals too, and treats O with a combining double acute
    // the same as the single letter ő. Accents still count: o is not ő and u is not ű.
    EXPECT_EQ(ReportFind::fold("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"), ReportFind::fold("árvíztűrő tükörfúrógép"));
    EXPECT_EQ(ReportFind::fold(QString::fromUtf8("O\xCC\x8B")), ReportFind::fold("ő"));
    EXPECT_NE(ReportFind::fold("o"), ReportFind::fold("ő"));
    EXPECT_NE(ReportFind::fold("u"), ReportFind::fold("ű"));
    // An empty document has no hit for any text.
    EXPECT_FALSE(ReportFind::next(ReportDocument(), "x", {}, 0).found());
}

TEST_F(PreviewTest, EveryButtonIsReachedByKeysAndThePageKeysTurnAndZoom)
{
    ReportDocument doc;
    for (int p = 0; p < 5; ++p) {
        ReportPageData page;
        page.ops.push_back(text(20, 20, QStringLiteral("Oldal %1").arg(p + 1)));
        doc.appendPage(page);
    }
    ReportPreview *w = show(doc);
    // Tab walks every button and the search box, and comes round.
    QSet<QWidget *> reached;
    button(w, "Nagyítás")->setFocus();
    for (int i = 0; i < 20; ++i) {
        reached.insert(QApplication::focusWidget());
        billentyuk::leut(Qt::Key_Tab);
    }
    for (QPushButton *b : w->findChildren<QPushButton *>())
        EXPECT_TRUE(reached.contains(b) || !b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(reached.contains(w->searchBox()));

    // The page keys are sent with a button focused, not the search box.
    button(w, "Bezárás")->setFocus();
    const struct {
        int key;
        const char *label;
    } turns[] = {{Qt::Key_PageDown, "2 / 5"}, {Qt::Key_PageDown, "3 / 5"}, {Qt::Key_End, "5 / 5"}, {Qt::Key_PageDown, "5 / 5"},
                 {Qt::Key_PageUp, "4 / 5"},   {Qt::Key_Home, "1 / 5"},     {Qt::Key_PageUp, "1 / 5"}};
    // PageDown on the last page and PageUp on the first leave the page as it is.
    for (const auto &t : turns) {
        billentyuk::leut(t.key);
        EXPECT_EQ(w->pageLabel(), t.label) << t.key;
    }
    const double z = w->zoom();
    // The plus key comes with Shift and the text "+", as a keyboard sends it.
    billentyuk::leut(Qt::Key_Plus, Qt::ShiftModifier, "+");
    EXPECT_GT(w->zoom(), z);
    // Two minus presses: one undoes the plus, the other must take the zoom below where it started.
    billentyuk::leut(Qt::Key_Minus, Qt::NoModifier, "-");
    billentyuk::leut(Qt::Key_Minus, Qt::NoModifier, "-");
    EXPECT_LT(w->zoom(), z);

    // Enter and Space press the focused button.
    button(w, "Következő oldal")->setFocus();
    // Enter and Space both press the focused button, here "Következő oldal", one page each.
    billentyuk::enter();
    EXPECT_EQ(w->pageLabel(), "2 / 5");
    billentyuk::szokoz();
    EXPECT_EQ(w->pageLabel(), "3 / 5");

    // Esc closes, also from the search box.
    QPointer<ReportPreview> alive(w);
    billentyuk::leut(Qt::Key_F, Qt::ControlModifier);
    billentyuk::leut(Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(PreviewTest, HelpTellsTheKeysByF1AndByItsButton)
{
    ReportPreview *w = show(sampleDocument());
    billentyuk::leut(Qt::Key_F1);
    ASSERT_EQ(seam.messages().size(), 1);
    const QString help = seam.messages().front();
    // The help text must name each key, including the command keys and Tab, and the buttons they
    // stand for.
    for (const char *key : {"PgDn", "PgUp", "Home", "End", "Ctrl+F", "F3", "Ctrl+O", "Ctrl+S", "Ctrl+P", "Ctrl+E", "F1", "Esc",
                            "Betöltés", "Mentés PDF-be", "Keresés", "Tab"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(key))) << key;
    button(w, "Súgó")->setFocus();
    billentyuk::szokoz();
    EXPECT_EQ(seam.messages().size(), 2);
    // The button shows exactly the text F1 showed.
    EXPECT_EQ(seam.messages().back(), help);
}


TEST_F(PreviewTest, CommandKeysWorkAlsoFromTheSearchBox)
{
    // A search box on an X11 desktop binds Ctrl+E (end of line) and other
    // editing keys of its own; after a search the keys of the window must
    // still do what the help says. (The offscreen platform binds none of
    // them; run under QT_QPA_PLATFORM=xcb to see the line edit's side.)
    ReportPreview *w = show(sampleDocument(), "Nyomtatási kép");
    billentyuk::leut(Qt::Key_F, Qt::ControlModifier);
    billentyuk::gepel(QStringLiteral("számla"));
    billentyuk::enter();
    ASSERT_EQ(QApplication::focusWidget(), w->searchBox());
    // With the cursor at 0, an editing binding of Ctrl+E in the line edit would show as a moved
    // cursor.
    w->searchBox()->setCursorPosition(0);
    // Each queued empty answer stands for a cancelled dialog, so nothing is written; only the
    // proposed names are recorded.
    seam.files.push_back(QString());
    billentyuk::leut(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(seam.fileDialogs.value(0), QDir::current().filePath("szamla_2026-00001.pdf"));
    EXPECT_EQ(w->searchBox()->cursorPosition(), 0) << "the key moved the cursor instead";
    seam.files.push_back(QString());
    billentyuk::leut(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(seam.fileDialogs.value(1), QDir::current().filePath("szamla_2026-00001.nyk"));
    seam.files.push_back(QString());
    billentyuk::leut(Qt::Key_O, Qt::ControlModifier);
    // Ctrl+O opened a third dialog, and the focus stays in the search box for the next search.
    EXPECT_EQ(seam.fileDialogs.size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->searchBox());
}

TEST_F(PreviewTest, WindowFitsAScreenOf1024PixelsWithEveryButtonOnIt)
{
    // All buttons in one row asked for more than 1300 pixels: on a
    // 1280-wide screen "Bezárás" lay beyond its right edge.
    ReportPreview *w = show(sampleDocument(), "Nyomtatási kép");
    EXPECT_LE(w->minimumSizeHint().width(), 1024);
    // At 1000 × 700, each button's whole rectangle must lie inside the window.
    w->resize(1000, 700);
    QApplication::processEvents();
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w->rect().contains(r)) << b->text().toStdString();
    }
}

TEST_F(PreviewTest, HostileFilesOfHundredsOfMegabytesAreRefusedWithinAMemoryCap)
{
    // The test runs twice. The parent writes each hostile file and runs this same test in a child
    // process under a memory cap, with SZAMLA_NYK naming the file. In the child, gyermek() is true
    // and only this branch runs; the child's result comes back through korlattal, whose empty
    // string means it passed.
    if (memoriakorlat::gyermek()) {
        // Loaded by its key under the cap: refused, the file read once and
        // nothing made of it, the pages shown stay.
        memoriakorlat::korlatoz();
        const QString file = qEnvironmentVariable("SZAMLA_NYK");
        ReportPreview *w = show(sampleDocument(), "Nyomtatási kép");
        seam.files.push_back(file);
        billentyuk::leut(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(seam.errors().size(), 1u);
        EXPECT_TRUE(seam.errors().front().contains("sérült")) << seam.errors().front().toStdString();
        EXPECT_TRUE(seam.errors().front().contains(QFileInfo(file).fileName()));
        EXPECT_EQ(w->document().pageCount(), 2);
        EXPECT_EQ(w->windowTitle(), "Nyomtatási kép");
        // The peak must stay within the file's size plus 64 MiB: the bytes read once, with nothing
        // large built from them.
        EXPECT_LE(memoriakorlat::csucs(), memoriakorlat::keret(QFileInfo(file).size() + 64LL * 1024 * 1024));
        return;
    }
    // A text, a page and its font and colours around the text's bytes.
    const QByteArray beforeText = Body().str("").u32(1).font().u32(0).u32(1).page().u32(1).opStart().b;
    const QByteArray afterText = Body().opEnd().b;
    // The text's length prefix is the pattern's size times its count, followed by the repeated
    // pattern and the rest of the operation. The body is well formed, so only the length of the
    // text gets it refused.
    auto textOf = [&](const QByteArray &pattern, qint64 times) {
        return std::vector<Piece>{{beforeText + Body().u32(quint32(pattern.size() * times)).b},
                                  {pattern, times},
                                  {afterText}};
    };
    const struct {
        const char *name;
        std::vector<Piece> body;
    } cases[] = {
        // 148 million letters in 207 MB: "aaőaő" is seven bytes.
        {"a text of 148 million letters", textOf("aaőaő", 148000000 / 5)},
        {"a text of 50 MB", textOf("a", 50LL * 1000 * 1000)},
        // An image count that the file's bytes could hold at four bytes
        // each. At 64 MB the room for the images alone would fit under the
        // cap: held, it would show in the peak.
        {"an image count that fills 500 MB",
         {{Body().str("").u32(1).font().u32(125000000).b}, {QByteArray(1, '\0'), 500LL * 1000 * 1000}}},
        {"an image count that fills 64 MB",
         {{Body().str("").u32(1).font().u32(16000000).b}, {QByteArray(1, '\0'), 64LL * 1000 * 1000}}},
    };
    // Each case reuses one file name and removes the file afterwards, so the disk holds no more
    // than one of these hundreds of megabytes at a time.
    for (const auto &c : cases) {
        const QString file = path("nagy.nyk");
        const qint64 size = writeSealed(file, c.body);
        ASSERT_GT(size, 50LL * 1000 * 1000) << c.name;
        // The child's cap is the file's size plus 512 MiB, so the child's reading of the file fits
        // under the cap.
        EXPECT_EQ(memoriakorlat::korlattal(size + 512LL * 1024 * 1024, {{"SZAMLA_NYK", file}}), "") << c.name;
        QFile::remove(file);
    }
}

TEST_F(PreviewTest, ZoomKeysNeverDrawAPictureBeyondItsBoundEvenOnTheLargestPage)
{
    // As above, the parent writes the file and this branch runs in the capped child that loads it.
    if (memoriakorlat::gyermek()) {
        memoriakorlat::korlatoz();
        ReportPreview *w = show(sampleDocument(), "Nyomtatási kép");
        seam.files.push_back(qEnvironmentVariable("SZAMLA_NYK"));
        billentyuk::leut(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(w->document().pageCount(), 2) << seam.errors().join("|").toStdString();
        // "+" held down: as far as the picture's bound lets it.
        hold(Qt::Key_Plus, 15, "+");
        EXPECT_LT(w->maxZoom(), 1);
        EXPECT_EQ(w->zoom(), w->maxZoom());
        EXPECT_GT(shownPixels(w), 0);
        EXPECT_LE(shownPixels(w), ReportLimits::kMaxRasterPixels);
        // An A4 page goes to four times, the large one back to its bound.
        billentyuk::leut(Qt::Key_PageDown);
        hold(Qt::Key_Plus, 15, "+");
        EXPECT_EQ(w->zoom(), 4);
        EXPECT_GT(shownPixels(w), 10LL * 1000 * 1000);
        // Back on the large page, the zoom is held to that page's bound rather than kept at four.
        billentyuk::leut(Qt::Key_PageUp);
        EXPECT_EQ(w->zoom(), w->maxZoom());
        EXPECT_LE(shownPixels(w), ReportLimits::kMaxRasterPixels);
        hold(Qt::Key_Minus, 3, "-");
        EXPECT_LT(w->zoom(), w->maxZoom());
        // The "0" key must still show a page picture.
        billentyuk::leut(Qt::Key_0, Qt::NoModifier, "0");
        EXPECT_GT(shownPixels(w), 0);
        EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        // Two pictures at their bound at most: the one shown and the next.
        EXPECT_LE(memoriakorlat::csucs(), memoriakorlat::keret(320LL * 1024 * 1024));
        return;
    }
    // A page of the largest size, painted, framed and written on, and an A4
    // page after it.
    ReportDocument doc;
    ReportPageData large;
    // 1200 × 1200 mm is the largest page a file may hold; the file check above loads that size.
    large.size = QSizeF(1200, 1200);
    ReportOp box;
    box.kind = ReportOp::Rect;
    box.rect = QRectF(0, 0, 1200, 1200);
    box.fill = QColor(240, 240, 230);
    box.penWidth = 2;
    large.ops.push_back(box);
    for (int i = 0; i < 100; ++i)
        large.ops.push_back(text(10 + (i % 10) * 110, 10 + (i / 10) * 110, QStringLiteral("Óriás lap %1").arg(i)));
    doc.appendPage(large);
    ReportPageData a4;
    a4.ops.push_back(text(20, 20, QStringLiteral("A4-es lap")));
    doc.appendPage(a4);
    ReportPagesFile::save(doc, path("orias.nyk"));
    // The child loads orias.nyk under a cap of 512 MiB.
    EXPECT_EQ(memoriakorlat::korlattal(512LL * 1024 * 1024, {{"SZAMLA_NYK", path("orias.nyk")}}), "");
}

TEST_F(PreviewTest, F3ReachesEveryHitOfAPrintedLineInOrder)
{
    ReportDocument doc;
    ReportPageData p1;
    p1.ops.push_back(text(20, 40, QStringLiteral("Nagy Állatkert")));
    // This text is drawn second but lies higher, so its hits come before those of the line at y
    // 40.
    p1.ops.push_back(text(20, 20, QStringLiteral("Állat, állat és ÁLLAT")));
    p1.ops.push_back(text(20, 60, QStringLiteral("aaaa")));
    doc.appendPage(p1);
    ReportPageData p2;
    // An "o" with a combining accent is one letter of the search, two of
    // the text.
    p2.ops.push_back(text(20, 20, QString::fromUtf8("to\xCC\x8B és TŐ, tő")));
    doc.appendPage(p2);
    ReportPreview *w = show(doc);

    struct Hit {
        int page;
        const char *found;   // the letters marked
        qsizetype from;
    };
    // walk opens the search with Ctrl+F and replaces its text, then presses F3 once for each
    // expected hit.
    auto walk = [&](const QString &search, std::initializer_list<Hit> hits) {
        billentyuk::leut(Qt::Key_F, Qt::ControlModifier);
        billentyuk::atir(search);
        for (const Hit &h : hits) {
            billentyuk::leut(Qt::Key_F3);
            const ReportHit &got = w->currentHit();
            ASSERT_TRUE(got.found()) << search.toStdString() << " " << h.found;
            EXPECT_EQ(got.page, h.page) << h.found;
            EXPECT_EQ(w->page(), h.page) << h.found;
            // The marked letters are cut from the operation's own text at from and length, so they
            // show the text as printed. The combining "o" and its accent take two characters from
            // 1.
            const QString text = doc.ops(got.page).at(size_t(got.op)).text;
            EXPECT_EQ(text.mid(got.from, got.length), QString::fromUtf8(h.found)) << search.toStdString();
            EXPECT_EQ(got.from, h.from) << h.found;
        }
    };
    // Every hit of the line in turn, then the next line, then round.
    walk("állat", {{0, "Állat", 0}, {0, "állat", 7}, {0, "ÁLLAT", 16}, {0, "Állat", 5}, {0, "Állat", 0}});
    // Hits do not overlap.
    walk("aa", {{0, "aa", 0}, {0, "aa", 2}, {0, "aa", 0}});
    // On to the next page, and the letters marked as they are printed.
    walk("ő", {{1, "o\xCC\x8B", 1}, {1, "Ő", 8}, {1, "ő", 12}, {1, "o\xCC\x8B", 1}});
    EXPECT_TRUE(seam.messages().isEmpty());
}

TEST_F(PreviewTest, PagesTheEngineMakesStayWithinWhatAFileMayHold)
{
    // A text of a hundred thousand letters on one line runs some 200
    // metres past the paper: cut, the pages save and load back.
    Report r("Hosszú");
    // 100000 letters and "vége" are more than one text may hold, so the engine cuts the text to
    // kMaxTextLength, and the cut text survives a round trip through bytes.
    r.addBand(BandType::Title, 10).addText({0, 0, 180, 5}, QString(100000, QLatin1Char('x')) + QStringLiteral("vége"));
    const ReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    ASSERT_FALSE(doc.ops(0).empty());
    EXPECT_EQ(doc.ops(0).front().text.size(), ReportLimits::kMaxTextLength);
    EXPECT_EQ(ReportPagesFile::fromBytes(ReportPagesFile::toBytes(doc), "hosszu.nyk").ops(0).front().text,
              doc.ops(0).front().text);

    // A template's page larger than a file may hold is refused at its load.
    Report large;
    // A page of 1300 mm is over the 1200 a file may hold, so the template is refused when loaded.
    try {
        large.loadTemplateText("<report><page size=\"1300x200\"/></report>", "nagy.lrf");
        ADD_FAILURE() << "loaded";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains("túl nagy lapméret")) << e.text().toStdString();
    }
    large.loadTemplateText("<report><page size=\"1200x841\"/></report>", "a0.lrf");
    // A page of 1200 by 841 loads, and its size comes back as 841 × 1200.
    EXPECT_EQ(large.page().size, QSizeF(841, 1200));
}
