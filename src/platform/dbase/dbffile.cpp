/*
 * Reads and writes dBase table files. create writes a new header with its field descriptors. open
 * loads the whole record area into m_data and keeps the file open for in-place updates. Record
 * writes, deletion flags, zap and pack first write to disk through put and cutAt, then repeat the
 * change in m_data and m_count and rewrite the header's date and count. Descriptors are parsed in
 * the level 3/4 and level 7 layouts, with each width checked against its type. Memo texts are read
 * on demand from a .dbt file beside the table, and errors throw DatabaseError naming the file.
 */
#include "dbffile.h"

#include "diskio.h"
#include "errors.h"
#include "seam.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr char kEof = 0x1A;
constexpr char kHeaderEnd = 0x0D;

// dBase headers store numbers low byte first, so 0x1234 is written as 0x34 0x12.
void putLe16(char *p, quint32 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void putLe32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

quint32 le16(const char *p) { return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8; }

quint32 le32(const char *p)
{
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
}

// Header bytes 1-3: the day of the last change.
void putDate(char *p)
{
    // An invalid date falls back to the first of January of 2000. The year byte counts from 1900
    // and is clamped to 0-255.
    const QDate d = Seam::today();
    const int year = d.isValid() ? d.year() : 2000;
    p[0] = char(std::clamp(year - 1900, 0, 255));
    p[1] = char(d.isValid() ? d.month() : 1);
    p[2] = char(d.isValid() ? d.day() : 1);
}

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }
}

// ============================================================= DbfFieldSpec

DbfFieldSpec DbfFieldSpec::character(const QString &name, int width) { return {name, DbfType::Character, width, 0}; }
DbfFieldSpec DbfFieldSpec::numeric(const QString &name, int width, int decimals) { return {name, DbfType::Numeric, width, decimals}; }
DbfFieldSpec DbfFieldSpec::floating(const QString &name, int width, int decimals) { return {name, DbfType::Float, width, decimals}; }
DbfFieldSpec DbfFieldSpec::date(const QString &name) { return {name, DbfType::Date, 8, 0}; }
DbfFieldSpec DbfFieldSpec::logical(const QString &name) { return {name, DbfType::Logical, 1, 0}; }
DbfFieldSpec DbfFieldSpec::largeInt(const QString &name) { return {name, DbfType::LargeInt, 20, 0}; }

// ================================================================== DbfFile

DbfFile::DbfFile() = default;

DbfFile::~DbfFile() { close(); }

// Always throws; callers rely on it never returning.
void DbfFile::fail(const QString &what) const
{
    throw DatabaseError(QStringLiteral("A(z) „%1” fájl: %2").arg(fileName(m_path), what));
}

void DbfFile::create(const QString &path, const QList<DbfFieldSpec> &fields, int tableLevel, quint8 languageDriver)
{
    const QString name = fileName(path);
    auto bad = [&](const QString &what) {
        throw DatabaseError(QStringLiteral("A(z) „%1” dBase tábla nem hozható létre: %2").arg(name, what));
    };
    // Every error goes through bad, which throws, so no file is written unless all checks pass.
    if (tableLevel != 3 && tableLevel != 4)
        bad(QStringLiteral("a táblaszint csak 3 vagy 4 lehet (%1).").arg(tableLevel));
    if (fields.isEmpty())
        bad(QStringLiteral("nincs egy mezője sem."));
    if (fields.size() > 255)
        bad(QStringLiteral("túl sok mező (%1).").arg(fields.size()));

    QByteArray descriptors;
    QSet<QString> names;
    int recordLength = 1;
    for (const DbfFieldSpec &f : fields) {
        const QString fn = f.name;
        // A name has 1-10 ASCII letters, digits or underscores and does not start with a digit.
        // Names are compared upper-cased, so "Nev" and "NEV" collide.
        bool okName = !fn.isEmpty() && fn.size() <= 10;
        for (QChar c : fn)
            if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
                okName = false;
        if (okName && fn.at(0).isDigit())
            okName = false;
        if (!okName)
            bad(QStringLiteral("„%1” nem lehet mezőnév (1-10 betű, számjegy vagy aláhúzás).").arg(fn));
        if (names.contains(fn.toUpper()))
            bad(QStringLiteral("a(z) „%1” mező kétszer szerepel.").arg(fn));
        names.insert(fn.toUpper());

        char type = 'C';
        int width = f.width;
        int decimals = f.decimals;
        switch (f.type) {
        case DbfType::Character:
            type = 'C';
            decimals = 0;
            if (width < 1 || width > 254)
                bad(QStringLiteral("a(z) „%1” szöveges mező szélessége 1 és 254 közötti lehet (%2).").arg(fn).arg(width));
            break;
        case DbfType::Numeric:
        case DbfType::Float:
            type = f.type == DbfType::Numeric ? 'N' : 'F';
            if (width < 1 || width > 20)
                bad(QStringLiteral("a(z) „%1” szám mező szélessége 1 és 20 közötti lehet (%2).").arg(fn).arg(width));
            // Decimals must leave room for at least two more characters, so width 5 allows at most
            // 3 decimals.
            if (decimals < 0 || decimals > 15 || (decimals > 0 && decimals > width - 2))
                bad(QStringLiteral("a(z) „%1” szám mező tizedesjegyeinek száma hibás (%2).").arg(fn).arg(decimals));
            break;
        case DbfType::Date:
            type = 'D';
            width = 8;
            decimals = 0;
            break;
        case DbfType::Logical:
            type = 'L';
            width = 1;
            decimals = 0;
            break;
        case DbfType::LargeInt:
            type = 'N';
            width = 20;
            decimals = 0;
            break;
        }
        // Each descriptor is 32 bytes: the name zero-padded in bytes 0-10, the type at 11, the
        // width at 16, the decimals at 17, and zeros elsewhere. The name is ASCII and at most 10
        // bytes, so byte 10 stays zero.
        char d[32];
        std::memset(d, 0, sizeof d);
        const QByteArray ascii = fn.toLatin1();
        std::memcpy(d, ascii.constData(), size_t(ascii.size()));
        d[11] = type;
        d[16] = char(width);
        d[17] = char(decimals);
        descriptors.append(d, 32);
        // The record length starts at 1 for the deletion flag in front of every record.
        recordLength += width;
    }
    if (recordLength > 65535)
        bad(QStringLiteral("túl hosszú rekord (%1 bájt).").arg(recordLength));

    // The length covers the 32-byte header, the descriptors and the terminator byte. For example,
    // two fields give 32 + 64 + 1 = 97.
    const int headerLength = 32 + int(descriptors.size()) + 1;
    QByteArray head(32, '\0');
    head[0] = 0x03;   // dBase III/IV table without memo
    putDate(head.data() + 1);
    putLe32(head.data() + 4, 0);
    putLe16(head.data() + 8, quint32(headerLength));
    putLe16(head.data() + 10, quint32(recordLength));
    head[28] = 0;     // no production index
    head[29] = char(languageDriver);
    head.append(descriptors);
    head.append(kHeaderEnd);
    head.append(kEof);

    try {
        // The file is written whole in one step. A PlatformError is passed on as a DatabaseError
        // with the same text.
        DiskIo::writeFileAtomic(path, head);
    } catch (const PlatformError &e) {
        throw DatabaseError(e.text());
    }
}

void DbfFile::open(const QString &path, bool wantWrite, bool exclusive)
{
    // Closing first releases any previous file, lock and cached records.
    close();
    m_path = path;
    m_file.setFileName(path);
    m_writable = false;
    // Unbuffered: writes go straight to the file (put), so reads must not
    // come from a buffer of their own.
    if (wantWrite && m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        m_writable = true;
    else if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DatabaseError(QStringLiteral("A(z) „%1” fájl nem nyitható meg: %2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
    if (exclusive) {
        // A non-blocking flock fails at once if another holder has the file, rather than waiting
        // for it.
        if (::flock(m_file.handle(), LOCK_EX | LOCK_NB) != 0) {
            m_file.close();
            throw DatabaseError(QStringLiteral("A(z) „%1” fájlt más használja, nem nyitható meg kizárólagosan.").arg(QDir::toNativeSeparators(path)));
        }
        m_locked = true;
    }
    // Any failure while reading closes the file, releasing the lock, before the error goes on.
    try {
        readAll();
        openMemo();
    } catch (...) {
        close();
        throw;
    }
}

void DbfFile::close()
{
    // The flock is released before the handle closes. All cached state is cleared, so calling
    // close twice is harmless.
    if (m_memo.isOpen())
        m_memo.close();
    if (m_file.isOpen()) {
        if (m_locked)
            ::flock(m_file.handle(), LOCK_UN);
        m_file.close();
    }
    m_locked = false;
    m_writable = false;
    m_fields.clear();
    m_data.clear();
    m_count = 0;
    m_uncounted = 0;
}

int DbfFile::level() const
{
    // The low three bits of the version byte decide the level. A value of 4 means level 7. A value
    // of 3 is level 4 when the version is 0x8B or 0xCB or a language driver is set, and level 3
    // otherwise.
    switch (m_version & 0x07) {
    case 4:
        return 7;
    case 3:
        return (m_version == 0x8B || m_version == 0xCB || m_languageDriver != 0) ? 4 : 3;
    default:
        return 3;
    }
}

void DbfFile::parseHeader(const QByteArray &head, qint64 fileSize)
{
    if (head.size() < 32)
        fail(QStringLiteral("nem érvényes dBase fájl (rövid fejléc)."));
    const char *h = head.constData();
    m_version = quint8(h[0]);
    // Header layout: the record count at byte 4, the header length at 8, the record length at 10
    // and the language driver at 29.
    const quint32 count = le32(h + 4);
    m_headerLength = int(le16(h + 8));
    m_recordLength = int(le16(h + 10));
    m_languageDriver = quint8(h[29]);
    const bool level7 = (m_version & 0x07) == 4;
    // Level 7 descriptors start at byte 68 and take 48 bytes each; the others start at 32 and take
    // 32.
    const int descStart = level7 ? 68 : 32;
    const int descSize = level7 ? 48 : 32;
    if (m_recordLength < 1 || m_headerLength < descStart + 1 || m_headerLength > fileSize)
        fail(QStringLiteral("nem érvényes dBase fájl (hibás fejléc)."));

    m_fields.clear();
    int offset = 1;
    // The loop stops at the terminator byte, at the header length, or at the end of the bytes
    // read.
    for (int p = descStart; p + descSize <= m_headerLength && p < head.size(); p += descSize) {
        if (h[p] == kHeaderEnd)
            break;
        if (p + descSize > head.size())
            fail(QStringLiteral("nem érvényes dBase fájl (csonka mezőleírás)."));
        DbfFileField f;
        const int nameLen = level7 ? 32 : 11;
        int n = 0;
        // The name runs up to the first NUL within its slot. Level 7 slots are 32 bytes and the
        // others 11.
        while (n < nameLen && h[p + n] != '\0')
            ++n;
        f.name = QString::fromLatin1(h + p, n).trimmed();
        f.type = h[p + (level7 ? 32 : 11)];
        f.width = int(uchar(h[p + (level7 ? 33 : 16)]));
        f.decimals = int(uchar(h[p + (level7 ? 34 : 17)]));
        // Offsets count from 1, past the deletion flag. Widths 10 and 8 give offsets 1 and 11.
        f.offset = offset;
        checkField(f);
        offset += f.width;
        m_fields.push_back(f);
    }
    if (m_fields.empty())
        fail(QStringLiteral("nem érvényes dBase fájl (nincs mezője)."));
    // Fields may leave unused bytes at the end of a record, but they must not run past it.
    if (offset > m_recordLength)
        fail(QStringLiteral("nem érvényes dBase fájl (a mezők hosszabbak a rekordnál)."));
    // The count must fit in the file. A 1000-byte file with a 97-byte header and 19-byte records
    // holds (1000 - 97) / 19 = 47 records.
    const qint64 available = (fileSize - m_headerLength) / m_recordLength;
    if (qint64(count) > available)
        fail(QStringLiteral("sérült vagy csonka dBase fájl: a fejléc szerint %1 rekordja van, de csak %2 fér el a fájlban.")
                 .arg(count)
                 .arg(available));
    m_count = int(count);
}

void DbfFile::checkField(const DbfFileField &f) const
{
    // Each kind has the width its readers rely on; a file that says
    // otherwise is damaged, and reading it would run past the record.
    const char t = f.type;
    // Types C, N and F need a width of at least 1 and decimals of at least 0 and add their own
    // limits. D, L, M, I, + and O need exactly their fixed width. Any other type needs only the
    // first check.
    bool ok = f.width >= 1 && f.decimals >= 0;
    switch (t) {
    case 'C':
        ok = ok && f.width <= 255;
        break;
    case 'N':
    case 'F':
        // Decimals must be fewer than the width, so an N field of width 1 must have 0 decimals.
        ok = ok && f.width <= 32 && f.decimals < std::max(f.width, 1);
        break;
    case 'D':
        ok = f.width == 8;
        break;
    case 'L':
        ok = f.width == 1;
        break;
    case 'M':
        ok = f.width == 4 || f.width == 10;
        break;
    case 'I':
    case '+':
        ok = f.width == 4;
        break;
    case 'O':
        ok = f.width == 8;
        break;
    default:
        break;
    }
    if (!ok)
        fail(QStringLiteral("sérült dBase fájl: a(z) „%1” mező („%2” típus) szélessége (%3) nem lehetséges.")
                 .arg(f.name, QString(QLatin1Char(t)))
                 .arg(f.width));
}

void DbfFile::readAll()
{
    if (!m_file.seek(0))
        fail(m_file.errorString());
    const qint64 size = m_file.size();
    // The header length field has 16 bits, so this many bytes covers any header the file can
    // declare.
    QByteArray head = m_file.read(std::min<qint64>(size, 65535 + 32));
    parseHeader(head, size);
    if (!m_file.seek(m_headerLength))
        fail(m_file.errorString());
    // Exactly count records are loaded. Anything past them is only counted below, never kept.
    m_data = m_file.read(qint64(m_count) * m_recordLength);
    if (m_data.size() != qint64(m_count) * m_recordLength)
        fail(QStringLiteral("olvasási hiba."));
    // Records past the count: each begins with its deletion flag, the
    // records end with the end-of-file mark (or the file does).
    m_uncounted = 0;
    // This counts the whole records after the counted ones that start with a valid deletion flag.
    // It stops at the end-of-file mark or any other byte.
    const qint64 rest = size - m_headerLength - qint64(m_count) * m_recordLength;
    if (rest >= m_recordLength) {
        const QByteArray more = m_file.read(rest);
        for (qint64 at = 0; at + m_recordLength <= more.size(); at += m_recordLength) {
            const char flag = more[at];
            if (flag != ' ' && flag != '*')
                break;
            ++m_uncounted;
        }
    }
}

// Rereads the header and records only; the memo file stays as it was opened.
void DbfFile::reload()
{
    if (!isOpen())
        return;
    readAll();
}

// Linear and case-insensitive; returns -1 when no field has the name.
int DbfFile::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const char *DbfFile::record(int index) const
{
    // index must be within 0..count-1. The pointer refers to m_data and is good until m_data next
    // changes.
    return m_data.constData() + qint64(index) * m_recordLength;
}

// All spaces: the flag ' ' marks a live record and every field is blank.
QByteArray DbfFile::blankRecord() const { return QByteArray(m_recordLength, ' '); }

void DbfFile::requireWritable() const
{
    if (!m_writable)
        fail(QStringLiteral("csak olvasható."));
}

void DbfFile::writeHeaderCounts()
{
    // Bytes 1-7 of the header, the date and then the count, are written together in one put.
    char b[7];
    putDate(b);
    putLe32(b + 3, quint32(m_count));
    put(1, b, 7);
}

void DbfFile::put(qint64 pos, const char *data, qint64 size)
{
    // The write goes to an absolute position, so m_file's current position does not matter.
    if (!DiskIo::writeAt(m_file.handle(), pos, data, size, m_path))
        throw DatabaseError(DiskIo::writeError(m_path, errno));
}

void DbfFile::cutAt(qint64 size)
{
    if (::ftruncate(m_file.handle(), off_t(size)) != 0)
        throw DatabaseError(DiskIo::writeError(m_path, errno));
}

void DbfFile::writeRecord(int index, const QByteArray &raw)
{
    requireWritable();
    // index may equal count, which appends. The record must be exactly the record length.
    if (index < 0 || index > m_count || raw.size() != m_recordLength)
        fail(QStringLiteral("hibás rekordírás."));
    const qint64 pos = m_headerLength + qint64(index) * m_recordLength;
    const bool appending = index == m_count;
    QByteArray out = raw;
    // An appended record carries the end-of-file mark after it.
    if (appending)
        out.append(kEof);
    // The file is written before memory, so a failed put leaves m_data and m_count as they were.
    put(pos, out.constData(), out.size());
    if (appending) {
        m_data.append(raw);
        ++m_count;
        m_uncounted = 0;   // the end-of-file mark follows the new record
    } else {
        std::memcpy(m_data.data() + qint64(index) * m_recordLength, raw.constData(), size_t(m_recordLength));
    }
    writeHeaderCounts();
}

void DbfFile::setDeleted(int index, bool deleted)
{
    requireWritable();
    if (index < 0 || index >= m_count)
        fail(QStringLiteral("hibás rekordszám."));
    // The deletion flag is the first byte of the record, '*' when deleted and ' ' otherwise.
    const char flag = deleted ? '*' : ' ';
    const qint64 pos = m_headerLength + qint64(index) * m_recordLength;
    put(pos, &flag, 1);
    m_data[qint64(index) * m_recordLength] = flag;
    writeHeaderCounts();
}

void DbfFile::zap()
{
    requireWritable();
    m_data.clear();
    m_count = 0;
    m_uncounted = 0;
    // The header count is set to 0 before the records are cut off. The end-of-file mark then
    // follows the header directly.
    writeHeaderCounts();
    cutAt(m_headerLength);
    put(m_headerLength, &kEof, 1);
}

// Live records are rewritten back to back from the header on, followed by the end-of-file mark,
// and the file is cut after them. With three records and the middle one deleted, the file ends at
// header + 2 × record length + 1.
void DbfFile::pack()
{
    requireWritable();
    QByteArray kept;
    int n = 0;
    for (int i = 0; i < m_count; ++i) {
        if (isDeleted(i))
            continue;
        kept.append(record(i), m_recordLength);
        ++n;
    }
    kept.append(kEof);
    put(m_headerLength, kept.constData(), kept.size());
    cutAt(m_headerLength + kept.size());
    // The mark is dropped again, so m_data holds records only.
    kept.chop(1);
    m_data = kept;
    m_count = n;
    m_uncounted = 0;
    writeHeaderCounts();
}

// Reports a change when the header count differs from m_count, or when the size matches neither
// the records alone nor the records plus the end-of-file mark. It moves the file position, but
// every other read seeks first.
bool DbfFile::changedOnDisk()
{
    if (!isOpen())
        return false;
    char b[4];
    if (!m_file.seek(4) || m_file.read(b, 4) != 4)
        return true;
    if (le32(b) != quint32(m_count))
        return true;
    const qint64 expected = m_headerLength + qint64(m_count) * m_recordLength;
    const qint64 size = m_file.size();
    return size != expected && size != expected + 1;
}

// ------------------------------------------------------------------ memos

void DbfFile::openMemo()
{
    const bool anyMemo = std::any_of(m_fields.begin(), m_fields.end(),
                                     [](const DbfFileField &f) { return f.type == 'M'; });
    // Only a table with an 'M' field looks for a memo file.
    if (!anyMemo)
        return;
    // The memo file: the table's name with ".dbt", in any case.
    const QFileInfo fi(m_path);
    const QString base = fi.completeBaseName();
    const QDir dir = fi.dir();
    QString found;
    // A file whose base name matches exactly, with any case of "dbt", wins and ends the search.
    // Otherwise the first base name that matches regardless of case is kept. For "Data.dbf",
    // "Data.DBT" is chosen over "DATA.dbt".
    for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo ei(e);
        if (ei.completeBaseName().compare(base, Qt::CaseSensitive) == 0 && ei.suffix().compare(QLatin1String("dbt"), Qt::CaseInsensitive) == 0) {
            found = dir.filePath(e);
            break;
        }
        if (found.isEmpty() && ei.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
            && ei.suffix().compare(QLatin1String("dbt"), Qt::CaseInsensitive) == 0)
            found = dir.filePath(e);
    }
    // m_memoHiba is set when the file is missing or unreadable. memo reports it only for fields
    // that point to a block.
    m_memoHiba.clear();
    if (found.isEmpty()) {
        // Fields that point nowhere still read empty; one that points to a
        // text says the file is missing.
        m_memoHiba = QStringLiteral("hiányzik a memófájl („%1.dbt”)").arg(base);
        return;
    }
    m_memo.setFileName(found);
    if (!m_memo.open(QIODevice::ReadOnly)) {
        m_memoHiba = QStringLiteral("a memófájl („%1”) nem olvasható: %2").arg(QFileInfo(found).fileName(), m_memo.errorString());
        return;
    }
    // Version 0x83 always uses 512-byte blocks. The others take a 16-bit value from offset 20 of
    // the memo header, used only when it is between 64 and 65536.
    m_memoBlockSize = 512;
    if (m_version != 0x83) {   // dBase IV and level 7 keep the block size in the header
        const QByteArray head = m_memo.read(32);
        if (head.size() >= 22) {
            const int bs = int(le16(head.constData() + 20));
            if (bs >= 64 && bs <= 65536)
                m_memoBlockSize = bs;
        }
    }
}

QString DbfFile::memoFileName() const
{
    return m_memo.fileName().isEmpty() ? QString() : QFileInfo(m_memo.fileName()).fileName();
}

QByteArray DbfFile::memo(const char *fieldBytes, int width, QString *hiba)
{
    qint64 block = 0;
    // A 4-byte field holds the block number in binary, low byte first. Wider fields hold it as
    // ASCII digits, and blanks or NULs mean no memo.
    if (width == 4) {
        block = le32(fieldBytes);
    } else {
        const QByteArray t = QByteArray(fieldBytes, width).trimmed();
        if (t.isEmpty() || t.count('\0') == t.size())
            return {};
        bool ok = false;
        block = t.toLongLong(&ok);
        if (!ok) {
            if (hiba)
                *hiba = QStringLiteral("a memómutató („%1”) nem szám").arg(QString::fromLatin1(t.left(20)));
            return {};
        }
    }
    if (block == 0)
        return {};   // no text
    auto rossz = [hiba](const QString &ok) {
        if (hiba)
            *hiba = ok;
        return QByteArray();
    };
    if (!m_memo.isOpen())
        return rossz(m_memoHiba.isEmpty() ? QStringLiteral("hiányzik a memófájl") : m_memoHiba);
    const QString nev = memoFileName();
    if (m_memo.size() == 0)
        return rossz(QStringLiteral("a memófájl („%1”) üres").arg(nev));
    // A block number beyond the memo file points nowhere (and would
    // overflow the position).
    if (block < 0 || block >= (m_memo.size() + m_memoBlockSize - 1) / m_memoBlockSize)
        return rossz(QStringLiteral("a memómutató (%1. blokk) a memófájl („%2”) végén túl mutat").arg(block).arg(nev));
    const qint64 pos = block * m_memoBlockSize;
    if (!m_memo.seek(pos))
        return rossz(QStringLiteral("a memófájl („%1”) nem olvasható").arg(nev));
    const QByteArray head = m_memo.read(8);
    // A dBase IV block starts with FF FF 08 00, then a 32-bit length.
    if (head.size() == 8 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFF && uchar(head[2]) == 0x08
        && uchar(head[3]) == 0x00) {
        // dBase IV: the length counts the 8 bytes of the block header.
        const qint64 length = std::max<qint64>(qint64(le32(head.constData() + 4)) - 8, 0);
        if (length > m_memo.size() - pos - 8)
            return rossz(QStringLiteral("a memó csonka: a memófájl („%1”) rövidebb, mint amit a %2. blokk szövege kíván")
                             .arg(nev)
                             .arg(block));
        QByteArray data = m_memo.read(length);
        if (data.size() != length)
            return rossz(QStringLiteral("a memófájl („%1”) nem olvasható").arg(nev));
        // An end-of-file mark inside the text ends it early.
        const int eof = int(data.indexOf(kEof));
        if (eof >= 0)
            data.truncate(eof);
        return data;
    }
    // Only versions 0x83 and 0x03 may read a block without a header as dBase III text.
    if (m_version != 0x83 && m_version != 0x03)
        return rossz(QStringLiteral("a memófájl („%1”) %2. blokkja sérült (nincs memófejléce)").arg(nev).arg(block));
    // dBase III: text up to the end-of-file mark.
    if (!m_memo.seek(pos))
        return rossz(QStringLiteral("a memófájl („%1”) nem olvasható").arg(nev));
    QByteArray data;
    // Reads 512-byte chunks until the end-of-file mark. The file ending first is an error, and
    // text over 16 MiB without a mark is refused.
    while (true) {
        const QByteArray chunk = m_memo.read(512);
        if (chunk.isEmpty())
            return rossz(QStringLiteral("a memó csonka: a memófájl („%1”) a %2. blokk szövegének vége előtt véget ér")
                             .arg(nev)
                             .arg(block));
        const int eof = int(chunk.indexOf(kEof));
        if (eof >= 0) {
            data.append(chunk.constData(), eof);
            break;
        }
        data.append(chunk);
        if (data.size() > 16 * 1024 * 1024)
            return rossz(QStringLiteral("a memófájl („%1”) %2. blokkjának szövege nem ér véget").arg(nev).arg(block));
    }
    return data;
}
