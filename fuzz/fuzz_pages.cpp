// The reader of the preview's files of prepared pages (".nyk"), which a
// user may be handed from anywhere: any bytes either load or are refused
// with the program's error. An input whose first byte is 1 is taken as a
// body and sealed with the right header and checksum, so that the reader's
// checks behind the checksum are reached too.

#include "fuzzcommon.h"
#include "reportfile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.isEmpty() && bytes[0] == '\x01')
        bytes = ReportPagesFile::seal(bytes.mid(1));
    expectOnlyPlatformErrors([&] {
        const ReportDocument doc = ReportPagesFile::fromBytes(bytes, QStringLiteral("fuzz.nyk"));
        for (int p = 0; p < doc.pageCount() && p < 3; ++p) {
            (void)doc.pageText(p);
            (void)doc.pageImage(p, 20);
        }
        // What was read writes back to the same pages.
        const ReportDocument again = ReportPagesFile::fromBytes(ReportPagesFile::toBytes(doc), QStringLiteral("again.nyk"));
        if (again.pageCount() != doc.pageCount())
            abort();
    });
    return 0;
}
