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
//   that fills half a gigabyte). The first page of what loads is drawn at
//   the largest picture the preview ever makes of it;
// - anything else: the file itself.

#include "fuzzcommon.h"
#include "reportfile.h"

#include <algorithm>

namespace {
// Somewhat past the largest file the reader takes.
constexpr qsizetype kMaxGrown = 520LL * 1024 * 1024;

QByteArray grown(const QByteArray &recipe)
{
    QByteArray out;
    for (qsizetype i = 0; i < recipe.size(); ++i) {
        if (quint8(recipe[i]) != 0xFF || i + 5 >= recipe.size()) {
            out.append(recipe[i]);
            continue;
        }
        quint32 n = 0;
        for (int k = 0; k < 4; ++k)
            n |= quint32(quint8(recipe[i + 1 + k])) << (8 * k);
        const qsizetype room = kMaxGrown - out.size();
        out.append(std::min<qsizetype>(n, std::max<qsizetype>(room, 0)), recipe[i + 5]);
        i += 5;
    }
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
    else if (mode == '\x02')
        bytes = ReportPagesFile::seal(grown(bytes.mid(1)));
    expectOnlyPlatformErrors([&] {
        const ReportDocument doc = ReportPagesFile::fromBytes(bytes, QStringLiteral("fuzz.nyk"));
        bytes.clear();
        for (int p = 0; p < doc.pageCount(); ++p)
            if (!ReportLimits::load(doc.pageData(p)).within())
                abort();
        for (int p = 0; p < doc.pageCount() && p < 3; ++p) {
            (void)doc.pageText(p);
            const QImage img = doc.pageImage(p, mode == '\x02' && p == 0 ? 1e9 : 20);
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
