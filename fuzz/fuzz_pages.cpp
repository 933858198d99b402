// The reader of the preview's files of prepared pages (".nyk"), which a
// user may be handed from anywhere: any bytes either load or are refused
// with the program's error, and what loads is within what a page may hold
// and cost to draw.
//
// The first byte of an input says what the rest is:
// - 1: a body, sealed with the right header and checksum, so that the
//   reader's checks behind the checksum are reached too;
// - 2: a body in short, sealed the same way: the byte 0xFF followed by a
//   count (four bytes, little-endian) and a byte stands for that many of
//   that byte, so that an input of a few bytes reaches the sizes of a
//   hostile file (a text of a hundred million letters, an image count
//   that fills half a gigabyte);
// - 3: as 2, and the first page of what loads is drawn at the largest
//   picture the preview ever makes of it (slow: a second or so an input);
// - anything else: the file itself.

#include "fuzzcommon.h"
#include "reportfile.h"

#include <algorithm>
#include <array>

namespace {
// Somewhat past the largest file the reader takes.
constexpr qsizetype kMaxGrown = 520LL * 1024 * 1024;

// The file of a body in short, sealed as ReportPagesFile::seal seals, made
// in place: half a gigabyte is not copied again. Neither checked nor traced:
// its loops over half a gigabyte are the harness's, not the reader's.
__attribute__((no_sanitize("address", "coverage"))) QByteArray grown(QByteArrayView recipe)
{
    QByteArray out = ReportPagesFile::seal({});
    out.chop(8);   // the body's length and checksum, written below
    const qsizetype start = out.size() + 4;
    out.append(4, '\0');
    for (qsizetype i = 0; i < recipe.size(); ++i) {
        if (quint8(recipe[i]) != 0xFF || i + 5 >= recipe.size()) {
            out.append(recipe[i]);
            continue;
        }
        quint32 n = 0;
        for (int k = 0; k < 4; ++k)
            n |= quint32(quint8(recipe[i + 1 + k])) << (8 * k);
        const qsizetype room = kMaxGrown - (out.size() - start);
        out.append(std::min<qsizetype>(n, std::max<qsizetype>(room, 0)), recipe[i + 5]);
        i += 5;
    }
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Plain pointers: a call of a checked function is checked again.
    quint32 crc = 0xFFFFFFFFu;
    const quint32 *tab = table.data();
    const auto *end = reinterpret_cast<const uchar *>(out.constData() + out.size());
    for (const auto *p = reinterpret_cast<const uchar *>(out.constData() + start); p != end; ++p)
        crc = tab[(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    const quint32 length = quint32(out.size() - start);
    for (int k = 0; k < 4; ++k)
        out[start - 4 + k] = char((length >> (8 * k)) & 0xFFu);
    for (int k = 0; k < 4; ++k)
        out.append(char((crc >> (8 * k)) & 0xFFu));
    return out;
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const char mode = bytes.isEmpty() ? 0 : bytes[0];
    if (mode == '\x01')
        bytes = ReportPagesFile::seal(bytes.mid(1));
    else if (mode == '\x02' || mode == '\x03')
        bytes = grown(QByteArrayView(bytes).sliced(1));
    expectOnlyPlatformErrors([&] {
        const ReportDocument doc = ReportPagesFile::fromBytes(bytes, QStringLiteral("fuzz.nyk"));
        bytes.clear();
        for (int p = 0; p < doc.pageCount(); ++p)
            if (!ReportLimits::load(doc.pageData(p)).within())
                abort();
        for (int p = 0; p < doc.pageCount() && p < 3; ++p) {
            (void)doc.pageText(p);
            const QImage img = doc.pageImage(p, mode == '\x03' && p == 0 ? 1e9 : 20);
            if (img.isNull() || qint64(img.width()) * img.height() > ReportLimits::kMaxRasterPixels)
                abort();
        }
        // What was read writes back to the same pages.
        const ReportDocument again = ReportPagesFile::fromBytes(ReportPagesFile::toBytes(doc), QStringLiteral("again.nyk"));
        if (again.pageCount() != doc.pageCount())
            abort();
    });
    return 0;
}
