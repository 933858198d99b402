#pragma once
// A dBase table as a dataset: the work files
// "mktetwork.dbf" and "forg100.dbf" and the legacy import sources. The
// cursor runs over the records in file order, skipping those marked
// deleted; a posted record is in the file at once. Texts are converted from
// and to the table's single-byte code page; a text longer than its field is
// cut to the field's width and characters the code page cannot hold become
// '?'. A number that does not fit its field raises ConvertError.
//
// Buffer forms are DatasetBase's: texts QString (trailing blanks of the
// fixed-width field removed), numbers double or qlonglong, logicals 0/1,
// dates "yyyy-mm-dd"; an empty numeric, date or logical field reads NULL.
//
// Field types read: C, N, F, D, L, M (memo text, read only), and the binary
// I, + and O of level 7 tables (read only). Written: C, N, F, D, L. No index
// file is read or written: the rows come in file order, or, for a table read
// by a tag whose key is one field (IndexName), in that field's order.

#include "codepage.h"
#include "datasetbase.h"
#include "dbffile.h"

#include <QHash>
#include <functional>
#include <list>
#include <optional>

class DbfTable : public DatasetBase {
    Q_OBJECT
public:
    explicit DbfTable(QObject *parent = nullptr);
    ~DbfTable() override;

    // ---- properties (read when the table opens)
    // Folder; empty or relative: resolved against the program's folder
    // (Paths::resolveDbfFolder); '\' counts as a separator.
    QString FilePath;
    // File name, e.g. "mktetwork.dbf". When no file has exactly that name,
    // one whose name differs only in case is taken.
    QString TableName;
    // Level of a table made by createTable(): 3 or 4. Opening reads any
    // dBase III, IV or level 7 header, whatever this says.
    int TableLevel = 4;
    // Code page of the texts ("CP1250", "CP852", ...). Empty: the one the
    // file's language-driver byte names, or CP1250 when it names none.
    // "UTF-8": a text read that is not valid UTF-8 is taken in the language
    // driver's code page (CP1250 when it names none), so no broken text gets
    // further.
    QString CodePage;
    // Tag of the production index to read in. The legacy tables' tags are
    // keyed on one character field named like the tag, so the rows come in
    // ascending byte order of that field, equal keys in file order. The
    // ".mdx" file itself is not needed (nor read). Empty: file order.
    QString IndexName;
    // Exclusive: an advisory lock on the file that no other exclusive
    // opener gets while this table is open.
    bool Exclusive = false;
    // Read only: nothing is ever written (the legacy sources).
    bool ReadOnly = false;
    // Runs at the start of open(), before the file is looked for.
    std::function<void(DbfTable &)> BeforeOpen;

    // The file's full path as FilePath and TableName give it now.
    QString fullPath() const;
    bool exists() const;

    // Writes a new empty table (an existing file of that name is replaced).
    static void create(const QString &fullPath, const QList<DbfFieldSpec> &fields, int tableLevel,
                       const QString &codePage);
    // create() at fullPath() with TableLevel and CodePage (CP1250 when empty).
    void createTable(const QList<DbfFieldSpec> &fields);

    QString displayName() const override;

    // ---- while open
    QString activeCodePage() const;
    const std::vector<DbfFileField> &fileFields() const { return m_file.fields(); }
    int fileLevel() const { return m_file.level(); }   // see DbfFile::level()
    int physicalRecNo() const;   // 1-based place in the file, deleted records counted; 0 when none

    // ---- life and cursor
    void open() override;
    void close() override;
    // 1-based among the records not marked deleted, in file order; while
    // calculated fields are computed, the number of the row computed.
    // Why the current record's memo field cannot be read whole (its file
    // missing, empty or short, its block past the end or damaged), naming
    // the file, the record and the field; empty when it reads (or the field
    // is no memo). Reading itself gives such a field empty.
    QString memoHiba(const QString &fieldName) const;
    // Why the current record's value of a field is damaged, naming the
    // file, the record and the field; empty when it reads (a blank value
    // reads). Damaged: a number with letters, inner blanks or NUL bytes, the
    // asterisks of a number that did not fit, "nan" or "inf", a whole number
    // beyond 64 bits; a date that is no day of the calendar; a flag other
    // than T, F, Y, N, '?' or blank; a binary real that is no finite number;
    // a memo that cannot be read whole (memoHiba). Reading itself gives such
    // a value NULL.
    QString valueError(int fieldIndex) const;
    // Why the file's header cannot be trusted for its records: it counts
    // fewer than the file holds. Empty for a sound header.
    QString countError() const;
    int recNo() const override;

    // ---- editing
    void post() override;
    void refresh() override;
    void zap();                // empties the file in place
    void pack();               // drops the records marked deleted

    // Scans the records in file order; a miss leaves the cursor where it was.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options) override;

protected:
    QString cutText(const QString &text, int width) const override;
    QVariant checkStored(int i, const QVariant &stored) const override;

private:
    QString resolvedPath(bool *found) const;
    void bindFields();
    void rebuildView();
    void decodeRecord(int physical, Row &row);
    QVariant decodeField(int defIndex, const char *rec) const;
    QByteArray encodeRecord();
    void encodeField(int defIndex, const QVariant &v, char *dst) const;
    QString numberText(int defIndex, const QVariant &v, bool *fits) const;
    void loadCurrent() override;
    int viewSize() const override { return int(m_view.size()); }
    void requireWritable() const;
    qint64 viewRowKey(int row) const override;
    void readViewRow(int row, Row &out) override;
    // Marks the record deleted.
    void deleteViewRow(int index) override;
    void newRow() override;
    void requireEditable() const override { requireWritable(); }
    void closeFile();
    // Runs reread (which re-reads the file); a changed field layout closes
    // the table and fails.
    void checkLayoutAfter(const std::function<void()> &reread);

    DbfFile m_file;
    std::optional<::CodePage> m_cp;
    std::optional<::CodePage> m_fallback;   // UTF-8 tables: for bytes that are no UTF-8
    QString decodeText(const char *p, int n) const;
    QString fileName() const;
    int m_indexField = -1;      // file field of IndexName, -1 for file order
    std::vector<int> m_bind;    // per field definition: the file field, -1 for calculated
    int m_autoDeclared = 0;     // fields declared from the file at open (last in m_defs)

    std::vector<int> m_view;    // physical indexes of the records not marked deleted
    int m_calcRow = -1;         // view index whose calculated fields are being computed
    QByteArray m_curRaw;        // the current record as read

};
