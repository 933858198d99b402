// The template loader and the report engine on any template text, as a
// hand-edited ".lrf" file may be: loading and preparing it either works or
// raises the template error.

#include "fuzzcommon.h"
#include "report.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    expectOnlyPlatformErrors([&] {
        Report r;
        r.loadTemplateText(text, "fuzz.lrf");
        const ReportDocument doc = r.prepare();
        for (int p = 0; p < doc.pageCount() && p < 3; ++p)
            (void)doc.pageText(p);
    });
    return 0;
}
