// Creates the program's database from the shipped schema, only when the
// file does not exist yet: a user's data is never overwritten. With
// "--mktetwork" it makes the invoice-line work file the same way.

#include "errors.h"
#include "schema.h"
#include "umunkafajl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool munkafajl = argc == 3 && std::strcmp(argv[1], "--mktetwork") == 0;
    if (argc < 2 || (argc > 2 && !munkafajl)) {
        std::fprintf(stderr, "usage: szamla_mkdb <database file>\n"
                             "       szamla_mkdb --mktetwork <work file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[munkafajl ? 2 : 1]);
    if (QFileInfo::exists(path))
        return 0;
    try {
        if (munkafajl)
            munkafajl::letrehozas(path);
        else
            Schema::createDatabase(path);
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
