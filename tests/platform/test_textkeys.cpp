// The fast paths of the datasets' text searches against the plain rules
// they stand in for: the binary search of a view's key bytes against a
// locate that tries row after row, the word filter SQLite applies against
// the record filter, and a locate in another order against switching to it.

#include "dataset.h"
#include "platformfixture.h"
#include "textkeys.h"

#include <QChar>
#include <algorithm>
#include <cstring>
#include <functional>

namespace {
// The plain rule of a locate on one text: QString's own comparison.
bool plainMatch(const QString &text, const QString &key, bool ci, bool partial)
{
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return partial ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
}

// The browsers' filter rule: a-z upper-cased only, then contains.
QString upperAz(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

// Texts with what makes a search go wrong: accented capitals and small
// letters, the Kelvin sign and the long s (which fold to ASCII), ties,
// prefixes of each other, the empty text.
const QStringList kTexts = {
    QString(), QStringLiteral("alma"), QStringLiteral("Alma piros"), QStringLiteral("ALMA"), QStringLiteral("alma"),
    QStringLiteral("Árvíztűrő tükörfúrógép"), QStringLiteral("árvíz"), QStringLiteral("Ő"), QStringLiteral("ő"),
    QStringLiteral("Ökör"), QStringLiteral("ökör"), QStringLiteral("Űr"), QStringLiteral("\u212Aábel"),
    QStringLiteral("kábel"), QStringLiteral("KÁBEL"), QStringLiteral("\u017Fzilva"), QStringLiteral("szilva"),
    QStringLiteral("Szilva"), QStringLiteral("00012"), QStringLiteral("0001"), QStringLiteral("A0001"),
    QStringLiteral("a0001"), QStringLiteral("\U0001F600 mosoly"), QStringLiteral("Zab")};

const QStringList kKeys = {
    QString(), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("al"), QStringLiteral("ALMA"),
    QStringLiteral("alma p"), QStringLiteral("á"), QStringLiteral("Á"), QStringLiteral("árv"), QStringLiteral("ÁRVÍZ"),
    QStringLiteral("ő"), QStringLiteral("Ő"), QStringLiteral("ö"), QStringLiteral("k"), QStringLiteral("K"),
    QStringLiteral("\u212A"), QStringLiteral("kÁ"), QStringLiteral("s"), QStringLiteral("SZ"), QStringLiteral("\u017F"),
    QStringLiteral("0001"), QStringLiteral("a000"), QStringLiteral("\U0001F600"), QStringLiteral("zab"),
    QStringLiteral("x"), QStringLiteral("alma piros és több")};
}

TEST(TextKeys, BinarySearchFindsTheRowAPlainScanFinds)
{
    std::vector<std::string> keys;
    for (const QString &t : kTexts)
        keys.push_back(t.toUtf8().toStdString());
    std::sort(keys.begin(), keys.end());
    textkeys::KeyList list;
    for (const std::string &k : keys) {
        ASSERT_TRUE(textkeys::wellFormed(k.data(), k.size()));
        list.push_back(k);
    }
    for (const QString &key : kKeys) {
        for (const bool ci : {true, false}) {
            for (const bool partial : {true, false}) {
                int expected = -1;
                for (size_t i = 0; i < keys.size() && expected < 0; ++i)
                    if (plainMatch(QString::fromStdString(keys[i]), key, ci, partial))
                        expected = int(i);
                EXPECT_EQ(textkeys::firstMatch(list, key.toUtf8().toStdString(), ci, partial), expected)
                    << qPrintable(key) << " ci " << ci << " partial " << partial;
            }
        }
    }
}

TEST(TextKeys, KeyListInsertsAndErasesInPlace)
{
    textkeys::KeyList list;
    list.push_back("alma");
    list.push_back("");
    list.push_back("körte");
    list.insert(1, "barack");
    list.insert(0, "");
    list.erase(3);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], "");
    EXPECT_EQ(list[1], "alma");
    EXPECT_EQ(list[2], "barack");
    EXPECT_EQ(list.back(), "körte");
}

TEST(TextKeys, MalformedBytesAreToldApart)
{
    for (const char *bad : {"\xC3", "a\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(textkeys::wellFormed(bad, std::strlen(bad))) << bad;
    const QByteArray good = QStringLiteral("Árvíztűrő \U0001F600").toUtf8();
    EXPECT_TRUE(textkeys::wellFormed(good.constData(), size_t(good.size())));
}

TEST(TextKeys, CaseClassesAreReadFromEveryBlockThatFolds)
{
    // The search reads its table of case classes from a list of blocks:
    // every code point that folds must lie in one.
    EXPECT_TRUE(textkeys::foldTableComplete());
}

TEST(TextKeys, ContainsUpperAzIsTheFilterRule)
{
    const QStringList fragments = {QStringLiteral("alma"), QStringLiteral("ALMA"), QStringLiteral("árv"),
                                   QStringLiteral("ÁRV"), QStringLiteral("Árv"), QStringLiteral("ő"),
                                   QStringLiteral("Ő"), QStringLiteral("fúró"), QStringLiteral("FÚRÓ"),
                                   QStringLiteral("z"), QStringLiteral("\u212A"), QStringLiteral(" p"),
                                   QStringLiteral("\U0001F600"), QString()};
    for (const QString &text : kTexts) {
        const QByteArray t = text.toUtf8();
        for (const QString &f : fragments) {
            const QByteArray up = upperAz(f).toUtf8();
            EXPECT_EQ(textkeys::containsUpperAz(reinterpret_cast<const unsigned char *>(t.constData()), int(t.size()),
                                                reinterpret_cast<const unsigned char *>(up.constData()),
                                                int(up.size())),
                      upperAz(text).contains(upperAz(f)))
                << qPrintable(text) << " / " << qPrintable(f);
        }
    }
}

namespace {
class FastPaths : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        sql("CREATE TABLE proba (KOD VARCHAR(5), NEV VARCHAR(60), INFO TEXT)");
        // NULL and empty names among the others, in an order that makes
        // SQLite's own order (NULL first) differ from the view's.
        int i = 0;
        for (const QString &t : kTexts) {
            const QString kod = QStringLiteral("%1").arg(i++ % 7, 5, 10, QLatin1Char('0'));
            if (t.isNull()) {
                sql(QStringLiteral("INSERT INTO proba (KOD, NEV) VALUES ('%1', '')").arg(kod));
                sql(QStringLiteral("INSERT INTO proba (KOD, NEV) VALUES ('%1', NULL)").arg(kod));
            } else {
                sql(QStringLiteral("INSERT INTO proba (KOD, NEV, INFO) VALUES ('%1', '%2', '%2')").arg(kod, t));
            }
        }
    }

    static void declare(Dataset &ds)
    {
        ds.addField(QStringLiteral("KOD"), FieldKind::String, 5);
        ds.addField(QStringLiteral("NEV"), FieldKind::String, 60);
        ds.addField(QStringLiteral("INFO"), FieldKind::Memo);
    }

    // The rowids in the view's order: the name's bytes (NULL as empty),
    // ties on the row number; and their names.
    std::vector<std::pair<QByteArray, qint64>> byName()
    {
        std::vector<std::pair<QByteArray, qint64>> rows;
        Statement st(conn, QStringLiteral("SELECT rowid, NEV FROM proba"));
        while (st.step())
            rows.emplace_back(st.value(1).toString().toUtf8(), st.int64(0));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::vector<qint64> bookmarks(Dataset &ds)
    {
        std::vector<qint64> out;
        ds.first();
        while (!ds.eof()) {
            out.push_back(ds.bookmark());
            ds.next();
        }
        return out;
    }
};
}

TEST_F(FastPaths, LocateInNameOrderLandsWhereTheFirstMatchingRowIs)
{
    Dataset ds(&conn, QStringLiteral("proba"));
    declare(ds);
    ds.setOrder(QStringLiteral("NEV"));
    ds.open();
    const auto rows = byName();
    std::vector<qint64> order;
    for (const auto &r : rows)
        order.push_back(r.second);
    ASSERT_EQ(bookmarks(ds), order);
    for (const QString &key : kKeys) {
        for (const bool ci : {true, false}) {
            for (const bool partial : {true, false}) {
                ds.last();
                const qint64 before = ds.bookmark();
                qint64 expected = -1;
                for (const auto &r : rows)
                    if (expected < 0 && plainMatch(QString::fromUtf8(r.first), key, ci, partial))
                        expected = r.second;
                const bool found = ds.locate(QStringLiteral("NEV"), key, {ci, partial});
                EXPECT_EQ(found, expected >= 0) << qPrintable(key);
                // A miss leaves the cursor where it was.
                EXPECT_EQ(ds.bookmark(), found ? expected : before) << qPrintable(key) << " ci " << ci;
            }
        }
    }
}

TEST_F(FastPaths, LocateInAnotherOrderKeepsTheViewAndLandsOnTheSameRow)
{
    Dataset fast(&conn, QStringLiteral("proba"));
    declare(fast);
    fast.setOrder(QStringLiteral("KOD"));
    fast.open();
    fast.prepareOrder(QStringLiteral("NEV"));   // as the browsers do in idle time
    Dataset plain(&conn, QStringLiteral("proba"));
    declare(plain);
    plain.setOrder(QStringLiteral("KOD"));
    plain.open();
    const std::vector<qint64> kodOrder = bookmarks(fast);
    // Reading the other order ahead leaves the table's own order as it was,
    // also when the view is read again.
    fast.refresh();
    ASSERT_EQ(bookmarks(fast), kodOrder);
    fast.prepareOrder(QStringLiteral("NEV"));
    for (const QString &key : kKeys) {
        fast.first();
        plain.first();
        const bool found = fast.locateInOrder(QStringLiteral("NEV"), QStringLiteral("NEV"), key, {true, true});
        plain.setOrder(QStringLiteral("NEV"));
        const bool plainFound = plain.locate(QStringLiteral("NEV"), key, {true, true});
        plain.setOrder(QStringLiteral("KOD"));
        EXPECT_EQ(found, plainFound) << qPrintable(key);
        EXPECT_EQ(fast.bookmark(), plain.bookmark()) << qPrintable(key);
        // The row found is the one the fields show.
        EXPECT_EQ(fast.fieldByName(QStringLiteral("KOD")).asString(), plain.fieldByName(QStringLiteral("KOD")).asString())
            << qPrintable(key);
        EXPECT_EQ(fast.fieldByName(QStringLiteral("NEV")).asString(), plain.fieldByName(QStringLiteral("NEV")).asString())
            << qPrintable(key);
        EXPECT_EQ(fast.order(), "KOD");
    }
    EXPECT_EQ(bookmarks(fast), kodOrder);
    // After a change of the data the prepared order is not used: still right.
    sql("INSERT INTO proba (KOD, NEV) VALUES ('99999', 'Aaa')");
    fast.refresh();
    fast.first();
    EXPECT_TRUE(fast.locateInOrder(QStringLiteral("NEV"), QStringLiteral("NEV"), QStringLiteral("aa"), {true, true}));
    EXPECT_EQ(fast.fieldByName(QStringLiteral("KOD")).asString(), "99999");
}

TEST_F(FastPaths, FilterReadBySqliteAcceptsTheRowsTheRecordFilterDoes)
{
    QString fragment, column;
    auto rule = [&](DatasetBase &ds) {
        return upperAz(ds.fieldByName(column).asString()).contains(upperAz(fragment));
    };
    Dataset fast(&conn, QStringLiteral("proba"));
    declare(fast);
    fast.setOrder(QStringLiteral("NEV"));
    fast.setOnFilterRecord(rule);
    fast.setTextFilter([&] {
        Dataset::TextFilter f;
        f.usable = true;
        f.all = fragment.isEmpty();
        f.column = column;
        f.fragment = upperAz(fragment);
        return f;
    });
    fast.open();
    Dataset plain(&conn, QStringLiteral("proba"));
    declare(plain);
    plain.setOrder(QStringLiteral("NEV"));
    plain.setOnFilterRecord(rule);
    plain.open();
    const std::vector<qint64> all = bookmarks(fast);
    for (const QString &c : {QStringLiteral("NEV"), QStringLiteral("INFO")}) {
        for (const QString &f : {QStringLiteral("alma"), QStringLiteral("árv"), QStringLiteral("ÁRV"),
                                 QStringLiteral("ő"), QStringLiteral("Ő"), QStringLiteral("bel"), QStringLiteral("0"),
                                 QStringLiteral("\u212A"), QString()}) {
            column = c;
            fragment = f;
            fast.setFiltered(true);
            plain.setFiltered(true);
            fast.refresh();
            plain.refresh();
            EXPECT_EQ(bookmarks(fast), bookmarks(plain)) << qPrintable(c) << " " << qPrintable(f);
            fast.setFiltered(false);
            plain.setFiltered(false);
            // Off again: the whole view, in its order, back at the first row.
            EXPECT_EQ(fast.recNo(), all.empty() ? 0 : 1);
            EXPECT_EQ(bookmarks(fast), all);
        }
    }
}

TEST_F(FastPaths, NewAndDeletedRowsKeepTheSearchRight)
{
    Dataset ds(&conn, QStringLiteral("proba"));
    declare(ds);
    ds.setOrder(QStringLiteral("NEV"));
    ds.open();
    // A new row ties with existing names: it goes after them (higher row
    // number) and a search still finds the first of the tie.
    ds.append();
    ds.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("77777"));
    ds.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("alma"));
    ds.post();
    const auto rows = byName();
    std::vector<qint64> order;
    for (const auto &r : rows)
        order.push_back(r.second);
    EXPECT_EQ(bookmarks(ds), order);
    ASSERT_TRUE(ds.locate(QStringLiteral("NEV"), QStringLiteral("ALMA"), {true, false}));
    EXPECT_EQ(ds.bookmark(), rows[std::find_if(rows.begin(), rows.end(),
                                               [](const auto &r) { return r.first == "ALMA"; })
                                  - rows.begin()]
                                 .second);
    ASSERT_TRUE(ds.locate(QStringLiteral("NEV"), QStringLiteral("alma"), {false, false}));
    const qint64 firstAlma = ds.bookmark();
    ds.del();
    ASSERT_TRUE(ds.locate(QStringLiteral("NEV"), QStringLiteral("alma"), {false, false}));
    EXPECT_NE(ds.bookmark(), firstAlma);
    ASSERT_TRUE(ds.locate(QStringLiteral("NEV"), QStringLiteral("alma"), {false, false}));
    ds.del();
    ASSERT_TRUE(ds.locate(QStringLiteral("NEV"), QStringLiteral("alma"), {false, false}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("KOD")).asString(), "77777");
}

TEST_F(FastPaths, AnOrderReadAheadInPiecesIsTheOrderReadWhole)
{
    // The code order holds texts only (ties among them) and is read in
    // pieces; the name order has a NULL tied with an empty text, which
    // SQLite orders otherwise than the view, and the rows added later a
    // number and malformed bytes: those are read whole in the end.
    const auto check = [&](const QString &other, int piece, const std::function<void()> &between) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 by %2").arg(other).arg(piece)));
        Dataset ds(&conn, QStringLiteral("proba"));
        declare(ds);
        ds.open();
        const std::vector<qint64> stored = bookmarks(ds);
        int calls = 0;
        while (ds.prepareOrderPart(other, piece)) {
            if (++calls == 2 && between)
                between();
            if (calls > 1000) {
                ADD_FAILURE() << "the read-ahead does not end";
                break;
            }
        }
        // The table's own order and row stay as they were.
        if (!between) {
            EXPECT_EQ(bookmarks(ds), stored);
        }
        ds.setOrder(other);
        Dataset plain(&conn, QStringLiteral("proba"));
        declare(plain);
        plain.setOrder(other);
        plain.open();
        EXPECT_EQ(bookmarks(ds), bookmarks(plain));
        for (const QString &key : kKeys) {
            ds.last();
            plain.last();
            EXPECT_EQ(ds.locate(other, key, {true, true}), plain.locate(other, key, {true, true})) << qPrintable(key);
            EXPECT_EQ(ds.bookmark(), plain.bookmark()) << qPrintable(key);
        }
        return calls;
    };
    for (const int piece : {1, 2, 5, 1000}) {
        const int calls = check(QStringLiteral("KOD"), piece, {});
        if (piece == 1) {
            EXPECT_GT(calls, 10);   // it did come in pieces
        }
        check(QStringLiteral("NEV"), piece, {});
    }
    // A row written between two pieces: the order is read again from the start.
    check(QStringLiteral("KOD"), 2, [&] { sql("INSERT INTO proba (KOD, NEV) VALUES ('00003', 'Közbe')"); });
    sql("INSERT INTO proba (KOD, NEV) VALUES (NULL, 'nincs kódja')");
    check(QStringLiteral("KOD"), 3, {});
    sql("INSERT INTO proba (KOD, NEV) VALUES (7, 'szám')");
    sql("INSERT INTO proba (KOD, NEV) VALUES (CAST(x'30C3' AS TEXT), CAST(x'41C3' AS TEXT))");
    for (const int piece : {1, 4})
        for (const QString &other : {QStringLiteral("KOD"), QStringLiteral("NEV")})
            check(other, piece, {});
}
