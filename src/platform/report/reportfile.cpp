/*
 * Turns a prepared report document into a sealed byte image and back. toBytes serialises the pages
 * into one Writer, collecting fonts and pictures into tables on the way so that each operation
 * stores only an index. It then writes the title, the font table, the PNG table and the pages into
 * the body, and seal wraps that with magic, version, length and CRC. fromBytes checks the magic,
 * size, version and checksum, then parseBody reads the body with a bounds-checking Reader that
 * throws Damaged on any violation, turned into a PlatformError naming the file. No field is
 * tagged, so toBytes and parseBody must keep exactly the same order.
 */
#include "reportfile.h"

#include "diskio.h"
#include "errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <array>
#include <cmath>
#include <cstring>

namespace {
// Compared byte for byte before anything else, so a file of another kind gets its own message
// rather than the one for damage.
constexpr char kMagic[8] = {'K', 'S', 'Z', 'N', 'Y', 'K', '\r', '\n'};
// toBytes seals with this version; fromBytes refuses any other with the message about a newer
// version.
constexpr quint32 kVersion = 1;
// Checked twice: against the file size in load before reading, and against the bytes in fromBytes.
constexpr qint64 kMaxFile = 512LL * 1024 * 1024;
// Bounds of a sane document: nothing the program makes comes near them, a
// hostile file may. What one page may hold is ReportLimits'.
constexpr double kMaxCoordMm = 100000;
constexpr double kMaxFontPt = 1000;
constexpr double kMaxPenMm = 1000;
constexpr qsizetype kMaxFamily = 256;
// These caps work together with Reader::count, which also refuses counts the bytes left cannot
// hold.
constexpr quint32 kMaxFonts = 256;
constexpr quint32 kMaxImages = 1024;
constexpr quint32 kMaxPages = 100000;
constexpr int kMaxImageSide = 10000;
// All pictures of a file together, in pixels: 128 MB drawn.
constexpr qint64 kMaxPixels = 32LL * 1000 * 1000;
// Alignments are masked with it on writing and refused on reading if any other bit is set, so only
// horizontal and vertical alignment flags pass through the file.
constexpr int kAlignMask = int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);

// Eight bytes a step (slicing by eight): a file of hundreds of megabytes is
// checked in a fraction of a second.
quint32 crc32(QByteArrayView data)
{
    using Table = std::array<std::array<quint32, 256>, 8>;
    // Built once: t[0] is the byte-at-a-time reflected table, and t[k][i] is t[k-1][i] advanced by
    // one more zero byte, which lets eight input bytes be folded in a single step.
    static const Table t = [] {
        Table t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i)
            for (size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
        return t;
    }();
    auto word = [](const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; };
    // Starting at all ones and inverting at the end gives the standard CRC-32; an empty body gives
    // 0.
    quint32 c = 0xFFFFFFFFu;
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    qsizetype n = data.size();
    // Only the first four bytes are xored with the running value, as it is 32 bits wide; those
    // bytes are furthest from the end of the step, so their low byte goes through t[7].
    for (; n >= 8; p += 8, n -= 8) {
        const quint32 a = c ^ word(p);
        const quint32 b = word(p + 4);
        c = t[7][a & 0xFFu] ^ t[6][(a >> 8) & 0xFFu] ^ t[5][(a >> 16) & 0xFFu] ^ t[4][a >> 24] ^ t[3][b & 0xFFu]
            ^ t[2][(b >> 8) & 0xFFu] ^ t[1][(b >> 16) & 0xFFu] ^ t[0][b >> 24];
    }
    // Fewer than eight bytes left: one byte a step with the plain table.
    for (; n > 0; ++p, --n)
        c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---- writing

class Writer {
public:
    void u8(quint8 v) { m_out.append(char(v)); }
    // Little-endian, lowest byte first, as Reader::u32 reassembles it.
    void u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_out.append(char((v >> (8 * i)) & 0xFFu));
    }
    void i32(qint32 v) { u32(quint32(v)); }
    // The raw bit pattern, low word first; Reader::f64 puts the two halves together in the same
    // order.
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        m_out.append(b);
    }
    void str(const QString &s) { bytes(s.toUtf8()); }
    // Five bytes always, a validity byte then the RGBA; an invalid colour writes 0 so that the
    // reader gives back an invalid QColor.
    void colour(const QColor &c)
    {
        u8(c.isValid() ? 1 : 0);
        u32(c.isValid() ? quint32(c.rgba()) : 0);
    }
    QByteArray &out() { return m_out; }

private:
    QByteArray m_out;
};

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "png");
    if (!w.write(image))
        throw PlatformError(QStringLiteral("A nyomtatási kép egyik képe nem menthető: %1").arg(w.errorString()));
    return png;
}

// ---- reading

struct Damaged {};

// Reads in place: a body of hundreds of megabytes is not copied, and a
// length is checked before anything of that length is made.
class Reader {
public:
    // Holds only a view: the data must outlive the reader and every view bytes() returns.
    explicit Reader(QByteArrayView data) : m_data(data) {}

    qint64 left() const { return m_data.size() - m_pos; }
    bool atEnd() const { return left() == 0; }

    quint8 u8()
    {
        need(1);
        return quint8(m_data[m_pos++]);
    }
    quint32 u32()
    {
        need(4);
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(m_data[m_pos + i])) << (8 * i);
        m_pos += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    // NaN and infinities are refused along with values outside [lo, hi].
    double f64(double lo, double hi)
    {
        const quint64 low = u32();
        const quint64 high = u32();
        const quint64 bits = low | (high << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || v < lo || v > hi)
            throw Damaged{};
        return v;
    }
    // The returned view points into the data; need(n) runs before slicing, so a length cannot
    // reach past the end.
    QByteArrayView bytes()
    {
        const quint32 n = u32();
        need(n);
        const QByteArrayView b = m_data.sliced(m_pos, n);
        m_pos += n;
        return b;
    }
    // A text of at most `maxLength` UTF-16 units; UTF-8 takes at most three
    // bytes for each.
    QString str(qsizetype maxLength)
    {
        const QByteArrayView b = bytes();
        // Refused before decoding, so no string larger than the bound is built. With maxLength
        // 256, up to 768 bytes are decoded and the result must still have at most 256 units.
        if (b.size() > 3 * maxLength)
            throw Damaged{};
        QString s = QString::fromUtf8(b);
        if (s.size() > maxLength)
            throw Damaged{};
        return s;
    }
    QColor colour()
    {
        const quint8 valid = u8();
        const quint32 rgba = u32();
        // Both fields are read first so the position always moves by five; a flag other than 0 or
        // 1 means damage.
        if (valid > 1)
            throw Damaged{};
        return valid ? QColor::fromRgba(rgba) : QColor();
    }
    // A count of at most `most` items, each taking at least `minSize` bytes:
    // no more than what is left can hold.
    quint32 count(qint64 minSize, quint32 most)
    {
        const quint32 n = u32();
        if (n > most || qint64(n) * minSize > left())
            throw Damaged{};
        return n;
    }

private:
    void need(qint64 n) const
    {
        // Negative lengths are refused too, so the position can never move backwards.
        if (n < 0 || n > left())
            throw Damaged{};
    }
    QByteArrayView m_data;
    qint64 m_pos = 0;
};

// `pixels` adds up across all images of the file. The header's size is read and checked before
// decoding, and the decoded image must match it.
QImage imageOf(QByteArrayView png, qint64 &pixels)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        throw Damaged{};
    // A raw view wrapped without copying, opened read-only.
    QByteArray data = QByteArray::fromRawData(png.data(), png.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader r(&buffer, "png");
    // Only PNG is accepted, already checked by its signature; the content does not choose another
    // decoder.
    r.setDecideFormatFromContent(false);
    const QSize size = r.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        throw Damaged{};
    pixels += qint64(size.width()) * size.height();
    if (pixels > kMaxPixels)
        throw Damaged{};
    QImage img;
    if (!r.read(&img) || img.isNull() || img.size() != size)
        throw Damaged{};
    return img;
}

// Smallest encodings, for the counts. A PNG has its signature and at least
// three chunks of twelve bytes, one of them the header of 25.
constexpr qint64 kFontSize = 4 + 8 + 1;
// Length 4, signature 8, header chunk 25 and two more chunks of twelve: 61 bytes.
constexpr qint64 kImageSize = 4 + 8 + 25 + 12 + 12;
// Width and height, the landscape byte and the count of operations.
constexpr qint64 kPageSize = 8 + 8 + 1 + 4;
// Kind, four coordinates, text length, font index, alignment, two colours, pen width and picture
// index: 67 bytes, an empty text at its smallest.
constexpr qint64 kOpSize = 1 + 32 + 4 + 4 + 4 + 5 + 8 + 5 + 4;

ReportDocument parseBody(QByteArrayView body)
{
    Reader in(body);
    ReportDocument doc;
    doc.setTitle(in.str(ReportLimits::kMaxTextLength));

    // Each item is read before the next is made room for: a count alone
    // makes nothing.
    const quint32 fontCount = in.count(kFontSize, kMaxFonts);
    std::vector<ReportFont> fonts;
    for (quint32 i = 0; i < fontCount; ++i) {
        ReportFont f;
        f.family = in.str(kMaxFamily);
        f.size = in.f64(0, kMaxFontPt);
        const quint8 flags = in.u8();
        // Only the three style bits may be set.
        if (flags & ~7u)
            throw Damaged{};
        f.bold = flags & 1;
        f.italic = flags & 2;
        f.underline = flags & 4;
        fonts.push_back(std::move(f));
    }

    const quint32 imageCount = in.count(kImageSize, kMaxImages);
    std::vector<QImage> images;
    qint64 pixels = 0;
    for (quint32 i = 0; i < imageCount; ++i)
        images.push_back(imageOf(in.bytes(), pixels));

    const quint32 pages = in.count(kPageSize, kMaxPages);
    for (quint32 p = 0; p < pages; ++p) {
        ReportPageData page;
        const double w = in.f64(1, ReportLimits::kMaxPageMm);
        const double h = in.f64(1, ReportLimits::kMaxPageMm);
        page.size = QSizeF(w, h);
        const quint8 landscape = in.u8();
        if (landscape > 1)
            throw Damaged{};
        page.landscape = landscape;
        const quint32 n = in.count(kOpSize, quint32(ReportLimits::kMaxOps));
        // Safe to size up front: count() has already shown that n × 67 bytes are left.
        page.ops.resize(n);
        qint64 chars = 0;
        for (ReportOp &op : page.ops) {
            const quint8 kind = in.u8();
            if (kind > ReportOp::Image)
                throw Damaged{};
            op.kind = ReportOp::Kind(kind);
            const double x = in.f64(-kMaxCoordMm, kMaxCoordMm);
            const double y = in.f64(-kMaxCoordMm, kMaxCoordMm);
            const double rw = in.f64(-kMaxCoordMm, kMaxCoordMm);
            const double rh = in.f64(-kMaxCoordMm, kMaxCoordMm);
            op.rect = QRectF(x, y, rw, rh);
            op.text = in.str(ReportLimits::kMaxTextLength);
            // The total runs over the whole page, so many short texts are bounded like one long
            // one.
            chars += op.text.size();
            if (chars > ReportLimits::kMaxChars)
                throw Damaged{};
            const quint32 font = in.u32();
            // Fonts come before pages in the body, so every index can be checked against a
            // finished table.
            if (font >= fonts.size())
                throw Damaged{};
            op.font = fonts[font];
            op.align = in.i32();
            if (op.align & ~kAlignMask)
                throw Damaged{};
            op.color = in.colour();
            op.penWidth = in.f64(0, kMaxPenMm);
            op.fill = in.colour();
            // -1 means no picture; any other value must index the image table.
            const qint32 image = in.i32();
            if (image < -1 || (image >= 0 && size_t(image) >= images.size()))
                throw Damaged{};
            // An Image operation must have a picture; other kinds may carry one or not.
            if (op.kind == ReportOp::Image && image < 0)
                throw Damaged{};
            if (image >= 0)
                op.image = images[size_t(image)];
        }
        // Drawing it must not take the machine's minutes.
        if (!ReportLimits::load(page).within())
            throw Damaged{};
        doc.appendPage(std::move(page));
    }
    // Bytes left over after the last page count as damage, like too few.
    if (!in.atEnd())
        throw Damaged{};
    return doc;
}

QString damagedText(const QString &fileName)
{
    return QStringLiteral("A(z) „%1” nyomtatási kép sérült, nem nyitható meg.").arg(fileName);
}

QString tooLargeText(const QString &fileName)
{
    return QStringLiteral("A(z) „%1” túl nagy, nem nyomtatási kép.").arg(fileName);
}
}

namespace ReportPagesFile {
// Body length, then body, then its CRC-32; the version parameter lets a caller seal an unsupported
// version.
QByteArray seal(const QByteArray &body, quint32 version)
{
    Writer w;
    w.out().append(kMagic, sizeof kMagic);
    w.u32(version);
    w.bytes(body);
    w.u32(crc32(body));
    return w.out();
}

QByteArray toBytes(const ReportDocument &doc)
{
    std::vector<ReportFont> fonts;
    std::vector<QImage> images;
    auto fontIndex = [&](const ReportFont &f) {
        // Searched from the end, as repeats of the most recently added font are the common case.
        for (size_t i = fonts.size(); i-- > 0;)
            if (fonts[i] == f)
                return quint32(i);
        fonts.push_back(f);
        return quint32(fonts.size() - 1);
    };
    // A picture repeated on every page (the logo) is kept once.
    auto imageIndex = [&](const QImage &img) {
        for (size_t i = 0; i < images.size(); ++i)
            if (images[i].cacheKey() == img.cacheKey() || images[i] == img)
                return qint32(i);
        images.push_back(img);
        return qint32(images.size() - 1);
    };

    // Pages go into their own Writer first: the font and image tables are complete only after
    // every operation is walked, yet they must come before the pages in the body.
    Writer pages;
    pages.u32(quint32(doc.pageCount()));
    for (int p = 0; p < doc.pageCount(); ++p) {
        const ReportPageData &page = doc.pageData(p);
        pages.f64(page.size.width());
        pages.f64(page.size.height());
        pages.u8(page.landscape ? 1 : 0);
        pages.u32(quint32(page.ops.size()));
        for (const ReportOp &op : page.ops) {
            pages.u8(quint8(op.kind));
            pages.f64(op.rect.x());
            pages.f64(op.rect.y());
            pages.f64(op.rect.width());
            pages.f64(op.rect.height());
            pages.str(op.text);
            pages.u32(fontIndex(op.font));
            pages.i32(op.align & kAlignMask);
            pages.colour(op.color);
            pages.f64(op.penWidth);
            pages.colour(op.fill);
            pages.i32(op.image.isNull() ? -1 : imageIndex(op.image));
        }
    }

    Writer body;
    body.str(doc.title());
    body.u32(quint32(fonts.size()));
    for (const ReportFont &f : fonts) {
        body.str(f.family);
        body.f64(f.size);
        body.u8(quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0)));
    }
    body.u32(quint32(images.size()));
    for (const QImage &img : images)
        body.bytes(pngOf(img));
    body.out().append(pages.out());
    return seal(body.out(), kVersion);
}

ReportDocument fromBytes(const QByteArray &bytes, const QString &fileName)
{
    // The magic is checked before the size, so a large file of another kind gets the "not a report
    // file" message.
    if (bytes.size() < qsizetype(sizeof kMagic) || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        throw PlatformError(QStringLiteral("A(z) „%1” nem a program nyomtatási képe, nem nyitható meg.").arg(fileName));
    if (bytes.size() > kMaxFile)
        throw PlatformError(tooLargeText(fileName));
    try {
        // Reads the whole byte array; the magic is skipped here because it has already been
        // compared.
        Reader head(bytes);
        for (size_t i = 0; i < sizeof kMagic; ++i)
            head.u8();
        const quint32 version = head.u32();
        if (version != kVersion)
            throw PlatformError(QStringLiteral("A(z) „%1” a nyomtatási kép egy újabb változatában készült, ez a program "
                                               "nem tudja megnyitni.")
                                    .arg(fileName));
        const QByteArrayView body = head.bytes();
        const quint32 sum = head.u32();
        // Anything after the checksum, or a checksum that does not match, means damage.
        if (!head.atEnd() || sum != crc32(body))
            throw Damaged{};
        return parseBody(body);
    } catch (const Damaged &) {
        throw PlatformError(damagedText(fileName));
    } catch (const std::bad_alloc &) {
        throw PlatformError(damagedText(fileName));
    }
}

void save(const ReportDocument &doc, const QString &path)
{
    DiskIo::writeFileAtomic(path, toBytes(doc));
}

ReportDocument load(const QString &path)
{
    // Messages about content name only the file; open and read errors show the full path.
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("A(z) „%1” fájl nem nyitható meg: %2").arg(path, f.errorString()));
    // Checked before readAll, so an oversized file is never read into memory.
    if (f.size() > kMaxFile)
        throw PlatformError(tooLargeText(name));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("A(z) „%1” fájl nem olvasható: %2").arg(path, f.errorString()));
    return fromBytes(bytes, name);
}
}
