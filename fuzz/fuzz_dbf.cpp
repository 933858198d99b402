// The dBase reader on any file: the legacy imports and the work file read
// files a user hands over. Every record and field is read, memo texts too.

#include "dbffile.h"
#include "dbftable.h"
#include "fuzzcommon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    // The first byte splits the input into the table and its memo file.
    const size_t split = size > 0 ? std::min<size_t>(size - 1, size_t(data[0]) * 16) : 0;
    const QByteArray table(reinterpret_cast<const char *>(data) + (size > 0 ? 1 : 0), qsizetype(size > 0 ? split : 0));
    const QByteArray memo(reinterpret_cast<const char *>(data) + 1 + split, qsizetype(size > 0 ? size - 1 - split : 0));
    {
        QFile f(dir.filePath("proba.dbf"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(table);
        QFile m(dir.filePath("proba.dbt"));
        m.open(QIODevice::WriteOnly | QIODevice::Truncate);
        m.write(memo);
    }
    // Read as it is, and as the legacy imports read: in the order of the
    // first field (the tag order) with texts taken as UTF-8 where they are.
    for (const bool asImport : {false, true})
    expectOnlyPlatformErrors([&] {
        DbfTable t;
        t.FilePath = dir.path();
        t.TableName = "proba.dbf";
        t.ReadOnly = true;
        if (asImport) {
            DbfFile probe;
            probe.open(dir.filePath("proba.dbf"), false, false);
            t.IndexName = probe.fields().front().name;
            t.CodePage = QStringLiteral("UTF-8");
        }
        t.open();
        for (t.first(); !t.eof(); t.next())
            for (int i = 0; i < t.fieldCount(); ++i) {
                Field f = t.field(i);
                (void)f.displayText();
                expectOnlyPlatformErrors([&] { (void)f.asFloat(); });
                expectOnlyPlatformErrors([&] { (void)f.asDateTime(); });
            }
    });
    return 0;
}
