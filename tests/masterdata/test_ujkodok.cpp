// New item and customer codes read the highest code through the code index
// and probe candidates with index ranges. Each case runs the codes' rule the
// long way too, as the browsers' "Új" describes it (order the table by
// "kod", go to the last row, locate each candidate with the search options)
// and both must give the expected code.

#include "fixture.h"

#include "dataset.h"
#include "errors.h"
#include "uraktar.h"
#include "ujkodok.h"
#include "uugyfelek.h"

#include <optional>

namespace {
struct Eset {
    const char *nev;
    std::vector<std::optional<QString>> kodok;   // nullopt: NULL
    LocateOptions mod;
    const char *cikk;     // expected item code; "!" raises ConvertError
    bool hezag;
    const char *ugyfel;   // expected customer code; "!" raises ConvertError
};
void PrintTo(const Eset &e, std::ostream *os) { *os << e.nev; }

const LocateOptions kCiReszleges{true, true};   // the settings' usual search options
const LocateOptions kPontos{false, false};

struct Eredmeny {
    QString kod;
    bool hezag = false;
    bool hiba = false;
};

template <typename F>
Eredmeny futtat(F f)
{
    Eredmeny e;
    try {
        f(e);
    } catch (const ConvertError &) {
        e.hiba = true;
    }
    return e;
}

class UjKodok : public DbFixture, public ::testing::WithParamInterface<Eset> {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        for (const char *tabla : {"cikktorzs", "ugyfelek"})
            for (const auto &k : GetParam().kodok) {
                Statement st(conn, QStringLiteral("INSERT INTO %1 (KOD) VALUES (?)").arg(QLatin1String(tabla)));
                st.bind(1, k ? QVariant(*k) : QVariant());
                st.run();
            }
    }

    // The rule the long way, over a dataset of the table.
    Eredmeny szabaly(const QString &tabla, bool cikk)
    {
        Dataset t(&conn, tabla);
        t.addField(QStringLiteral("KOD"), FieldKind::String, 5);
        t.open();
        t.setOrder(QStringLiteral("kod"));
        t.last();
        const bool ures = t.isEmpty();
        const QString legnagyobb = ures ? QString() : t.fieldByName(QStringLiteral("KOD")).asString();
        return futtat([&](Eredmeny &e) {
            if (cikk) {
                const UjCikkszam j = uj_cikkszam(ures, legnagyobb, [&](const QString &kod) {
                    return t.locate(QStringLiteral("KOD"), kod, GetParam().mod);
                });
                e.kod = j.kod;
                e.hezag = j.hezagkereses;
            } else {
                e.kod = uj_ugyfelkod(ures, legnagyobb);
            }
        });
    }
};

void egyezik(const Eredmeny &e, const char *vart, bool hezag, const char *ki)
{
    SCOPED_TRACE(ki);
    if (QLatin1String(vart) == QLatin1String("!")) {
        EXPECT_TRUE(e.hiba);
        return;
    }
    EXPECT_FALSE(e.hiba);
    EXPECT_EQ(e.kod.toStdString(), vart);
    EXPECT_EQ(e.hezag, hezag);
}
}

TEST_P(UjKodok, IndexedLookupFollowsTheRule)
{
    const Eset &e = GetParam();
    const Eredmeny gyors = futtat([&](Eredmeny &r) {
        const UjCikkszam j = kovetkezo_cikkszam(conn, QStringLiteral("cikktorzs"), e.mod);
        r.kod = j.kod;
        r.hezag = j.hezagkereses;
    });
    egyezik(gyors, e.cikk, e.hezag, "item code, through the index");
    egyezik(szabaly(QStringLiteral("cikktorzs"), true), e.cikk, e.hezag, "item code, the long way");

    const Eredmeny ugyfel =
        futtat([&](Eredmeny &r) { r.kod = kovetkezo_ugyfelkod(conn, QStringLiteral("ugyfelek")); });
    egyezik(ugyfel, e.ugyfel, false, "customer code, through the index");
    egyezik(szabaly(QStringLiteral("ugyfelek"), false), e.ugyfel, false, "customer code, the long way");
}

using K = std::vector<std::optional<QString>>;

INSTANTIATE_TEST_SUITE_P(Table, UjKodok, ::testing::Values(
    Eset{"empty", {}, kCiReszleges, "00002", false, "00001"},
    Eset{"gaps stay", {QStringLiteral("00001"), QStringLiteral("00005"), QStringLiteral("00003")}, kCiReszleges,
         "00006", false, "00006"},
    // text order: "9" is above "00010"
    Eset{"leading zeros", {QStringLiteral("00010"), QStringLiteral("9")}, kCiReszleges, "!", false, "00010"},
    Eset{"not a number", {QStringLiteral("00001"), QStringLiteral("Axyz")}, kCiReszleges, "!", false, "!"},
    Eset{"NULL and empty codes", K{std::nullopt, QString(), std::nullopt}, kCiReszleges, "!", false, "00001"},
    Eset{"NULL below a code", K{std::nullopt, QStringLiteral("00007")}, kCiReszleges, "00008", false, "00008"},
    Eset{"widest four-digit", {QStringLiteral("09999")}, kCiReszleges, "00001", true, "10000"},
    Eset{"widest code", {QStringLiteral("99999")}, kCiReszleges, "00001", true, ""},
    Eset{"gap search", {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                        QStringLiteral("00004"), QStringLiteral("09999")}, kCiReszleges, "00005", true, "10000"},
    // "A0042" sorts below "a0041"; the search options decide whether it is taken
    Eset{"case, insensitive", {QStringLiteral("a0041"), QStringLiteral("A0042")}, kCiReszleges, "a0043", false, "!"},
    Eset{"case, exact", {QStringLiteral("a0041"), QStringLiteral("A0042")}, kPontos, "a0042", false, "!"},
    // a longer code that begins with the candidate
    Eset{"partial key", {QStringLiteral("a0041"), QStringLiteral("A00421")}, kCiReszleges, "a0043", false, "!"},
    Eset{"whole key", {QStringLiteral("a0041"), QStringLiteral("A00421")}, LocateOptions{true, false}, "a0042", false,
         "!"},
    Eset{"accented prefix", {QStringLiteral("ö0001"), QStringLiteral("Ö0002"), QStringLiteral("Z0009")}, kCiReszleges,
         "ö0003", false, "!"},
    Eset{"accented prefix, exact", {QStringLiteral("ö0001"), QStringLiteral("Ö0002")}, kPontos, "ö0002", false, "!"}));
