/*
 * Connects a DbfFile (the dBase table on disk) to the dataset interface. open() finds the file,
 * binds each declared field definition to a file field (declaring them from the file when none are
 * data fields), picks the code page, then builds m_view. m_view holds the physical record numbers
 * of the records not marked deleted, sorted by the raw bytes of one field when IndexName is set.
 * Reading turns a field's bytes into a value through decodeField and the read* helpers. post()
 * encodes the edit buffer over a copy of the current record's bytes and writes it through DbfFile.
 * m_cur indexes m_view, m_buf and m_orig hold the current values, and any re-read that finds a
 * different field layout closes the table.
 */
#include "dbftable.h"

#include "errors.h"
#include "formats.h"
#include "paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {
// The kinds for which readNumber is asked for a whole number, so their N and F fields come back as
// qlonglong rather than double.
bool isIntegerKind(FieldKind k)
{
    return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::LargeInt;
}

bool isNumericType(char t) { return t == 'N' || t == 'F'; }

// Picks the kind of a field declared from the file. Only C and unknown types report a width; all
// others leave *width at 0.
FieldKind kindOfFileField(const DbfFileField &f, int *width)
{
    *width = 0;
    switch (f.type) {
    case 'C':
        *width = f.width;
        return FieldKind::String;
    case 'N':
        // Zero decimals read as a 64-bit whole number. Example: N with 2 decimals gives Float, N
        // with 0 decimals gives LargeInt. A value beyond 64 bits then reads as damaged in
        // readNumber.
        return f.decimals > 0 ? FieldKind::Float : FieldKind::LargeInt;
    case 'F':
    case 'O':
        return FieldKind::Float;
    case 'D':
        return FieldKind::Date;
    case 'L':
        return FieldKind::Boolean;
    case 'I':
    case '+':
        return FieldKind::Integer;
    case 'M':
        return FieldKind::Memo;
    default:
        *width = f.width;
        return FieldKind::String;
    }
}

// Invalid and null count as equal, so a field that was empty and is still empty is not re-encoded
// by encodeRecord.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

bool textMatches(const QString &text, const QString &key, LocateOptions o)
{
    const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // partialKey matches a prefix: key "Kov" hits "Kovács". Without it the whole text must be
    // equal.
    return o.partialKey ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
}

// What a field's bytes hold: nothing (a blank field), a value, or bytes no
// writer of that field type makes.
enum class Read { Blank, Value, Damaged };

// The six bytes isspace accepts in the C locale.
bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// An N or F field: blanks around a number with an optional sign, '.' or ','
// before its decimals and an optional exponent. Anything else is damaged:
// letters, blanks or NUL bytes inside, the asterisks written for a number
// that did not fit, "nan", "inf", a number beyond a double, and when a
// whole number is wanted, one beyond 64 bits. A whole number comes as
// qlonglong when it has no point or exponent, otherwise as a double.
Read readNumber(const char *p, int width, bool whole, QVariant *out)
{
    // Trims blanks on both sides, so a field of only blanks is Blank rather than Damaged.
    int b = 0, e = width;
    while (b < e && isBlankByte(p[b]))
        ++b;
    while (e > b && isBlankByte(p[e - 1]))
        --e;
    if (b == e)
        return Read::Blank;
    char buf[48];   // checkField keeps N and F fields within 32 bytes
    // Each input byte adds at most one byte to buf, so a trimmed text of at most 47 bytes always
    // fits. A longer one is Damaged without being parsed.
    if (e - b > int(sizeof buf) - 1)
        return Read::Damaged;
    int n = 0, i = b, digits = 0;
    // A leading '+' is dropped because std::from_chars does not accept it; a '-' is kept.
    if (p[i] == '+' || p[i] == '-') {
        if (p[i] == '-')
            buf[n++] = '-';
        ++i;
    }
    bool point = false, exponent = false;
    // Copies digits and at most one decimal mark, turning ',' into '.', so "3,5" parses as 3.5. A
    // second mark, as in "1.2.3", stops the loop, and the i != e test below rejects it.
    for (; i < e; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            buf[n++] = c;
            ++digits;
        } else if ((c == '.' || c == ',') && !point) {
            buf[n++] = '.';
            point = true;
        } else {
            break;
        }
    }
    // A sign or a decimal mark alone, such as "-" or ".", has no digits.
    if (digits == 0)
        return Read::Damaged;
    // The exponent needs at least one digit: "1e+5" reads, "1e" and "1e-" are Damaged.
    if (i < e && (p[i] == 'e' || p[i] == 'E')) {
        exponent = true;
        buf[n++] = 'e';
        ++i;
        if (i < e && (p[i] == '+' || p[i] == '-'))
            buf[n++] = p[i++];
        int expDigits = 0;
        for (; i < e && p[i] >= '0' && p[i] <= '9'; ++i, ++expDigits)
            buf[n++] = p[i];
        if (expDigits == 0)
            return Read::Damaged;
    }
    // Anything left over is damaged: an inner blank (as in "12 34"), a letter, an asterisk or a
    // NUL byte.
    if (i != e)
        return Read::Damaged;
    // Plain whole text goes to long long. Overflow makes from_chars report an error, so
    // "99999999999999999999" (20 nines, above 2^63-1) reads as Damaged.
    if (whole && !point && !exponent) {
        long long v = 0;
        const auto r = std::from_chars(buf, buf + n, v);
        if (r.ec != std::errc() || r.ptr != buf + n)
            return Read::Damaged;
        *out = qlonglong(v);
        return Read::Value;
    }
    // Text with a point or exponent, or a field not wanted whole, becomes a double. With whole
    // set, "12.0" therefore still comes back as a double.
    double d = 0;
    const auto r = std::from_chars(buf, buf + n, d);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(d))
        return Read::Damaged;
    // 2^63: the first double a 64-bit whole number cannot hold.
    if (whole && !(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return Read::Damaged;
    *out = d;
    return Read::Value;
}

// A D field: YYYYMMDD of a day of the calendar. Blank: only blanks, zeros
// or NUL bytes.
Read readDate(const char *p, QDate *out)
{
    // A date field of only blanks, zeros or NULs (for example "00000000") counts as unset, not
    // damaged.
    if (std::all_of(p, p + 8, [](char c) { return c == ' ' || c == '0' || c == '\0'; }))
        return Read::Blank;
    // Any other non-digit, including a blank mixed with digits, is damaged.
    if (!std::all_of(p, p + 8, [](char c) { return c >= '0' && c <= '9'; }))
        return Read::Damaged;
    const auto num = [&](int at, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i)
            v = v * 10 + (p[at + i] - '0');
        return v;
    };
    // QDate rejects dates that are not on the calendar, such as month 13 or day 32, and these read
    // as Damaged.
    const QDate d(num(0, 4), num(4, 2), num(6, 2));
    if (!d.isValid())
        return Read::Damaged;
    *out = d;
    return Read::Value;
}

// An L field: T, Y true, F, N false in either case; '?', a blank or a NUL
// byte unset.
Read readLogical(char c, bool *out)
{
    // Only the field's first byte is looked at.
    if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
        *out = true;
    else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
        *out = false;
    else if (c == ' ' || c == '?' || c == '\0')
        return Read::Blank;
    else
        return Read::Damaged;
    return Read::Value;
}

// An O field of a level 7 table: a big-endian double with its sign bit
// flipped (all bits for a negative number).
double readLevel7Double(const char *p)
{
    // Builds the eight bytes in big-endian order.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    quint64 raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = raw << 8 | u[i];
    // A stored value with its top bit set is a non-negative number: clearing that bit restores it,
    // so stored 0xBFF0000000000000 gives 1.0. A clear top bit means a negative number stored with
    // all bits inverted: inverting 0x400FFFFFFFFFFFFF gives 0xBFF0000000000000, that is -1.0.
    raw = (raw & 0x8000000000000000ull) ? (raw & 0x7FFFFFFFFFFFFFFFull) : ~raw;
    double d = 0;
    // memcpy reinterprets the bits as a double without breaking aliasing rules.
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

// A field's bytes as a message quotes them: blanks around dropped, bytes
// that are no printable ASCII as \xNN.
QString quoted(const char *p, int n)
{
    // Only space bytes are trimmed here, unlike isBlankByte, so a tab stays visible as \x09.
    int b = 0, e = n;
    while (b < e && p[b] == ' ')
        ++b;
    while (e > b && p[e - 1] == ' ')
        --e;
    QString out;
    for (int i = b; i < e; ++i) {
        const auto c = uchar(p[i]);
        // Printable ASCII is kept; every other byte shows as a backslash, 'x' and two lowercase
        // hex digits.
        if (c >= 0x20 && c < 0x7F)
            out += QLatin1Char(char(c));
        else
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("„%1”").arg(out);
}
}

// ================================================================ DbfTable

DbfTable::DbfTable(QObject *parent) : DatasetBase(parent) {}

DbfTable::~DbfTable() { m_file.close(); }

QString DbfTable::displayName() const { return TableName; }

// Backslashes in both the folder and the name become '/', so paths written with either separator
// resolve the same way.
QString DbfTable::resolvedPath(bool *found) const
{
    QString folder = FilePath;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString name = TableName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(Paths::resolveDbfFolder(folder));
    const QString exact = QDir::cleanPath(dir.filePath(name));
    *found = QFileInfo(exact).isFile();
    // An empty name returns the joined path at once without scanning the folder.
    if (*found || name.isEmpty())
        return exact;
    // Names differing only in case ("HANG.DBF" for "hang.dbf").
    const QFileInfo fi(exact);
    const QDir parent = fi.dir();
    // Scans the parent folder, hidden and system files included, for a name equal apart from case.
    // When several such names exist, the first in entryList's order wins.
    const QStringList entries = parent.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries) {
        if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0) {
            *found = true;
            return parent.filePath(e);
        }
    }
    return exact;
}

QString DbfTable::fullPath() const
{
    bool found = false;
    return resolvedPath(&found);
}

bool DbfTable::exists() const
{
    bool found = false;
    resolvedPath(&found);
    return found;
}

void DbfTable::create(const QString &fullPath, const QList<DbfFieldSpec> &fields, int tableLevel,
                      const QString &codePage)
{
    const ::CodePage cp(codePage);   // an unknown code page fails before anything is written
    // The language-driver byte written into the header comes from the checked code page's own
    // name.
    DbfFile::create(fullPath, fields, tableLevel, ::CodePage::languageDriver(cp.name()));
}

void DbfTable::createTable(const QList<DbfFieldSpec> &fields)
{
    // A blank CodePage creates the table in CP1250, the same default open() falls back to.
    create(fullPath(), fields, TableLevel, CodePage.trimmed().isEmpty() ? QStringLiteral("CP1250") : CodePage);
}

// Empty while no file is open.
QString DbfTable::activeCodePage() const { return m_cp ? m_cp->name() : QString(); }

// ------------------------------------------------------------------- open

void DbfTable::open()
{
    // Opening an open table does nothing, and BeforeOpen is not called again.
    if (active())
        return;
    // BeforeOpen runs before the table name is checked, so anything it sets on the table is seen
    // by the checks that follow.
    if (BeforeOpen)
        BeforeOpen(*this);
    if (TableName.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Nincs megadva a dBase tábla fájlneve."));
    bool found = false;
    const QString path = resolvedPath(&found);
    if (!found)
        throw DatabaseError(QStringLiteral("A(z) „%1” fájl nem található.").arg(QDir::toNativeSeparators(path)));
    // Opened outside the try: if this throws, there is nothing to undo. Every later failure goes
    // through the catch below, which closes the file again.
    m_file.open(path, !ReadOnly, Exclusive);
    try {
        QString cp = CodePage.trimmed();
        m_fallback.reset();
        // UTF-8 is recognised under either spelling. Only in this mode is m_fallback set, to the
        // code page named by the file's language-driver byte, or CP1250 when that byte names none.
        if (::CodePage::normalize(cp) == QLatin1String("UTF-8") || cp.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0) {
            // Bytes that are no UTF-8 are read in the file's own single-byte code page.
            QString fb = ::CodePage::fromLanguageDriver(m_file.languageDriver());
            m_fallback.emplace(fb.isEmpty() ? QStringLiteral("CP1250") : fb);
        }
        // With no CodePage given, the file's language-driver byte decides, then CP1250.
        if (cp.isEmpty())
            cp = ::CodePage::fromLanguageDriver(m_file.languageDriver());
        if (cp.isEmpty())
            cp = QStringLiteral("CP1250");
        m_cp.emplace(cp);
        bindFields();
        m_indexField = -1;
        // IndexName names a field of the file; rebuildView sorts by that field's bytes. No index
        // file is read.
        if (!IndexName.trimmed().isEmpty()) {
            m_indexField = m_file.fieldIndex(IndexName.trimmed());
            if (m_indexField < 0)
                throw DatabaseError(QStringLiteral("A(z) „%1” fájlnak nincs „%2” indexe.").arg(TableName, IndexName.trimmed()));
        }
        m_state = Browse;
        rebuildView();
        showFirstRow();
    } catch (...) {
        m_state = Inactive;
        m_view.clear();
        m_cur = -1;
        closeFile();
        m_buf.assign(m_defs.size(), QVariant());
        m_orig = m_buf;
        throw;
    }
    // Signals are only emitted once the open has fully succeeded.
    emitState();
    emitLayout();
    emitRecord();
}

void DbfTable::bindFields()
{
    const auto &ff = m_file.fields();
    // Fields are declared from the file only when every existing definition is calculated. Each
    // file field whose name is not yet defined is appended and counted in m_autoDeclared, so
    // closeFile can remove exactly those.
    const bool anyData = std::any_of(m_defs.begin(), m_defs.end(), [](const FieldDef &d) { return !d.calculated; });
    if (!anyData) {
        for (const DbfFileField &f : ff) {
            if (fieldIndex(f.name) >= 0)
                continue;
            FieldDef def;
            def.name = f.name;
            def.kind = kindOfFileField(f, &def.width);
            m_defs.push_back(def);
            fieldListChanged();
            ++m_autoDeclared;
        }
    }
    // m_bind maps a definition's index to its file field's index, with -1 for calculated fields.
    // decodeField and encodeField expect a bound index.
    m_bind.assign(m_defs.size(), -1);
    for (size_t i = 0; i < m_defs.size(); ++i) {
        FieldDef &def = m_defs[i];
        if (def.calculated)
            continue;
        const int fi = m_file.fieldIndex(def.name);
        // A declared field that the file lacks makes open() fail and roll back.
        if (fi < 0)
            throw DatabaseError(QStringLiteral("A(z) „%1” fájlból hiányzik a(z) „%2” mező.").arg(TableName, def.name));
        const DbfFileField &f = ff[size_t(fi)];
        m_bind[i] = fi;
        def.column = f.name;
        // A field's width is in characters. In a single-byte code page that
        // is the file's width; in UTF-8 the file's bytes hold fewer, and the
        // declared width (in characters) stands.
        if (f.type == 'C' && (def.kind == FieldKind::String || def.kind == FieldKind::Memo)
            && !(m_cp->multiByte() && def.width > 0 && def.width <= f.width))
            def.width = f.width;
        // Decimals always come from the file for N and F fields.
        if (isNumericType(f.type))
            def.decimals = f.decimals;
    }
    m_buf.assign(m_defs.size(), QVariant());
    m_orig = m_buf;
}

void DbfTable::closeFile()
{
    m_file.close();
    m_cp.reset();
    m_fallback.reset();
    m_indexField = -1;
    m_bind.clear();
    // The declared fields sit at the end of m_defs because bindFields appended them last. Removing
    // them from the end assumes nothing was appended after them.
    if (m_autoDeclared > 0) {
        m_defs.erase(m_defs.end() - m_autoDeclared, m_defs.end());
        fieldListChanged();
        m_autoDeclared = 0;
    }
    invalidateCache();
    m_curRaw.clear();
}

void DbfTable::close()
{
    if (!active())
        return;
    m_state = Inactive;
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    closeFile();
    m_buf.assign(m_defs.size(), QVariant());
    m_orig = m_buf;
    emitState();
    emitLayout();
    emitRecord();
}

// ---------------------------------------------------------- conversions

QVariant DbfTable::decodeField(int defIndex, const char *rec) const
{
    const FieldDef &def = m_defs[size_t(defIndex)];
    const DbfFileField &f = m_file.fields()[size_t(m_bind[size_t(defIndex)])];
    const char *p = rec + f.offset;
    QVariant natural;
    switch (f.type) {
    case 'C': {
        // Trailing blanks and NUL bytes are dropped; leading blanks are kept.
        int n = f.width;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        const QString text = decodeText(p, n);
        // A string or memo kind gets the text as it is, even an empty text, which is not null.
        if (def.kind == FieldKind::String || def.kind == FieldKind::Memo)
            return text;
        // For other kinds an empty C field is null.
        if (text.isEmpty())
            return QVariant();
        natural = text;
        break;
    }
    case 'N':
    case 'F': {
        // Damaged bytes read NULL here; valueError() tells them from a blank.
        QVariant v;
        // A blank field and damaged bytes both read as null here.
        if (readNumber(p, f.width, isIntegerKind(def.kind), &v) != Read::Value)
            return QVariant();
        // A whole number read from N or F goes straight back as qlonglong, without passing through
        // storageValue.
        if (v.typeId() == QMetaType::LongLong)
            return v;
        natural = v;
        break;
    }
    case 'D': {
        QDate d;
        if (readDate(p, &d) != Read::Value)
            return QVariant();
        natural = d;
        break;
    }
    case 'L': {
        bool on = false;
        if (readLogical(p[0], &on) != Read::Value)
            return QVariant();
        natural = on;
        break;
    }
    case 'I':
    case '+': {
        if (f.width != 4)
            return QVariant();
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        qint32 v = 0;
        // On level 7 the big-endian value has its sign bit flipped: stored 0x80000001 gives 1,
        // 0x7FFFFFFF gives -1. Other levels store little-endian two's complement.
        if (m_file.level() == 7) {   // big-endian, sign bit flipped
            const quint32 raw = quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
            v = qint32(raw ^ 0x80000000u);
        } else {
            v = qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
        }
        natural = qlonglong(v);
        break;
    }
    case 'O': {
        if (f.width != 8)
            return QVariant();
        const double d = readLevel7Double(p);
        if (!std::isfinite(d))
            return QVariant();
        natural = d;
        break;
    }
    case 'M': {
        // memo() is not const, hence the cast. A memo that cannot be read comes back empty and
        // reads null; valueError asks memo() again for the reason.
        const QByteArray bytes = const_cast<DbfFile &>(m_file).memo(p, f.width);
        if (bytes.isEmpty())
            return QVariant();
        natural = decodeText(bytes.constData(), int(bytes.size()));
        break;
    }
    default: {
        int n = f.width;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        natural = decodeText(p, n);
        break;
    }
    }
    // String and memo kinds get the value as text: dates through Formats::dateToStr, booleans as
    // "True" or "False", doubles through Formats::floatToStr.
    if (def.kind == FieldKind::String || def.kind == FieldKind::Memo) {
        if (natural.typeId() == QMetaType::QDate)
            return Formats::dateToStr(natural.toDate());
        if (natural.typeId() == QMetaType::Bool)
            return natural.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (natural.typeId() == QMetaType::Double)
            return Formats::floatToStr(natural.toDouble());
        return natural.toString();
    }
    // Date and DateTime kinds held in a C field are parsed by storedDateTime. Text that does not
    // parse reads null.
    if ((def.kind == FieldKind::Date || def.kind == FieldKind::DateTime) && natural.typeId() == QMetaType::QString) {
        bool ok = false;
        const QDateTime dt = storedDateTime(natural, &ok);
        if (!ok)
            return QVariant();
        natural = dt;
    }
    // Text in a field of any other non-numeric, non-boolean kind is passed through unchanged.
    if (natural.typeId() == QMetaType::QString && !isIntegerKind(def.kind) && def.kind != FieldKind::Boolean
        && def.kind != FieldKind::Float && def.kind != FieldKind::Currency)
        return natural;
    // Numeric and boolean kinds read from text must parse through Formats::tryStrToFloat, or they
    // read null.
    if (natural.typeId() == QMetaType::QString) {
        double d = 0;
        if (!Formats::tryStrToFloat(natural.toString(), &d))
            return QVariant();
        natural = d;
    }
    return storageValue(defIndex, natural);
}

// In UTF-8 mode each call decodes with a new stateless decoder. If any byte sequence is invalid,
// the whole text is decoded again in the fallback single-byte code page, so one text never mixes
// the two.
QString DbfTable::decodeText(const char *p, int n) const
{
    if (m_fallback) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(QByteArrayView(p, n));
        if (!utf8.hasError())
            return text;
        return m_fallback->decode(p, n);
    }
    return m_cp->decode(p, n);
}

// Calculated fields stay null here; callers fill them with runCalc.
void DbfTable::decodeRecord(int physical, Row &row)
{
    row.assign(m_defs.size(), QVariant());
    const char *rec = m_file.record(physical);
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_bind[i] >= 0)
            row[i] = decodeField(int(i), rec);
}

// Formats a value as the field's number text and reports in *fits whether it fits the field's
// width.
QString DbfTable::numberText(int defIndex, const QVariant &v, bool *fits) const
{
    const DbfFileField &f = m_file.fields()[size_t(m_bind[size_t(defIndex)])];
    const int dec = f.decimals;
    QString s;
    // Whole values, booleans as 0 or 1 among them, get the field's decimals as zeros: 5 in a field
    // with 2 decimals becomes "5.00".
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::ULongLong
        || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool) {
        s = QString::number(v.toLongLong());
        if (dec > 0)
            s += QLatin1Char('.') + QString(dec, QLatin1Char('0'));
    } else {
        double x = 0;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            bool ok = false;
            x = t.toDouble(&ok);
            if (!ok && !Formats::tryStrToFloat(t, &x))
                throw ConvertError(QStringLiteral("„%1” nem érvényes szám (%2 mező).").arg(t, f.name));
        } else {
            x = v.toDouble();
        }
        // Infinity and NaN never fit.
        if (!std::isfinite(x)) {
            *fits = false;
            return QString::number(x);
        }
        // Rounds to the field's decimals: 3.14159 with 2 decimals gives "3.14".
        s = QString::number(x, 'f', dec);
        // Drops the sign of a rounded negative zero. Example: "-0.00" has 5 characters and 3
        // zeros, and 3 + 2 = 5, so the '-' goes. "-100" has 2 zeros, and 2 + 1 is not 4, so it is
        // kept.
        if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + (dec > 0 ? 2 : 1) == s.size())
            s.remove(0, 1);   // no "-0.00"
    }
    *fits = s.size() <= f.width;
    return s;
}

// Checks a value before it is stored: only non-text values of bound N and F fields are checked,
// and anything else passes unchanged. A value too wide throws ConvertError; a double comes back
// rounded to the field's decimals, so 1.236 with 2 decimals is stored as 1.24.
QVariant DbfTable::checkStored(int i, const QVariant &stored) const
{
    if (!active() || size_t(i) >= m_bind.size() || m_bind[size_t(i)] < 0 || !stored.isValid() || stored.isNull())
        return stored;
    const DbfFileField &f = m_file.fields()[size_t(m_bind[size_t(i)])];
    if (!isNumericType(f.type) || stored.typeId() == QMetaType::QString)
        return stored;
    bool fits = false;
    const QString s = numberText(i, stored, &fits);
    if (!fits)
        throw ConvertError(QStringLiteral("A(z) %1 érték nem fér el a(z) „%2” mezőben (%3 karakter, %4 tizedesjegy).")
                               .arg(stored.typeId() == QMetaType::Double ? Formats::floatToStr(stored.toDouble()) : stored.toString(),
                                    m_defs[size_t(i)].name)
                               .arg(f.width)
                               .arg(f.decimals));
    if (stored.typeId() == QMetaType::Double)
        return s.toDouble();   // rounded to the field's decimals
    return stored;
}

// Keeps the first width characters of what the code page's representable() returns; with no open
// code page it only cuts.
QString DbfTable::cutText(const QString &text, int width) const
{
    if (!m_cp)
        return text.left(width);
    return m_cp->representable(text).left(width);
}

void DbfTable::encodeField(int defIndex, const QVariant &v, char *dst) const
{
    const FieldDef &def = m_defs[size_t(defIndex)];
    const DbfFileField &f = m_file.fields()[size_t(m_bind[size_t(defIndex)])];
    char *p = dst + f.offset;
    const bool null = !v.isValid() || v.isNull();
    switch (f.type) {
    case 'C': {
        // C fields start as all blanks, so a null leaves the field blank.
        std::memset(p, ' ', size_t(f.width));
        if (null)
            return;
        QString text;
        // Dates, booleans, floats and currency go in as the text textOf formats; other kinds as
        // toString.
        if (def.kind == FieldKind::Date || def.kind == FieldKind::DateTime
            || def.kind == FieldKind::Boolean || def.kind == FieldKind::Float || def.kind == FieldKind::Currency)
            text = textOf(defIndex, v, false);
        else
            text = v.toString();
        // The encoded bytes are copied to the start of the field over the blanks, so the text is
        // left-aligned.
        const QByteArray bytes = m_cp->encode(text, f.width, nullptr);
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case 'N':
    case 'F': {
        // A null or a text of only blanks leaves the number field blank.
        std::memset(p, ' ', size_t(f.width));
        if (null || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return;
        bool fits = false;
        const QString s = numberText(defIndex, v, &fits);
        if (!fits)
            throw ConvertError(QStringLiteral("A(z) %1 érték nem fér el a(z) „%2” mezőben (%3 karakter, %4 tizedesjegy).")
                                   .arg(s, def.name)
                                   .arg(f.width)
                                   .arg(f.decimals));
        const QByteArray b = s.toLatin1();
        // Numbers are right-aligned: "3.14" in a field 8 wide leaves 4 blanks before it.
        std::memcpy(p + (f.width - b.size()), b.constData(), size_t(b.size()));
        return;
    }
    case 'D': {
        std::memset(p, ' ', size_t(f.width));
        if (null)
            return;
        bool ok = false;
        const QDateTime dt = storedDateTime(v, &ok);
        // Text that is only blanks clears the date; any other text that is not a date throws
        // ConvertError.
        if (!ok) {
            if (v.toString().trimmed().isEmpty())
                return;
            throw ConvertError(QStringLiteral("„%1” nem érvényes dátum (%2 mező).").arg(v.toString(), def.name));
        }
        // A date Formats::isUnset reports as unset is stored as blanks.
        if (Formats::isUnset(dt.date()))
            return;
        const QByteArray b = dt.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        std::memcpy(p, b.constData(), size_t(std::min<qsizetype>(b.size(), f.width)));
        return;
    }
    case 'L': {
        if (null) {
            p[0] = ' ';
            return;
        }
        // Text goes through textIsTrue; any other value is true when it is nonzero.
        const bool on = v.typeId() == QMetaType::QString ? textIsTrue(v.toString()) : v.toDouble() != 0.0;
        p[0] = on ? 'T' : 'F';
        return;
    }
    // Other types have no writer here. A null leaves their bytes untouched, so an edit keeps what
    // the file held, while any value throws.
    default:
        if (null)
            return;
        throw DatabaseError(QStringLiteral("A(z) „%1” fájl „%2” mezője (%3 típus) nem írható.")
                                .arg(TableName, f.name, QString(QLatin1Char(f.type))));
    }
}

QByteArray DbfTable::encodeRecord()
{
    // An edit starts from the bytes loaded with the record, so unchanged fields and fields with no
    // writer keep their exact bytes. An insert, or an edit whose bytes do not match the record
    // length, starts from a blank record.
    QByteArray raw = (m_state == Edit && m_curRaw.size() == m_file.recordLength()) ? m_curRaw : m_file.blankRecord();
    // A record written back is never marked deleted.
    raw[0] = ' ';
    for (size_t i = 0; i < m_defs.size(); ++i) {
        if (m_bind[i] < 0)
            continue;
        // Only in Edit mode are unchanged fields skipped; an insert encodes every bound field.
        if (m_state == Edit && sameValue(m_buf[i], m_orig[i]))
            continue;   // unchanged: the bytes stay as they are
        encodeField(int(i), m_buf[i], raw.data());
    }
    return raw;
}

// ------------------------------------------------------------------- view

void DbfTable::rebuildView()
{
    // The view holds the physical numbers of the records not marked deleted, in file order.
    m_view.clear();
    invalidateCache();
    const int n = m_file.recordCount();
    m_view.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        if (!m_file.isDeleted(i))
            m_view.push_back(i);
    if (m_indexField >= 0) {
        const DbfFileField &f = m_file.fields()[size_t(m_indexField)];
        const int off = f.offset;
        const int w = f.width;
        // Sorts by the index field's raw bytes, not by decoded values or any collation.
        // stable_sort keeps equal keys in physical order.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            return std::memcmp(m_file.record(a) + off, m_file.record(b) + off, size_t(w)) < 0;
        });
    }
}

void DbfTable::loadCurrent()
{
    // Keeps a copy of the record's bytes for encodeRecord, decodes into m_orig, and computes
    // calculated fields on m_buf with m_calcRow set to the current row. With no current row, all
    // three are cleared.
    if (m_cur >= 0 && m_cur < int(m_view.size())) {
        const int phys = m_view[size_t(m_cur)];
        m_curRaw = QByteArray(m_file.record(phys), m_file.recordLength());
        decodeRecord(phys, m_orig);
        m_buf = m_orig;
        Restore<int> keep(m_calcRow);
        m_calcRow = m_cur;
        runCalc(m_buf);
    } else {
        m_curRaw.clear();
        m_orig.assign(m_defs.size(), QVariant());
        m_buf = m_orig;
    }
}

void DbfTable::requireWritable() const
{
    requireActive();
    // Both the ReadOnly property and the file's own writable flag must allow writing.
    if (ReadOnly || !m_file.writable())
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla csak olvasható.").arg(TableName));
}

// ------------------------------------------------------------- navigation


int DbfTable::recNo() const
{
    // While calculated fields are computed, this reports the row being computed, so each grid row
    // sees its own number. Otherwise it is 1-based, and 0 with no current row.
    if (m_state == CalcFields && m_calcRow >= 0)
        return m_calcRow + 1;
    return m_cur < 0 ? 0 : m_cur + 1;
}

QString DbfTable::fileName() const { return QFileInfo(m_file.path()).fileName(); }

QString DbfTable::memoHiba(const QString &fieldName) const
{
    const int i = fieldIndex(fieldName);
    // Only bound memo fields get a reason; any other name gives an empty text.
    if (i < 0 || size_t(i) >= m_bind.size() || m_bind[size_t(i)] < 0 || m_file.fields()[size_t(m_bind[size_t(i)])].type != 'M')
        return {};
    return valueError(i);
}

QString DbfTable::valueError(int i) const
{
    // Reads the current record's bytes from the file again and says why a field that read null was
    // damaged. Blank fields, fields that read fine, and the case of no current row give an empty
    // text.
    if (i < 0 || size_t(i) >= m_bind.size() || m_bind[size_t(i)] < 0 || m_cur < 0 || m_cur >= int(m_view.size()))
        return {};
    const DbfFileField &f = m_file.fields()[size_t(m_bind[size_t(i)])];
    const int fizikai = m_view[size_t(m_cur)];
    const char *p = m_file.record(fizikai) + f.offset;
    QString hiba;
    switch (f.type) {
    case 'N':
    case 'F': {
        QVariant v;
        if (readNumber(p, f.width, isIntegerKind(m_defs[size_t(i)].kind), &v) == Read::Damaged) {
            hiba = quoted(p, f.width) + QStringLiteral(" nem érvényes szám");
            // A field of only asterisks and blanks gets an added note that the number did not fit
            // the field.
            if (std::all_of(p, p + f.width, [](char c) { return c == '*' || c == ' '; }))
                hiba += QStringLiteral(" (a csillagok: a szám nem fért el a mezőben)");
        }
        break;
    }
    case 'D': {
        QDate d;
        if (readDate(p, &d) == Read::Damaged)
            hiba = quoted(p, 8) + QStringLiteral(" nem érvényes dátum");
        break;
    }
    case 'L': {
        bool on = false;
        if (readLogical(p[0], &on) == Read::Damaged)
            hiba = quoted(p, 1) + QStringLiteral(" nem érvényes logikai érték");
        break;
    }
    case 'O':
        if (f.width == 8 && !std::isfinite(readLevel7Double(p)))
            hiba = QStringLiteral("a tárolt érték nem véges szám");
        break;
    case 'M':
        // memo() leaves the reason in hiba when the memo text cannot be read whole.
        const_cast<DbfFile &>(m_file).memo(p, f.width, &hiba);
        break;
    default:
        break;
    }
    if (hiba.isEmpty())
        return {};
    // The message names the 1-based physical record number, not the row of the view.
    return QStringLiteral("A(z) „%1” tábla %2. rekordjának %3 mezője nem olvasható: %4.")
        .arg(fileName())
        .arg(fizikai + 1)
        .arg(f.name, hiba);
}

QString DbfTable::countError() const
{
    // Non-empty only while open and the file holds records beyond the header's count; the message
    // gives both counts.
    const int tobb = m_file.uncountedRecords();
    if (!active() || tobb == 0)
        return {};
    return QStringLiteral("A(z) „%1” tábla sérült: a fejléce szerint %2 rekordja van, de a fájlban %3 rekord áll.")
        .arg(fileName())
        .arg(m_file.recordCount())
        .arg(m_file.recordCount() + tobb);
}

int DbfTable::physicalRecNo() const
{
    // The 1-based physical record number, which differs from recNo() once records are deleted or
    // the view is sorted; 0 with no current row.
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        return 0;
    return m_view[size_t(m_cur)] + 1;
}

// ----------------------------------------------------------------- editing

void DbfTable::post()
{
    if (!postPending())
        return;
    requireWritable();
    // Writability is checked first, so a read-only table fails before anything is encoded.
    const QByteArray raw = encodeRecord();   // a value that does not fit fails here, before any write
    if (m_state == Insert) {
        // Before appending, a file another writer changed is read again; a changed layout closes
        // the table and throws from checkLayoutAfter.
        if (m_file.changedOnDisk()) {
            // Another writer changed the file: append after what it holds now.
            checkLayoutAfter([this] { m_file.reload(); });
            rebuildView();
        }
        // The new record always goes at the physical end and at the end of the view, even when the
        // view is sorted by a field.
        const int phys = m_file.recordCount();
        m_file.writeRecord(phys, raw);
        m_view.push_back(phys);
        m_cur = int(m_view.size()) - 1;
    } else {
        // An edit overwrites the current row's physical record in place.
        m_file.writeRecord(m_view[size_t(m_cur)], raw);
    }
    m_state = Browse;
    invalidateCache();
    postDone();
}

void DbfTable::zap()
{
    requireWritable();
    // A pending edit is cancelled before the file is emptied.
    if (editing())
        cancel();
    m_file.zap();
    m_view.clear();
    invalidateCache();
    m_cur = -1;
    m_bof = m_eof = true;
    // With m_cur at -1 this clears the buffers to nulls.
    loadCurrent();
    emitLayout();
    emitRecord();
}

void DbfTable::pack()
{
    requireWritable();
    checkBrowseMode();
    // Packing renumbers the physical records, so the view is built again and the first row is
    // shown.
    m_file.pack();
    rebuildView();
    showFirstRow();
    emitLayout();
    emitRecord();
}

void DbfTable::refresh()
{
    requireActive();
    checkBrowseMode();
    // Remembers the current physical record and the old row so showRowAgain can return to it after
    // the reload.
    const int phys = m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1;
    const int oldIndex = m_cur;
    checkLayoutAfter([this] { m_file.reload(); });
    rebuildView();
    showRowAgain(phys, oldIndex);
}

// Runs reread and compares each field's name, type, offset, width and decimals before and after.
// m_bind and the offsets used for decoding are only valid for the old layout, so a change, or a
// failure of reread, closes the table.
void DbfTable::checkLayoutAfter(const std::function<void()> &reread)
{
    auto layoutOf = [this] {
        std::vector<std::tuple<QString, char, int, int, int>> l;
        for (const DbfFileField &f : m_file.fields())
            l.emplace_back(f.name, f.type, f.offset, f.width, f.decimals);
        return l;
    };
    const auto before = layoutOf();
    try {
        reread();
    } catch (...) {
        close();
        throw;
    }
    if (layoutOf() != before) {
        close();
        throw DatabaseError(QStringLiteral("A(z) „%1” fájl szerkezete megváltozott; a tábla bezárult.").arg(TableName));
    }
}

// ------------------------------------------------------------------ locate

bool DbfTable::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        throw DatabaseError(QStringLiteral("A(z) „%1” mező nem található (%2).").arg(fieldName, TableName));
    const QString key = value.toString();
    const bool calculated = m_defs[size_t(fi)].calculated;
    // Scans the view in order, from the first row. The current row uses m_buf, calculated fields
    // use gridValue, and other rows are decoded from the file.
    for (int i = 0; i < int(m_view.size()); ++i) {
        QVariant v;
        if (i == m_cur)
            v = m_buf[size_t(fi)];
        else if (calculated)
            v = gridValue(i, fi);
        else
            v = decodeField(fi, m_file.record(m_view[size_t(i)]));
        // Compares the formatted text first. A non-null value that is not text is also compared in
        // its plain toString form, so a key written either way can hit.
        bool hit = textMatches(textOf(fi, v, false), key, options);
        if (!hit && v.isValid() && !v.isNull() && v.typeId() != QMetaType::QString)
            hit = textMatches(v.toString(), key, options);
        if (hit) {
            if (i != m_cur)
                moveTo(i);
            // A hit clears both the BOF and EOF flags, also when the match is already the current
            // row.
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// -------------------------------------------------------------------- grid


qint64 DbfTable::viewRowKey(int row) const { return m_view[size_t(row)]; }

// A grid row is decoded straight from the file, with m_calcRow set to that row while runCalc fills
// its calculated fields.
void DbfTable::readViewRow(int row, Row &out)
{
    decodeRecord(m_view[size_t(row)], out);
    Restore<int> keep(m_calcRow);
    m_calcRow = row;
    runCalc(out);
}

void DbfTable::deleteViewRow(int index)
{
    requireWritable();
    // Only sets the deletion flag; the record's bytes stay in the file until pack(). m_cur is not
    // adjusted here.
    m_file.setDeleted(m_view[size_t(index)], true);
    m_view.erase(m_view.begin() + index);
}

// With no bytes kept, encodeRecord builds the new record from a blank one.
void DbfTable::newRow() { m_curRaw.clear(); }
