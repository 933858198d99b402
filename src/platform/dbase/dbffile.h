#pragma once
// The dBase file format: header, field descriptors and fixed-width records.
// Writes dBase III / IV tables without memo (version byte 0x03, the code
// page's language-driver byte, no production index); reads dBase III, IV
// and level 7 headers, and the texts of memo fields from the ".dbt" file
// (read only). Index files are neither read nor written. The records are
// kept in memory while the file is open; every change is written to the
// file at once and flushed.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <vector>

enum class DbfType {
    Character,   // 'C', width in bytes (= characters of a single-byte code page)
    Numeric,     // 'N', width and decimals
    Float,       // 'F', width and decimals
    Date,        // 'D', YYYYMMDD
    Logical,     // 'L'
    LargeInt,    // a 64-bit whole number, stored as 'N' width 20, 0 decimals
};

// One field of a table to create.
struct DbfFieldSpec {
    QString name;          // 1 to 10 ASCII letters, digits or '_'
    DbfType type = DbfType::Character;
    int width = 0;         // C: 1-254; N, F: 1-20; D, L, LargeInt: fixed
    int decimals = 0;      // N, F: 0-15, at most width - 2 when not 0

    static DbfFieldSpec character(const QString &name, int width);
    static DbfFieldSpec numeric(const QString &name, int width, int decimals);
    static DbfFieldSpec floating(const QString &name, int width, int decimals);
    static DbfFieldSpec date(const QString &name);
    static DbfFieldSpec logical(const QString &name);
    static DbfFieldSpec largeInt(const QString &name);
};

// One field as the file describes it.
struct DbfFileField {
    QString name;
    char type = 'C';       // as stored: 'C', 'N', 'F', 'D', 'L', 'M', 'I', ...
    int offset = 0;        // in the record, the deletion flag being byte 0
    int width = 0;         // bytes
    int decimals = 0;
};

class DbfFile {
public:
    DbfFile();
    ~DbfFile();
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    // Writes a new empty table (an existing file is replaced). Throws
    // DatabaseError for an invalid layout or a file that cannot be written.
    static void create(const QString &path, const QList<DbfFieldSpec> &fields, int tableLevel,
                       quint8 languageDriver);

    // Opens an existing table. Not writable when asked so or when the file
    // cannot be written; exclusive: an advisory lock that another exclusive
    // opener (any process) cannot get at the same time. Throws DatabaseError.
    void open(const QString &path, bool wantWrite, bool exclusive);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    bool writable() const { return m_writable; }
    QString path() const { return m_path; }

    quint8 version() const { return m_version; }
    // 7 for level 7 headers; 4 for dBase IV memo headers or a set
    // language-driver byte (III and IV tables cannot be told apart
    // otherwise, so a level-3 table written with a code page reports 4); 3.
    int level() const;
    quint8 languageDriver() const { return m_languageDriver; }
    const std::vector<DbfFileField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;   // case-insensitive; -1 when missing
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    int recordCount() const { return m_count; }  // deleted records included
    // Whole records that follow the ones the header counts, before the
    // end-of-file mark or the file's end: a header that counts too few
    // (damaged, or a write cut short) hides them. 0 for a sound file.
    int uncountedRecords() const { return m_uncounted; }
    const char *record(int index) const;         // recordLength() bytes
    bool isDeleted(int index) const { return record(index)[0] == '*'; }
    QByteArray blankRecord() const;

    // Re-reads the header and the records from the file.
    void reload();
    // True when the file's record count or size is not what this object
    // last read or wrote (another writer appended, zapped or packed).
    bool changedOnDisk();

    // Memo text of a memo field's bytes in a record (read only): dBase III
    // and IV / level 7 ".dbt" files. Empty when the field points nowhere.
    // A field that points to a text which cannot be read whole (no memo
    // file, an empty or short one, a block past its end, a damaged block)
    // gives an empty text and, in *hiba, why in Hungarian; a text is never
    // dropped or cut silently.
    QByteArray memo(const char *fieldBytes, int width, QString *hiba = nullptr);
    // The index of a record from its bytes (record()).
    int recordIndexOf(const char *rec) const
    {
        return m_recordLength > 0 ? int((rec - m_data.constData()) / m_recordLength) : 0;
    }
    // The memo file's name, empty when there is none.
    QString memoFileName() const;
    // Writes one record; index == recordCount() appends it.
    void writeRecord(int index, const QByteArray &raw);
    void setDeleted(int index, bool deleted);
    // Empties the table in place: no records, file cut after the header.
    void zap();
    // Drops the records marked deleted.
    void pack();

private:
    void readAll();
    void parseHeader(const QByteArray &head, qint64 fileSize);
    void checkField(const DbfFileField &f) const;
    void writeHeaderCounts();
    // Writes at a position of the file / cuts the file; a fault raises
    // DatabaseError naming the file and the reason.
    void put(qint64 pos, const char *data, qint64 size);
    void cutAt(qint64 size);
    void requireWritable() const;
    [[noreturn]] void fail(const QString &what) const;

    void openMemo();

    QFile m_file;
    QFile m_memo;
    QString m_memoHiba;   // why the memo file could not be opened
    int m_memoBlockSize = 512;
    QString m_path;
    bool m_writable = false;
    bool m_locked = false;
    quint8 m_version = 0;
    quint8 m_languageDriver = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_count = 0;
    int m_uncounted = 0;
    std::vector<DbfFileField> m_fields;
    QByteArray m_data;   // m_count records
};
