/*
 * Turns code page names into shared conversion tables and converts between QString and bytes with
 * them. The constructor normalises the name and looks it up in a process-wide cache guarded by a
 * mutex. On a miss it builds a single-byte table through iconv, or a marker table for UTF-8.
 * CodePage objects with the same normalised name share one table. decode maps each byte through
 * toUnicode; encode maps NFC code points back through fromUnicode, with '?' for any it cannot
 * hold. The language-driver functions translate between names and dBase header bytes through
 * kDrivers.
 */
#include "codepage.h"

#include "errors.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <cerrno>
#include <iconv.h>

struct CodePage::Table {
    QString name;
    bool utf8 = false;   // UTF-8: every character, one to four bytes each
    // The code point of each byte, or '?' where iconv gives no single code point.
    char32_t toUnicode[256] = {};
    bool defined[256] = {};
    // True when bytes 0-0x7F all decode to themselves, so ASCII can be copied without a lookup.
    bool asciiIdentity = true;
    QHash<char32_t, uchar> fromUnicode;
};

namespace {
struct Driver {
    quint8 id;
    const char *codePage;
};

// The language-driver bytes of dBase III/IV headers. The first entry of a
// code page is the one written.
const Driver kDrivers[] = {
    {0xC8, "CP1250"}, {0x64, "CP852"},  {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"},
    {0x57, "CP1252"}, {0x58, "CP1252"}, {0x59, "CP1252"}, {0x65, "CP866"},  {0x26, "CP866"},
    {0x66, "CP865"},  {0x67, "CP861"},  {0x6A, "CP737"},  {0x6B, "CP857"},  {0xC9, "CP1251"},
    {0xCA, "CP1254"}, {0xCB, "CP1253"}, {0xCC, "CP1257"},
};

std::shared_ptr<const CodePage::Table> buildTable(const QString &name)
{
    const QByteArray from = name.toLatin1();
    iconv_t cd = iconv_open("UTF-32LE", from.constData());
    if (cd == iconv_t(-1))
        throw ConvertError(QStringLiteral("Ismeretlen kódlap: „%1”.").arg(name));
    auto table = std::make_shared<CodePage::Table>();
    table->name = name;
    bool multiByte = false;
    for (int b = 0; b < 256; ++b) {
        // The converter state is reset before each byte, so one byte cannot affect how the next
        // decodes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {char(b)};
        char out[16];
        char *inp = in;
        char *outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const size_t produced = sizeof out - outLeft;
        // EINVAL means iconv waits for more input, which happens only in a multi-byte code page.
        // The table is then rejected after the converter is closed.
        if (rc == size_t(-1) && errno == EINVAL) {
            multiByte = true;   // a lead byte waiting for more
            break;
        }
        // An invalid byte, or output other than exactly one UTF-32 unit, becomes '?' and is left
        // out of fromUnicode.
        if (rc == size_t(-1) || produced != 4) {
            table->toUnicode[b] = U'?';
            table->defined[b] = false;
        } else {
            const auto *u = reinterpret_cast<const unsigned char *>(out);
            // The UTF-32LE output is assembled low byte first, so bytes E9 00 00 00 give U+00E9.
            table->toUnicode[b] = char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 | char32_t(u[3]) << 24;
            table->defined[b] = true;
        }
        if (b < 0x80 && (!table->defined[b] || table->toUnicode[b] != char32_t(b)))
            table->asciiIdentity = false;
    }
    iconv_close(cd);
    if (multiByte)
        throw ConvertError(QStringLiteral("A(z) „%1” kódlap nem egybájtos.").arg(name));
    // QHash::insert replaces an existing entry, so going downward leaves the lowest byte in place.
    for (int b = 255; b >= 0; --b)   // the lowest byte wins for duplicates
        if (table->defined[b])
            table->fromUnicode.insert(table->toUnicode[b], uchar(b));
    return table;
}
}

QString CodePage::normalize(const QString &name)
{
    QString n = name.trimmed().toUpper();
    // "IBM852" and "win_1250" match here and become "CP852" and "CP1250". A bare 3-4 digit number
    // gets "CP" below.
    static const QRegularExpression win(QStringLiteral("^(WINDOWS|WIN|CP|IBM|MS)[-_ ]?(\\d+)$"));
    const auto m = win.match(n);
    if (m.hasMatch())
        return QStringLiteral("CP") + m.captured(2);
    static const QRegularExpression digits(QStringLiteral("^\\d{3,4}$"));
    if (digits.match(n).hasMatch())
        return QStringLiteral("CP") + n;
    return n;
}

CodePage::CodePage(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Table>> cache;
    const QString n = normalize(name);
    if (n.isEmpty())
        throw ConvertError(QStringLiteral("Nincs megadva kódlap."));
    // The lock is held while a table is built, so each name gets one table. A build that throws
    // does so before insert, so nothing is cached and the next attempt tries again.
    QMutexLocker lock(&mutex);
    auto it = cache.find(n);
    if (it == cache.end()) {
        // "UTF-8" and "UTF8" are cached under their own keys, but both report the name "UTF-8".
        if (n == QLatin1String("UTF-8") || n == QLatin1String("UTF8")) {
            auto t = std::make_shared<Table>();
            t->name = QStringLiteral("UTF-8");
            t->utf8 = true;
            it = cache.insert(n, t);
        } else {
            it = cache.insert(n, buildTable(n));
        }
    }
    m_table = it.value();
}

QString CodePage::name() const { return m_table->name; }

bool CodePage::multiByte() const { return m_table->utf8; }

QByteArray CodePage::encode(const QString &text, int maxBytes, bool *lossless) const
{
    QByteArray b = encode(text, lossless);
    if (b.size() <= maxBytes)
        return b;
    // Single-byte pages cut at maxBytes directly. For UTF-8, n steps back while byte n is a
    // continuation byte. For example, "aé" is 61 C3 A9, and maxBytes 2 lands on A9, so the result
    // is "a". *lossless describes the whole text, not the cut.
    int n = qMax(0, maxBytes);
    // A character is never cut in two: back to the start of the one cut.
    if (m_table->utf8)
        while (n > 0 && (uchar(b.at(n)) & 0xC0) == 0x80)
            --n;
    return b.left(n);
}

QString CodePage::decode(const char *data, int length) const
{
    if (m_table->utf8)
        return QString::fromUtf8(data, length);
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        const char32_t c = m_table->toUnicode[static_cast<unsigned char>(data[i])];
        // A code point above 0xFFFF needs a surrogate pair, so it goes through fromUcs4.
        if (c < 0x10000) {
            out.append(QChar(char16_t(c)));
        } else {
            const char32_t u[1] = {c};
            out.append(QString::fromUcs4(u, 1));
        }
    }
    return out;
}

bool CodePage::canEncode(char32_t ch) const
{
    if (m_table->utf8)
        return true;
    // ASCII is known to map to itself only when asciiIdentity holds. Otherwise every code point
    // needs an entry in the reverse map.
    if (ch < 0x80 && m_table->asciiIdentity)
        return true;
    return m_table->fromUnicode.contains(ch);
}

QByteArray CodePage::encode(const QString &text, bool *lossless) const
{
    if (lossless)
        *lossless = true;
    if (m_table->utf8)
        return text.toUtf8();
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    QByteArray out;
    out.reserve(text.size());
    // Pure ASCII under an identity table is copied byte for byte, with no normalisation or lookup.
    if (ascii && m_table->asciiIdentity) {
        for (QChar c : text)
            out.append(char(c.unicode()));
        return out;
    }
    // NFC joins a base letter and its combining mark into one code point, which a single-byte
    // table can hold. For example, 'e' + U+0301 becomes 'é'.
    const QString nfc = ascii ? text : text.normalized(QString::NormalizationForm_C);
    const QList<uint> ucs = nfc.toUcs4();
    for (uint cp : ucs) {
        const char32_t ch = char32_t(cp);
        if (ch < 0x80 && m_table->asciiIdentity) {
            out.append(char(ch));
            continue;
        }
        const auto it = m_table->fromUnicode.constFind(ch);
        if (it != m_table->fromUnicode.constEnd()) {
            out.append(char(it.value()));
        } else {
            out.append('?');
            if (lossless)
                *lossless = false;
        }
    }
    return out;
}

QString CodePage::representable(const QString &text) const
{
    if (m_table->utf8)
        return text;
    // The round trip turns each character encode cannot hold into '?'. Characters the table holds
    // come back unchanged.
    return decode(encode(text));
}

quint8 CodePage::languageDriver(const QString &codePage)
{
    // The name is normalised first, so "cp1250" and "1250" find the "CP1250" entry. The first
    // entry listed for a code page is returned.
    const QString n = normalize(codePage);
    for (const Driver &d : kDrivers)
        if (n == QLatin1String(d.codePage))
            return d.id;
    return 0;
}

QString CodePage::fromLanguageDriver(quint8 id)
{
    for (const Driver &d : kDrivers)
        if (d.id == id)
            return QString::fromLatin1(d.codePage);
    return {};
}

namespace Codepages {
// Each call builds a CodePage. After a name's first use, this costs only the mutex and a cache
// lookup.
QString toUnicode(const QByteArray &bytes, const QString &codePage) { return CodePage(codePage).decode(bytes); }
QByteArray fromUnicode(const QString &text, const QString &codePage) { return CodePage(codePage).encode(text); }
}
