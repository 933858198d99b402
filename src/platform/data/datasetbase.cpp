/*
 * Holds the value conversions and cursor logic that every dataset shares, with the view itself
 * supplied by a subclass through viewSize, viewRowKey, readViewRow, loadCurrent, deleteViewRow and
 * newRow. A Field is only a dataset pointer plus a field index: it reads through rawValue and
 * writes through setRawValue, which act on whatever row m_active points to. That is usually the
 * edit buffer m_buf, or a row being calculated or filtered. Stored dates are read leniently (ISO
 * text, other date text, day counts) and written back as ISO text. The m_disabled counter silences
 * the signals until the last enableControls, which sends them all at once.
 */
#include "datasetbase.h"

#include "errors.h"
#include "formats.h"

#include <QRegularExpression>
#include <algorithm>
#include <QScopeGuard>
#include <cmath>

// Trims and upper-cases first, so " y " and "t" count as true; any other text, the empty one
// included, is false.
bool textIsTrue(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1")
           || t == QLatin1String("IGEN");
}

namespace {
// Two digits at p, or -1.
template <class C> int twoDigits(const C *p)
{
    // The subtraction is unsigned, so a character below '0' wraps to a large value and one "> 9"
    // test rejects both sides. For example '7','3' gives 73, while ' ','5' gives -1.
    const unsigned a = unsigned(p[0]) - '0', b = unsigned(p[1]) - '0';
    return a > 9 || b > 9 ? -1 : int(a * 10 + b);
}

// The day a text begins with as "yyyy-mm-dd"; invalid when it does not
// (Qt knows no year 0, so the years are 0001-9999).
template <class C> QDate isoDay(const C *p, qsizetype n)
{
    // Checking n >= 10 first keeps every index read below (0 to 9) inside the text. A month of 13
    // or a day the month lacks fails QDate::isValid, and the text is then no date.
    if (n < 10 || p[4] != C('-') || p[7] != C('-'))
        return {};
    // The year is built from two two-digit pairs; "0000" gives year 0, which QDate rejects.
    const int y1 = twoDigits(p), y2 = twoDigits(p + 2), m = twoDigits(p + 5), day = twoDigits(p + 8);
    if (y1 < 0 || y2 < 0 || m < 0 || day < 0 || !QDate::isValid(y1 * 100 + y2, m, day))
        return {};
    return QDate(y1 * 100 + y2, m, day);
}

// "yyyy-mm-dd", optionally followed by " hh:mm" or "Thh:mm" and ":ss";
// anything after that is ignored. Read by hand: a list reads one per row.
bool isoParts(const QString &s, QDate *d, QTime *t)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.utf16());
    const QDate date = isoDay(p, s.size());
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    // A time is read only when the text is long enough and the separators sit in place. A
    // malformed or impossible time (hour 25) keeps midnight, and the day is still returned as
    // read.
    if (s.size() >= 16 && (p[10] == u' ' || p[10] == u'T') && p[13] == u':') {
        const int hh = twoDigits(p + 11), mm = twoDigits(p + 14);
        if (hh >= 0 && mm >= 0) {
            int ss = 0;
            if (s.size() >= 19 && p[16] == u':') {
                const int v = twoDigits(p + 17);
                // Malformed seconds count as 0 rather than rejecting the time.
                ss = v >= 0 ? v : 0;
            }
            const QTime read(hh, mm, ss);
            if (read.isValid())
                time = read;
        }
    }
    *d = date;
    *t = time;
    return true;
}
}

bool DatasetBase::usualDateText(const char *text, qsizetype bytes)
{
    // A null pointer is no date; otherwise only the leading "yyyy-mm-dd" has to be valid.
    return text && isoDay(text, bytes).isValid();
}

QString DatasetBase::storedDateText(const QVariant &v)
{
    QDate d;
    QTime t;
    // Any readable date returns its day in the application's format, dropping the time. Unreadable
    // but non-blank text comes back unchanged; a null or blank value gives the unset date's text.
    if (storedDateParts(v, &d, &t))
        return Formats::dateToStr(d);
    if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
        return v.toString();
    return Formats::dateToStr(Formats::unsetDate());
}

// A stored date or date-time: ISO text, "yyyy.mm.dd" text, or a day count
// from 1899.12.30. Civil dates throughout: nothing here goes through the
// local time zone.
bool DatasetBase::storedDateParts(const QVariant &v, QDate *date, QTime *time)
{
    // Null input returns false and leaves both outputs untouched.
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *date = dt.date();
        *time = dt.time();
        return dt.isValid();
    }
    case QMetaType::QDate:
        *date = v.toDate();
        *time = QTime(0, 0);
        return true;
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        // Example: 1.5 becomes whole = 1 and ms = 43200000, so the day after the unset date at
        // 12:00. Likewise -0.25 floors to -1 with ms 64800000, so the day before at 18:00.
        const double d = v.toDouble();
        // Days from 1899.12.30; beyond the years 0001-9999 it is no date.
        if (!std::isfinite(d) || d < -693593.0 || d > 2958466.0)
            return false;
        const double days = std::floor(d);
        qint64 ms = std::llround((d - days) * 86400000.0);
        qint64 whole = qint64(days);
        // Rounding a fraction just under 1 can reach a full day of milliseconds. It is carried
        // into the next day so fromMSecsSinceStartOfDay gets a value inside the day.
        if (ms >= 86400000) {
            ms -= 86400000;
            ++whole;
        }
        *date = Formats::unsetDate().addDays(whole);
        *time = QTime::fromMSecsSinceStartOfDay(int(ms));
        return true;
    }
    default:
        break;
    }
    // Text is tried untrimmed first, which is the usual case and needs no copy. It is then tried
    // trimmed, and last through Formats::tryStrToDate on the first space-separated word, at
    // midnight.
    const QString raw = v.toString();
    if (isoParts(raw, date, time))
        return true;
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return false;
    if (isoParts(s, date, time))
        return true;
    QDate d;
    if (Formats::tryStrToDate(s.section(QLatin1Char(' '), 0, 0), &d)) {
        *date = d;
        *time = QTime(0, 0);
        return true;
    }
    return false;
}

QDateTime DatasetBase::storedDateTime(const QVariant &v, bool *ok)
{
    // A stored QDateTime comes back as it is and never goes through storedDateParts.
    if (v.typeId() == QMetaType::QDateTime) {
        *ok = true;
        return v.toDateTime();
    }
    QDate d;
    QTime t;
    *ok = storedDateParts(v, &d, &t);
    if (!*ok)
        return {};
    return QDateTime(d, t);
}

QString DatasetBase::isoDate(const QDate &d)
{
    const int y = d.year();
    // Only years 1 to 9999 of a valid date take the four-digit path; anything else falls back to
    // Qt's own formatting.
    if (!d.isValid() || y < 1 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return Formats::fourDigitDate(d, QLatin1Char('-'));
}

// ===================================================================== Field

QString Field::fieldName() const { return m_ds->m_defs[size_t(m_index)].name; }
// Every accessor looks up the dataset's current field definitions and active row at the moment of
// the call, so a Field follows the cursor rather than holding a value.
FieldKind Field::kind() const { return m_ds->m_defs[size_t(m_index)].kind; }
int Field::width() const { return m_ds->m_defs[size_t(m_index)].width; }
bool Field::isCalculated() const { return m_ds->m_defs[size_t(m_index)].calculated; }
void Field::setDisplayFormat(const QString &mask) { m_ds->m_defs[size_t(m_index)].displayFormat = mask; }
QString Field::displayFormat() const { return m_ds->m_defs[size_t(m_index)].displayFormat; }

bool Field::isNull() const
{
    const QVariant v = m_ds->rawValue(m_index);
    return !v.isValid() || v.isNull();
}

QVariant Field::value() const { return m_ds->rawValue(m_index); }

QString Field::asString() const { return m_ds->textOf(m_index, m_ds->rawValue(m_index), false); }
QString Field::displayText() const { return m_ds->textOf(m_index, m_ds->rawValue(m_index), true); }

// The checks run in this order: null gives 0; text kinds are parsed, with blank giving 0; booleans
// give 0 or 1; date kinds give the day count from the unset date. A string in a numeric field is
// parsed as a float and rounded, or throws ConvertError; a double is rounded half away from zero,
// so 2.5 gives 3.
qint64 Field::asInteger() const
{
    const QVariant v = m_ds->rawValue(m_index);
    if (!v.isValid() || v.isNull())
        return 0;
    const FieldKind k = kind();
    if (isTextKind(k)) {
        const QString t = v.toString();
        return t.trimmed().isEmpty() ? 0 : Formats::strToInt(t);
    }
    if (k == FieldKind::Boolean)
        return v.toLongLong() != 0 ? 1 : 0;
    if (isDateKind(k))
        return Formats::unsetDate().daysTo(asDate());
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!Formats::tryStrToFloat(v.toString(), &d))
            throw ConvertError(QStringLiteral("„%1” nem érvényes egész szám.").arg(v.toString()));
        return std::llround(d);
    }
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = m_ds->rawValue(m_index);
    if (!v.isValid() || v.isNull())
        return 0.0;
    const FieldKind k = kind();
    // A date kind becomes a day count here only when its kind is text or its value is a string.
    // Blank text is 0.
    if (isTextKind(k) || v.typeId() == QMetaType::QString) {
        if (isDateKind(k))
            return double(Formats::unsetDate().daysTo(asDate()));
        const QString t = v.toString();
        return t.trimmed().isEmpty() ? 0.0 : Formats::strToFloat(t);
    }
    return v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = m_ds->rawValue(m_index);
    QDate d;
    QTime t;
    // Unreadable non-blank text throws; a null or blank value gives the unset date instead of
    // failing.
    if (DatasetBase::storedDateParts(v, &d, &t))
        return d;
    if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
        throw ConvertError(QStringLiteral("„%1” nem érvényes dátum.").arg(v.toString()));
    return Formats::unsetDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = m_ds->rawValue(m_index);
    bool ok = false;
    const QDateTime dt = DatasetBase::storedDateTime(v, &ok);
    if (ok)
        return dt;
    if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
        throw ConvertError(QStringLiteral("„%1” nem érvényes dátum.").arg(v.toString()));
    return QDateTime(Formats::unsetDate(), QTime(0, 0));
}

bool Field::asBoolean() const
{
    const QVariant v = m_ds->rawValue(m_index);
    if (!v.isValid() || v.isNull())
        return false;
    // Strings go through textIsTrue; any other value is true when it is numerically non-zero.
    if (v.typeId() == QMetaType::QString)
        return textIsTrue(v.toString());
    return v.toDouble() != 0.0;
}

QString Field::editText() const
{
    const FieldKind k = kind();
    // Dates are edited in their display form, and every other kind in its stored text.
    if (isDateKind(k))
        return displayText();
    return asString();
}

void Field::setAsString(const QString &text)
{
    const FieldKind k = kind();
    // Text kinds store the text unchanged, even when blank; for every other kind blank text clears
    // the field to null.
    if (isTextKind(k)) {
        m_ds->setRawValue(m_index, text);
        return;
    }
    if (text.trimmed().isEmpty()) {
        m_ds->setRawValue(m_index, QVariant());
        return;
    }
    switch (k) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        m_ds->setRawValue(m_index, qlonglong(Formats::strToInt(text)));
        break;
    case FieldKind::Float:
    case FieldKind::Currency:
        m_ds->setRawValue(m_index, Formats::strToFloat(text));
        break;
    case FieldKind::Boolean:
        m_ds->setRawValue(m_index, textIsTrue(text));
        break;
    case FieldKind::Date:
    case FieldKind::DateTime:
        // Only the part before the first space is parsed, so a DateTime field set from text keeps
        // no time of day.
        m_ds->setRawValue(m_index, Formats::strToDate(text.section(QLatin1Char(' '), 0, 0)));
        break;
    default:
        m_ds->setRawValue(m_index, text);
    }
}

void Field::setAsInteger(qint64 v)
{
    // In text kinds the number is stored as its text, so the column keeps text values.
    if (isTextKind(kind()))
        m_ds->setRawValue(m_index, QString::number(v));
    else
        m_ds->setRawValue(m_index, qlonglong(v));
}

void Field::setAsFloat(double v)
{
    if (isTextKind(kind()))
        m_ds->setRawValue(m_index, Formats::floatToStr(v));
    else
        m_ds->setRawValue(m_index, v);
}

void Field::setAsDate(const QDate &d)
{
    if (isTextKind(kind())) {
        m_ds->setRawValue(m_index, Formats::dateToStr(d));
        return;
    }
    // The unset date is stored as null, not as a day.
    m_ds->setRawValue(m_index, Formats::isUnset(d) ? QVariant() : QVariant(d));
}

void Field::setAsDateTime(const QDateTime &dt)
{
    if (isTextKind(kind())) {
        m_ds->setRawValue(m_index, Formats::dateTimeToStr(dt));
        return;
    }
    m_ds->setRawValue(m_index, Formats::isUnset(dt.date()) ? QVariant() : QVariant(dt));
}

void Field::setAsBoolean(bool v)
{
    // These literals are the ones textOf produces and textIsTrue accepts, so a text boolean reads
    // back the same.
    if (isTextKind(kind()))
        m_ds->setRawValue(m_index, v ? QStringLiteral("True") : QStringLiteral("False"));
    else
        m_ds->setRawValue(m_index, v);
}

void Field::setValue(const QVariant &v)
{
    // Strings bound for non-text kinds are parsed via setAsString, and dates go via setAsDate so
    // the unset date becomes null. Everything else is passed on for storageValue to convert.
    if (!v.isValid() || v.isNull())
        m_ds->setRawValue(m_index, QVariant());
    else if (v.typeId() == QMetaType::QString && !isTextKind(kind()))
        setAsString(v.toString());
    else if (v.typeId() == QMetaType::QDate)
        setAsDate(v.toDate());
    else
        m_ds->setRawValue(m_index, v);
}

void Field::clear() { m_ds->setRawValue(m_index, QVariant()); }


// =============================================================== DatasetBase

DatasetBase::DatasetBase(QObject *parent) : QObject(parent) {}

DatasetBase::~DatasetBase() = default;

Field DatasetBase::addField(const QString &name, FieldKind kind, int width)
{
    // Fields can be added only while the dataset is closed. A name already present
    // (case-insensitive) returns that field and keeps its kind and width.
    if (active())
        throw DatabaseError(QStringLiteral("Nyitott adathalmazhoz nem adható mező: %1").arg(name));
    // Looked up without fieldIndex(): its table of names, made for every
    // field added, would be dropped again at once.
    for (size_t d = 0; d < m_defs.size(); ++d)
        if (m_defs[d].name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(this, int(d));
    FieldDef def;
    def.name = name;
    def.kind = kind;
    def.width = width;
    m_defs.push_back(def);
    fieldListChanged();
    return Field(this, int(m_defs.size()) - 1);
}

Field DatasetBase::addCalcField(const QString &name, FieldKind kind, int width)
{
    // When the name already exists, it is the existing field that gets marked calculated.
    Field f = addField(name, kind, width);
    m_defs[size_t(f.index())].calculated = true;
    return f;
}

int DatasetBase::fieldIndex(const QString &name) const
{
    // The names are kept in an open-addressed table of 512 slots, filled to at most 256, so a
    // probe always ends at a free slot. Misses are kept too, as -1. Keys compare exactly, so "Kod"
    // and "KOD" take two slots with the same index.
    constexpr size_t kSlots = 512;   // a power of two; at most half of it used
    const qsizetype n = name.size();
    const char16_t *c = reinterpret_cast<const char16_t *>(name.constData());
    size_t h = size_t(n) * 0x9E3779B1u;
    if (n > 0)
        h ^= (size_t(c[0]) << 16) ^ (size_t(c[n - 1]) << 5) ^ size_t(c[n / 2]) * 0x85EBCA6Bu;
    if (m_fieldIndexCache.empty())
        m_fieldIndexCache.resize(kSlots);
    size_t i = (h ^ (h >> 13)) & (kSlots - 1);
    // Linear probing: each occupied slot with another name sends the search to the next one,
    // wrapping at the end.
    for (; !m_fieldIndexCache[i].name.isNull(); i = (i + 1) & (kSlots - 1))
        if (m_fieldIndexCache[i].name == name)
            return m_fieldIndexCache[i].index;
    int found = -1;
    // On a cache miss the lookup is a case-insensitive scan in field order, so the first matching
    // definition wins.
    for (size_t d = 0; d < m_defs.size(); ++d)
        if (m_defs[d].name.compare(name, Qt::CaseInsensitive) == 0) {
            found = int(d);
            break;
        }
    // A null name cannot be kept (it marks a free slot); a full table stops
    // keeping names.
    if (!name.isNull() && m_fieldIndexCached < int(kSlots / 2)) {
        m_fieldIndexCache[i] = NameSlot{name, found};
        ++m_fieldIndexCached;
    }
    return found;
}

Field DatasetBase::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    // fieldByName throws for an unknown name, whereas findField returns an empty Field.
    if (i < 0)
        throw DatabaseError(QStringLiteral("A(z) „%1” mező nem található (%2).").arg(name, displayName()));
    return Field(this, i);
}

Field DatasetBase::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

QString DatasetBase::cutToBytes(const QString &text, int maxBytes)
{
    // A UTF-16 unit is at most three bytes of UTF-8: a short text fits
    // without converting it.
    if (maxBytes <= 0 || text.size() * 3 <= maxBytes)
        return text;
    QByteArray u = text.toUtf8();
    if (maxBytes <= 0 || u.size() <= maxBytes)
        return text;
    int cut = maxBytes;
    // The cut moves back past continuation bytes (10xxxxxx), so it never splits a character.
    while (cut > 0 && (static_cast<unsigned char>(u.at(cut)) & 0xC0) == 0x80)
        --cut;
    u.truncate(cut);
    return QString::fromUtf8(u);
}

void DatasetBase::requireActive() const
{
    if (!active())
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla nincs megnyitva.").arg(displayName()));
}

void DatasetBase::checkBrowseMode()
{
    // A pending edit or insert is posted before the cursor moves. If the post throws, the move is
    // never made.
    if (editing())
        post();
}

void DatasetBase::runCalc(Row &row)
{
    if (!m_onCalc)
        return;
    // Restore puts the state and m_active back even when the handler throws. Meanwhile setRawValue
    // writes into `row` without the edit-mode check.
    Restore<State> keepState(m_state);
    Restore<Row *> keepActive(m_active);
    m_state = CalcFields;
    m_active = &row;
    m_onCalc(*this);
}

void DatasetBase::emitRecord()
{
    if (m_disabled == 0)
        emit recordChanged();
    // The list is iterated as a copy, so a detail that attaches or detaches during masterChanged
    // cannot disturb the loop. Details follow even while the controls are disabled.
    const auto details = m_details;
    for (DatasetBase *d : details)
        d->masterChanged();
}

void DatasetBase::tellQuietly() noexcept
{
    // On the way out of a failure: the controls learn the state; a detail
    // that cannot follow stays as it is (it would only fail the same way).
    if (m_disabled != 0)
        return;
    // The function is noexcept, so anything a handler throws here is swallowed rather than ending
    // the program.
    try {
        emit stateChanged();
        emit layoutChanged();
        emit recordChanged();
    } catch (...) {
    }
}

void DatasetBase::emitLayout()
{
    if (m_disabled == 0)
        emit layoutChanged();
}

void DatasetBase::emitState()
{
    if (m_disabled == 0)
        emit stateChanged();
}

void DatasetBase::notifyDetails(int changedField)
{
    const auto details = m_details;
    // Only details linked on the changed field's name (case-insensitive) are told to follow.
    for (DatasetBase *d : details)
        if (d->m_masterField.compare(m_defs[size_t(changedField)].name, Qt::CaseInsensitive) == 0)
            d->masterChanged();
}

void DatasetBase::disableControls() { ++m_disabled; }

void DatasetBase::enableControls()
{
    // Extra enable calls are ignored. The last matching one sends layout, state and record
    // together, since those changes went unreported while disabled.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        emit layoutChanged();
        emit stateChanged();
        emit recordChanged();
    }
}

namespace {
// How long the grid paints without asking a database that was held.
constexpr qint64 kBusyPauseMs = 2000;
}

QVariant DatasetBase::gridValue(int row, int fieldIndex)
{
    if (!active() || fieldIndex < 0 || size_t(fieldIndex) >= m_defs.size())
        return {};
    // The current row is served from the buffer, so edits not yet posted show in the grid.
    if (row == m_cur)
        return m_buf[size_t(fieldIndex)];
    if (row < 0 || row >= viewSize())
        return {};
    const qint64 key = viewRowKey(row);
    // This one-row shortcut skips the hash lookup when a grid paints several columns of the same
    // row in turn.
    if (m_lastRow && m_lastKey == key)
        return (*m_lastRow)[size_t(fieldIndex)];
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        // While another program holds the database, one row that waited for
        // it in vain is enough: the other rows paint empty at once instead
        // of each waiting its turn, and nothing empty is kept, so the rows
        // come back once the database is free.
        if (m_busySince.isValid() && !m_busySince.hasExpired(kBusyPauseMs))
            return {};
        Row r;
        try {
            readViewRow(row, r);
            m_busySince.invalidate();
        } catch (const DatabaseError &e) {
            if (e.busy()) {
                m_busySince.start();
                return {};
            }
            // A row that fails for any reason other than busy is cached as empty, so it is not
            // read again on every paint. A busy row is never cached.
            r.assign(m_defs.size(), QVariant());
        } catch (...) {
            r.assign(m_defs.size(), QVariant());   // a row that cannot be read or computed paints empty
        }
        // Inserting or removing may move QHash values, so the pointer to the last row is dropped
        // before the cache changes.
        m_lastRow = nullptr;
        // At most 512 rows are kept, evicted in the order they were read, not by last use.
        if (m_cache.size() >= 512) {
            m_cache.remove(m_cacheOrder.front());
            m_cacheOrder.pop_front();
        }
        m_cacheOrder.push_back(key);
        it = m_cache.emplace(key, std::move(r));
    }
    m_lastKey = key;
    m_lastRow = &it.value();   // good until the cache changes
    return it.value()[size_t(fieldIndex)];
}

void DatasetBase::invalidateCache()
{
    m_busySince.invalidate();   // rows read anew may ask the database again
    m_lastRow = nullptr;
    m_cache.clear();
    m_cacheOrder.clear();
}

QString DatasetBase::gridText(int row, int fieldIndex)
{
    return textOf(fieldIndex, gridValue(row, fieldIndex), true);
}

QVariant DatasetBase::rawValue(int i) const
{
    // An index outside the active row reads as an invalid QVariant rather than throwing.
    if (i < 0 || size_t(i) >= m_active->size())
        return QVariant();
    return (*m_active)[size_t(i)];
}

QVariant DatasetBase::storageValue(int i, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const FieldDef &def = m_defs[size_t(i)];
    // Each kind gets the form it is stored in. Strings are cut to their width by cutText, and
    // integers from doubles are rounded (2.5 gives 3). Booleans become 1 or 0, dates become
    // "yyyy-MM-dd", date-times become "yyyy-MM-dd HH:mm:ss", and the unset date becomes null.
    switch (def.kind) {
    case FieldKind::String:
        return def.width > 0 ? cutText(v.toString(), def.width) : v.toString();
    case FieldKind::Memo:
        return v.toString();
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        if (v.typeId() == QMetaType::Double)
            return qlonglong(std::llround(v.toDouble()));
        return qlonglong(v.toLongLong());
    case FieldKind::Float:
    case FieldKind::Currency:
        return v.toDouble();
    case FieldKind::Boolean:
        return qlonglong(v.toBool() ? 1 : 0);
    case FieldKind::Date: {
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (Formats::isUnset(d))
            return QVariant();
        return isoDate(d);
    }
    case FieldKind::DateTime: {
        // A date alone is that day at 00:00, whatever the local clock did then.
        if (v.typeId() == QMetaType::QDate) {
            const QDate d = v.toDate();
            if (Formats::isUnset(d))
                return QVariant();
            return isoDate(d) + QLatin1String(" 00:00:00");
        }
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid() || Formats::isUnset(dt.date()))
            return QVariant();
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
    return v;
}

void DatasetBase::setRawValue(int i, const QVariant &v)
{
    if (i < 0 || size_t(i) >= m_defs.size())
        return;
    // While fields are being calculated or filtered, writes go into the row under computation and
    // need no edit mode.
    if (m_state == CalcFields || m_state == Filter) {
        (*m_active)[size_t(i)] = checkStored(i, storageValue(i, v));
        return;
    }
    requireActive();
    // Outside edit or insert, only calculated fields may be written.
    if (!editing() && !m_defs[size_t(i)].calculated)
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla adatai nincsenek szerkesztés vagy beszúrás módban.").arg(displayName()));
    m_buf[size_t(i)] = checkStored(i, storageValue(i, v));
    // The calculated fields follow the row being edited at once, as a line
    // value follows its quantity while the row is still open.
    if (m_onCalc && !m_defs[size_t(i)].calculated && m_active == &m_buf) {
        try {
            runCalc(m_buf);
        } catch (...) {
            // shown again when the row is read or posted
        }
    }
    if (m_disabled == 0)
        emit fieldChanged(i);
    notifyDetails(i);
}

// `display` selects the form shown to the user over the stored text. For example, a null boolean
// displays empty but reads as "False", and a currency without a format displays with two decimals.
QString DatasetBase::textOf(int i, const QVariant &v, bool display) const
{
    if (i < 0 || size_t(i) >= m_defs.size())
        return {};
    const FieldDef &def = m_defs[size_t(i)];
    const bool null = !v.isValid() || v.isNull();
    switch (def.kind) {
    case FieldKind::String:
    case FieldKind::Memo:
        return null ? QString() : v.toString();
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        if (null)
            return {};
        if (display && !def.displayFormat.isEmpty())
            return Formats::formatFloat(def.displayFormat, v.toDouble());
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        return QString::number(v.typeId() == QMetaType::Double ? std::llround(v.toDouble()) : v.toLongLong());
    case FieldKind::Float:
    case FieldKind::Currency: {
        if (null)
            return {};
        double d = v.toDouble();
        if (v.typeId() == QMetaType::QString && !Formats::tryStrToFloat(v.toString(), &d))
            return v.toString();
        if (display && !def.displayFormat.isEmpty())
            return Formats::formatFloat(def.displayFormat, d);
        if (display && def.kind == FieldKind::Currency)
            return Formats::formatFloat(QStringLiteral("0.00"), d);
        return Formats::floatToStr(d);
    }
    case FieldKind::Boolean:
        if (null)
            return display ? QString() : QStringLiteral("False");
        return v.toDouble() != 0.0 || v.toString() == QLatin1String("True") ? QStringLiteral("True")
                                                                            : QStringLiteral("False");
    case FieldKind::Date:
    case FieldKind::DateTime: {
        if (def.kind == FieldKind::Date && !display)
            return storedDateText(v);
        QDate d;
        QTime t;
        if (!storedDateParts(v, &d, &t)) {
            if (!null && !v.toString().trimmed().isEmpty())
                return v.toString();
            return display ? QString() : Formats::dateToStr(Formats::unsetDate());
        }
        if (display && Formats::isUnset(d))
            return {};
        return def.kind == FieldKind::Date ? Formats::dateToStr(d) : Formats::dateTimeToStr(d, t);
    }
    }
    return {};
}

// ------------------------------------------------------------------ cursor

void DatasetBase::moveTo(int index)
{
    // Only the index changes here; the callers set the bof and eof flags after the move.
    m_cur = index;
    loadCurrent();
    emitRecord();
}

bool DatasetBase::postPending()
{
    requireActive();
    if (!editing())
        return false;
    // The signal lets controls push text they still hold into the buffer. The result tells whether
    // the dataset is still editing afterwards, since a handler may have posted it already.
    emit updateRecord();
    return editing();
}

void DatasetBase::showFirstRow()
{
    // Unlike first(), this posts nothing and emits no signal.
    m_cur = viewSize() == 0 ? -1 : 0;
    m_bof = true;
    m_eof = viewSize() == 0;
    loadCurrent();
}

void DatasetBase::first()
{
    requireActive();
    checkBrowseMode();
    const int n = viewSize();
    moveTo(n == 0 ? -1 : 0);
    m_bof = true;
    m_eof = n == 0;
}

void DatasetBase::last()
{
    requireActive();
    checkBrowseMode();
    const int n = viewSize();
    moveTo(n - 1);
    m_eof = true;
    m_bof = n == 0;
}

void DatasetBase::next()
{
    requireActive();
    checkBrowseMode();
    const int n = viewSize();
    // At the last row the cursor stays and only eof is set; an empty view also sets bof.
    if (m_cur + 1 < n) {
        moveTo(m_cur + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
        if (n == 0)
            m_bof = true;
    }
}

void DatasetBase::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
        if (viewSize() == 0)
            m_eof = true;
    }
}

void DatasetBase::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    const int n = viewSize();
    if (n == 0)
        return;
    // recNo counts from 1 and is clamped: in 10 rows, 0 goes to index 0 and 50 to index 9. An
    // empty view ignores the call.
    const int i = std::clamp(recNo - 1, 0, n - 1);
    if (i != m_cur)
        moveTo(i);
    m_bof = m_eof = false;
}

void DatasetBase::cancel()
{
    requireActive();
    if (m_state == Insert) {
        m_state = Browse;
        const int n = viewSize();
        // An insert returns to the row that was current when append began, clamped to the view.
        m_cur = n == 0 ? -1 : std::clamp(m_insertReturn, 0, n - 1);
        m_bof = m_eof = n == 0;
        // A row that cannot be read back still leaves the insert.
        try {
            loadCurrent();
        } catch (...) {
            tellQuietly();
            throw;
        }
        emitState();
        emitLayout();
        emitRecord();
    } else if (m_state == Edit) {
        m_state = Browse;
        try {
            loadCurrent();
        } catch (...) {
            // Shown meanwhile as it was read when the edit began, not as edited.
            m_buf = m_orig;
            m_active = &m_buf;
            try {
                runCalc(m_buf);
            } catch (...) {
            }
            tellQuietly();
            throw;
        }
        emitState();
        emitRecord();
    }
}

void DatasetBase::postDone()
{
    m_bof = m_eof = false;
    // The current row is read again, so the buffer shows what the database now holds.
    loadCurrent();
    emitState();
    emitLayout();
    emitRecord();
}

void DatasetBase::del()
{
    requireActive();
    if (m_state == Insert) {
        cancel();
        return;
    }
    // An open edit is dropped before the row it belongs to is deleted.
    if (m_state == Edit)
        cancel();
    if (viewSize() == 0)
        throw DatabaseError(QStringLiteral("Üres táblában nincs törölhető sor (%1).").arg(displayName()));
    deleteViewRow(m_cur);
    invalidateCache();
    const int n = viewSize();
    // The cursor keeps its index, which now holds the next row, or moves to the last row when the
    // deleted one was last.
    if (m_cur >= n)
        m_cur = n - 1;
    m_bof = m_eof = n == 0;
    loadCurrent();
    emitLayout();
    emitRecord();
}

void DatasetBase::append()
{
    requireActive();
    requireEditable();
    checkBrowseMode();
    // The row to return to on cancel is remembered before the cursor moves one past the end of the
    // view.
    m_insertReturn = m_cur;
    m_cur = viewSize();
    m_orig.assign(m_defs.size(), QVariant());
    // The all-null row counts as the original, so keepOriginal will not overwrite it. newRow sees
    // an empty buffer.
    m_origStale = false;
    m_buf = m_orig;
    newRow();
    m_state = Insert;
    m_bof = false;
    m_eof = true;
    emitState();
    emitLayout();
    emitRecord();
}

void DatasetBase::edit()
{
    requireActive();
    if (editing())
        return;
    requireEditable();
    // Editing an empty view starts an insert instead.
    if (viewSize() == 0) {
        append();
        return;
    }
    keepOriginal();
    m_state = Edit;
    emitState();
}

void DatasetBase::keepOriginal()
{
    // The copy is taken only once per loaded row; m_origStale marks a buffer read since the last
    // copy.
    if (!m_origStale)
        return;
    m_orig = m_buf;
    for (size_t i = 0; i < m_defs.size() && i < m_orig.size(); ++i)
        if (m_defs[i].calculated)
            m_orig[i] = QVariant();
    m_origStale = false;
}

void DatasetBase::showRowAgain(qint64 key, int oldIndex)
{
    const int n = viewSize();
    m_cur = n == 0 ? -1 : std::clamp(oldIndex, 0, n - 1);
    // The row is found again by its key after the view changed. Example: a row moved from index 5
    // to 2 becomes current at 2; if it is gone, old index 5 in a 4-row view gives index 3.
    for (int i = 0; i < n; ++i) {
        if (viewRowKey(i) == key) {
            m_cur = i;
            break;
        }
    }
    if (n == 0)
        m_bof = m_eof = true;
    loadCurrent();
    emitLayout();
    emitRecord();
}
