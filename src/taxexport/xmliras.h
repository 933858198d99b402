#pragma once
// Helpers shared by the XML data supplies for the tax authority: a file that
// is written under a temporary name and renamed over the target only when
// complete, a writer that puts one element on each line (and counts the
// lines, so that a checker's complaint can be traced back to what was
// written there), and the well-formedness and schema checks of libxml2.

#include "errors.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <utility>
#include <vector>

namespace xmliras {

// A file could not be created, written or put in place.
class FajlHiba : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Text from the database made fit for an XML document: characters that XML
// 1.0 cannot hold at all (control characters but tab and line ends, broken
// surrogates) are left out. "&", "<" and ">" stay: the writer escapes them.
QString tiszta(const QString &ertek);

// A file written under a temporary name beside its target. Nothing reaches
// the target name before veglegesit(); a run that fails or is abandoned
// leaves the previous file (if any) as it was and no temporary file behind.
class BiztosFajl : public QIODevice {
public:
    explicit BiztosFajl(const QString &celUtvonal);
    ~BiztosFajl() override;

    // Creates the temporary file; throws FajlHiba.
    void letrehoz();
    // Writes out, syncs and renames the file to its target; throws FajlHiba
    // (after removing the temporary file).
    void veglegesit();
    // Drops what was written.
    void elvet();
    // The first write error, as a Hungarian text (empty: none).
    QString irasHiba() const { return m_hiba; }
    QString celUtvonal() const { return m_cel; }

    bool isSequential() const override { return true; }

    // Tests: every file made after this call fails its writes with the
    // given errno once that many bytes are written; a negative count ends it.
    static void irasHibaTeszthez(qint64 bajtUtan, int hibakod);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool kiurit();
    void hibaTortent(int hibakod);

    QString m_cel;
    QString m_ideiglenes;
    int m_fd = -1;
    std::vector<char> m_puffer;
    qint64 m_irt = 0;
    qint64 m_hibaUtan = -1;
    int m_hibaKod = 0;
    QString m_hiba;
};

// The Hungarian reason of a failed file operation on a path.
QString fajlHibaSzoveg(int hibakod, const QString &utvonal);

// Writes an XML document one element per line through libxml2's text
// writer and keeps count of the lines. Each call writes exactly one line.
// Element names are fixed ASCII texts; values are escaped by the writer.
class SorosIro {
public:
    explicit SorosIro(QIODevice *eszkoz);
    ~SorosIro();
    SorosIro(const SorosIro &) = delete;
    SorosIro &operator=(const SorosIro &) = delete;

    // A fixed line written as it is (the XML declaration), before any element.
    void nyersSor(const char *sor);
    // A start tag alone on its line, after the given blanks; the attributes
    // as name and value pairs.
    void nyit(const char *nev, const std::vector<std::pair<const char *, QString>> &attr = {},
              const char *elotte = nullptr);
    // The end tag of the innermost open element.
    void zar();
    // A leaf: start tag, value, end tag.
    void elem(const char *nev, const QString &ertek);
    void elem(const char *nev, const char *ertek);
    // A leaf with one attribute; an empty value still gets its end tag.
    void elem(const char *nev, const char *attrNev, const char *attrErtek, const QString &ertek);
    // An empty line.
    void uresSor();
    // Hands everything written so far to the device.
    void kiurit();

    // Number of the line the next call writes (1-based).
    qint64 sor() const { return m_sor; }
    bool hibas() const { return m_hiba; }

private:
    const char *utf8(const QString &s);
    void ujsor();

    QIODevice *m_eszkoz;
    void *m_iro = nullptr;   // xmlTextWriterPtr
    QByteArray m_utf8;
    qint64 m_sor = 1;
    bool m_hiba = false;
};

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
