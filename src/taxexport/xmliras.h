#pragma once
// Helpers shared by the XML data supplies for the tax authority (their
// files are written whole or not at all through DiskIo::AtomicFile): a
// writer that puts one element on each line (and counts the
// lines, so that a checker's complaint can be traced back to what was
// written there), and the well-formedness and schema checks of libxml2.

#include "errors.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xmliras {

// Text from the database made fit for an XML document: characters that XML
// 1.0 cannot hold at all (control characters but tab and line ends, broken
// surrogates) are left out. "&", "<" and ">" stay: the writer escapes them.
QString tiszta(const QString &ertek);

// A value quoted in a message, cut to a readable length with "…" (never
// inside a character).
QString idezheto(const QString &ertek, int legfeljebb = 60);

// Text as the database holds it: UTF-8 bytes, not necessarily valid.
struct Utf8 {
    const char *p = nullptr;
    size_t n = 0;
};

// An element's tags, made once: "<nev>", and "</nev>" with the line end.
// Each is copied whole (a fixed number of bytes) and the write position
// moved by its length.
struct Cimke {
    static constexpr size_t kHely = 48;
    char nyito[kHely] = {};
    char zaro[kHely] = {};
    unsigned char nyitoN = 0, zaroN = 0;
    constexpr explicit Cimke(const char *nev)
    {
        size_t n = 0;
        while (nev[n] && n + 4 < kHely)
            ++n;
        nyito[0] = '<';
        zaro[0] = '<';
        zaro[1] = '/';
        for (size_t i = 0; i < n; ++i) {
            nyito[1 + i] = nev[i];
            zaro[2 + i] = nev[i];
        }
        nyito[1 + n] = '>';
        zaro[2 + n] = '>';
        zaro[3 + n] = '\n';
        nyitoN = static_cast<unsigned char>(n + 2);
        zaroN = static_cast<unsigned char>(n + 4);
    }
};

// Writes an XML document one element per line and keeps count of the
// lines; each call writes exactly one line. A small writer of our own, for
// documents of many thousand elements (libxml2's text writer allocates for
// every element): values go from the database's UTF-8 bytes straight into
// one growing buffer, escaped byte for byte as libxml2's writer escapes
// them ("&", "<", ">", '"' and carriage return in text; in attributes also
// tab, line feed and every non-ASCII character as a character reference),
// without the characters XML cannot hold (as tiszta() leaves them out);
// only a value that is not plain valid UTF-8 takes the way through QString.
// Element and attribute names are fixed ASCII texts from the caller, who
// names the end tags too (no stack of open elements).
class BajtIro {
public:
    explicit BajtIro(QIODevice *eszkoz);
    // Appends to the string instead, for a document made in pieces.
    explicit BajtIro(std::string *cel);
    // Keeps everything in its own buffer until gyujtott() is handed on and
    // ujra() drops it: a piece made apart, without copying it anywhere.
    BajtIro();
    ~BajtIro();
    BajtIro(const BajtIro &) = delete;
    BajtIro &operator=(const BajtIro &) = delete;

    // A fixed line written as it is.
    void nyersSor(const char *sor) { sorIr(sor, std::strlen(sor)); }
    // A start tag alone on its line, after the given blanks.
    void nyit(const Cimke &c, const char *elotte = nullptr);
    void nyit(const char *nev, const char *elotte = nullptr) { nyit(Cimke(nev), elotte); }
    // A start tag with attributes.
    void nyit(const char *nev, const std::vector<std::pair<const char *, QString>> &attr);
    void zar(const Cimke &c);
    void zar(const char *nev) { zar(Cimke(nev)); }
    void elem(const Cimke &c, const QString &ertek);
    void elem(const Cimke &c, Utf8 ertek);
    void elem(const char *nev, const QString &ertek) { elem(Cimke(nev), ertek); }
    // A leaf whose start tag, attributes included, is given whole.
    void elem(std::string_view nyito, const Cimke &c, const QString &ertek);
    void elem(const char *nev, Utf8 ertek) { elem(Cimke(nev), ertek); }
    // A value that needs no escaping (numbers, fixed ASCII texts).
    void elemNyers(const Cimke &c, const char *ertek, size_t n)
    {
        char *p = kezd(c, n);
        std::memcpy(p, ertek, n);
        vegez(c, p + n);
    }
    void elemNyers(const Cimke &c, const char *ertek) { elemNyers(c, ertek, std::strlen(ertek)); }
    void elemNyers(const char *nev, const char *ertek) { elemNyers(Cimke(nev), ertek); }
    // A leaf written in place: the start tag, and room for `hely` bytes of
    // value at the pointer returned; vegez() gets the value's end.
    char *kezd(const Cimke &c, size_t hely)
    {
        char *p = this->hely(hely + 2 * Cimke::kHely);
        std::memcpy(p, c.nyito, Cimke::kHely);
        return p + c.nyitoN;
    }
    void vegez(const Cimke &c, char *p)
    {
        std::memcpy(p, c.zaro, Cimke::kHely);
        m_poz = size_t(p + c.zaroN - m_buf.get());
        ++m_sor;
    }
    void uresSor() { sorIr("", 0); }
    // Lines made apart by another BajtIro.
    void blokk(const std::string &b, qint64 sorok);
    // Hands everything written so far to the device (or the string).
    void kiurit();

    qint64 sor() const { return m_sor; }
    bool hibas() const { return m_hiba; }

    // What a collecting writer holds (see BajtIro()).
    std::string_view gyujtott() const { return {m_buf.get(), m_poz}; }
    // Drops it, keeping the buffer, and counts lines from 1 again.
    void ujra()
    {
        m_poz = 0;
        m_sor = 1;
    }

private:
    void sorIr(const char *p, size_t n);
    // Room for n more bytes at the write position. After a write error
    // the bytes go nowhere.
    char *hely(size_t n)
    {
        if (m_meret - m_poz < n)
            tagit(n);
        return m_buf.get() + m_poz;
    }
    void tagit(size_t n);
    void meret(size_t n);

    QIODevice *m_eszkoz = nullptr;
    std::string *m_cel = nullptr;
    std::unique_ptr<char[]> m_buf;
    size_t m_meret = 0;
    size_t m_poz = 0;
    qint64 m_sor = 1;
    bool m_hiba = false;
};

// Is the text empty or blanks only (as QChar::isSpace() sees blanks)?
bool ures(const QString &s);
bool ures(Utf8 s);

// One complaint of the XML checks: the line, the element and its value as
// libxml2 names them, the reason in Hungarian, and libxml2's own text.
struct XmlHiba {
    int sor = 0;
    QString elem;
    QString ertek;
    bool vanErtek = false;
    QString ok;
    QString nyers;
};

// Parses the file; the complaints (none: well-formed). Stops after `max`.
std::vector<XmlHiba> jolFormazottsag(const QString &fajl, int max = 200);
// Validates the file against an XSD file while reading it. *semaHiba is set
// (and nothing checked) when the schema cannot be read.
std::vector<XmlHiba> semaEllenorzes(const QString &fajl, const QString &sema, QString *semaHiba, int max = 200);

}
