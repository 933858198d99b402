#include "xmliras.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace xmliras {

namespace {

bool xmlKarakter(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF;
}
}

QString idezheto(const QString &ertek, int legfeljebb)
{
    if (ertek.size() <= legfeljebb)
        return ertek;
    qsizetype n = legfeljebb;
    if (n > 0 && ertek.at(n - 1).isHighSurrogate())
        --n;
    return ertek.left(n) + QStringLiteral("…");
}

QString tiszta(const QString &ertek)
{
    // Most values need nothing: check first, copy only when needed.
    bool kell = false;
    for (qsizetype i = 0; i < ertek.size(); ++i) {
        const char16_t c = ertek.at(i).unicode();
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE) {
            kell = true;
            break;
        }
    }
    if (!kell)
        return ertek;
    QString ki;
    ki.reserve(ertek.size());
    for (qsizetype i = 0; i < ertek.size(); ++i) {
        const QChar c = ertek.at(i);
        if (c.isHighSurrogate() && i + 1 < ertek.size() && ertek.at(i + 1).isLowSurrogate()) {
            ki.append(c);
            ki.append(ertek.at(++i));
        } else if (xmlKarakter(c.unicode())) {
            ki.append(c);
        }
    }
    return ki;
}

// ------------------------------------------------------------ escaping

namespace {
// What the writer does with an ASCII character in text: 0 writes it, 1
// escapes it, 2 leaves it out (control characters XML cannot hold).
struct Osztalyok {
    unsigned char t[128];
    constexpr Osztalyok() : t{}
    {
        for (int c = 0; c < 0x20; ++c)
            t[c] = 2;
        t[int('\t')] = 0;
        t[int('\n')] = 0;
        t[int('\r')] = 1;
        t[int('<')] = 1;
        t[int('>')] = 1;
        t[int('&')] = 1;
        t[int('"')] = 1;
    }
};
constexpr Osztalyok kOsztaly;

// The escape of a character of class 1, as libxml2's writer puts it.
inline char *kodol(char *p, char c)
{
    const char *e;
    switch (c) {
    case '<': e = "&lt;"; break;
    case '>': e = "&gt;"; break;
    case '&': e = "&amp;"; break;
    case '"': e = "&quot;"; break;
    default: e = "&#13;"; break;   // carriage return
    }
    while (*e)
        *p++ = *e++;
    return p;
}
}

namespace {
// The text escaped into UTF-8 at p (room for six bytes a unit); returns the
// end. A surrogate pair gives one character, a broken half is left out, as
// are U+FFFE and U+FFFF.
char *qstringBe(char *p, const char16_t *u, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            const unsigned char o = kOsztaly.t[c];
            if (o == 0)
                *p++ = char(c);
            else if (o == 1)
                p = kodol(p, char(c));
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                const char32_t k = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
                ++i;
                *p++ = char(0xF0 | (k >> 18));
                *p++ = char(0x80 | ((k >> 12) & 0x3F));
                *p++ = char(0x80 | ((k >> 6) & 0x3F));
                *p++ = char(0x80 | (k & 0x3F));
            }
        } else if (c < 0xFFFE) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p;
}

inline bool folytato(unsigned char c) { return (c & 0xC0) == 0x80; }

// The UTF-8 text escaped at p (room for six bytes a byte), the same bytes
// qstringBe() gives for its decoded text; nullptr when the text is not
// plain valid UTF-8 (broken sequences, which decoding replaces, and the
// characters from U+F000 and plane ends up, among them a byte order mark
// and U+FFFE/U+FFFF): those take the way through QString.
char *utf8Be(char *p, const unsigned char *s, size_t n)
{
    const unsigned char *const e = s + n;
    while (s < e) {
        const unsigned char c = *s;
        if (c < 0x80) {
            const unsigned char o = kOsztaly.t[c];
            if (o == 0)
                *p++ = char(c);
            else if (o == 1)
                p = kodol(p, char(c));
            ++s;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (e - s < 2 || !folytato(s[1]))
                return nullptr;
            p[0] = char(c);
            p[1] = char(s[1]);
            p += 2;
            s += 2;
        } else if (c >= 0xE0 && c <= 0xEE) {
            if (e - s < 3 || !folytato(s[1]) || !folytato(s[2]) || (c == 0xE0 && s[1] < 0xA0)
                || (c == 0xED && s[1] >= 0xA0))
                return nullptr;
            p[0] = char(c);
            p[1] = char(s[1]);
            p[2] = char(s[2]);
            p += 3;
            s += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (e - s < 4 || !folytato(s[1]) || !folytato(s[2]) || !folytato(s[3]) || (c == 0xF0 && s[1] < 0x90)
                || (c == 0xF4 && s[1] >= 0x90) || (s[2] == 0xBF && s[3] >= 0xBE))
                return nullptr;
            std::memcpy(p, s, 4);
            p += 4;
            s += 4;
        } else {
            return nullptr;
        }
    }
    return p;
}

// An attribute value as libxml2's writer puts it.
void attrBe(std::string &ki, const QByteArray &utf8)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    const unsigned char *vege = p + utf8.size();
    char buf[16];
    while (p < vege) {
        const unsigned char c = *p;
        if (c < 0x80) {
            switch (c) {
            case '<': ki += "&lt;"; break;
            case '>': ki += "&gt;"; break;
            case '&': ki += "&amp;"; break;
            case '"': ki += "&quot;"; break;
            case '\n': ki += "&#10;"; break;
            case '\r': ki += "&#13;"; break;
            case '\t': ki += "&#9;"; break;
            default:
                if (c >= 0x20)
                    ki.push_back(char(c));
            }
            ++p;
            continue;
        }
        // Outside ASCII a character reference, as libxml2 writes attributes
        // of a document without a declared encoding.
        int hossz = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (vege - p < hossz)
            break;
        char32_t k = c & (hossz == 4 ? 0x07 : hossz == 3 ? 0x0F : 0x1F);
        for (int i = 1; i < hossz; ++i)
            k = (k << 6) | (p[i] & 0x3F);
        p += hossz;
        const int n = std::snprintf(buf, sizeof buf, "&#x%X;", unsigned(k));
        ki.append(buf, size_t(n));
    }
}
}

// --------------------------------------------------------------- BajtIro

namespace {
// Handed to the device in pieces of at least this size, so that the file
// takes them without copying them into a buffer of its own.
constexpr size_t kBajtPuffer = 1 << 20;
constexpr size_t kBajtTartalek = 1 << 16;
// A small document stays in a smaller buffer.
constexpr size_t kBajtKezdo = 1 << 18;

// The buffer of the last document written on this thread, kept for the
// next one: memory written once needs no fresh pages from the system.
thread_local std::unique_ptr<char[]> t_tartalek;
thread_local size_t t_tartalekMeret = 0;
// The same for a collecting writer's buffer, up to a size worth keeping.
constexpr size_t kGyujtoTartalek = size_t(1) << 22;
thread_local std::unique_ptr<char[]> t_gyujto;
thread_local size_t t_gyujtoMeret = 0;
}

bool ures(const QString &s)
{
    for (const QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

bool ures(Utf8 s)
{
    for (size_t i = 0; i < s.n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s.p[i]);
        if (c >= 0x80)
            return ures(QString::fromUtf8(s.p, qsizetype(s.n)));
        if (c != ' ' && (c < 0x09 || c > 0x0D))
            return false;
    }
    return true;
}

BajtIro::BajtIro(QIODevice *eszkoz) : m_eszkoz(eszkoz)
{
    if (t_tartalek) {
        m_buf = std::move(t_tartalek);
        m_meret = t_tartalekMeret;
        t_tartalekMeret = 0;
    } else {
        meret(kBajtKezdo);
    }
    m_hiba = m_eszkoz == nullptr;
}

BajtIro::BajtIro(std::string *cel) : m_cel(cel)
{
    meret(4096);
    m_hiba = m_cel == nullptr;
}

BajtIro::BajtIro()
{
    if (t_gyujto) {
        m_buf = std::move(t_gyujto);
        m_meret = t_gyujtoMeret;
        t_gyujtoMeret = 0;
    } else {
        // Small at first: a short piece should not pay for pages it never
        // touches; a longer one grows it once.
        meret(1 << 16);
    }
}

// The buffer is not cleared: every byte handed on was written first.
void BajtIro::meret(size_t n)
{
    std::unique_ptr<char[]> uj(new char[n]);
    if (m_poz)
        std::memcpy(uj.get(), m_buf.get(), m_poz);
    m_buf = std::move(uj);
    m_meret = n;
}

// What is still unwritten is dropped: the device may be gone by now.
BajtIro::~BajtIro()
{
    if (m_eszkoz && m_meret <= kBajtPuffer + kBajtTartalek && m_meret > t_tartalekMeret) {
        t_tartalek = std::move(m_buf);
        t_tartalekMeret = m_meret;
    } else if (!m_eszkoz && !m_cel && m_meret <= kGyujtoTartalek && m_meret > t_gyujtoMeret) {
        t_gyujto = std::move(m_buf);
        t_gyujtoMeret = m_meret;
    }
}

void BajtIro::tagit(size_t n)
{
    // A device gets pieces of a megabyte or more; until the buffer holds
    // one it grows.
    if (m_eszkoz && m_meret < kBajtPuffer + kBajtTartalek && m_poz + n <= kBajtPuffer + kBajtTartalek) {
        meret(kBajtPuffer + kBajtTartalek);
        return;
    }
    kiurit();
    if (m_meret - m_poz < n)
        meret(m_poz + n + m_meret);
}

void BajtIro::kiurit()
{
    // A collecting writer has nowhere to hand it.
    if (m_poz == 0 || (!m_cel && !m_eszkoz))
        return;
    if (m_cel) {
        m_cel->append(m_buf.get(), m_poz);
    } else if (m_eszkoz && !m_hiba && m_eszkoz->write(m_buf.get(), qint64(m_poz)) != qint64(m_poz)) {
        m_hiba = true;
    }
    m_poz = 0;
}

void BajtIro::sorIr(const char *s, size_t n)
{
    char *p = hely(n + 1);
    std::memcpy(p, s, n);
    p[n] = '\n';
    m_poz += n + 1;
    ++m_sor;
}

void BajtIro::nyit(const Cimke &c, const char *elotte)
{
    const size_t e = elotte ? std::strlen(elotte) : 0;
    char *p = hely(e + Cimke::kHely + 1);
    if (e)
        std::memcpy(p, elotte, e);
    std::memcpy(p + e, c.nyito, Cimke::kHely);
    p[e + c.nyitoN] = '\n';
    m_poz += e + c.nyitoN + 1;
    ++m_sor;
}

void BajtIro::nyit(const char *nev, const std::vector<std::pair<const char *, QString>> &attr)
{
    std::string sor = "<";
    sor += nev;
    for (const auto &[n, v] : attr) {
        sor += ' ';
        sor += n;
        sor += "=\"";
        attrBe(sor, tiszta(v).toUtf8());
        sor += '"';
    }
    sor += '>';
    sorIr(sor.data(), sor.size());
}

void BajtIro::zar(const Cimke &c)
{
    char *p = hely(Cimke::kHely);
    std::memcpy(p, c.zaro, Cimke::kHely);
    m_poz += c.zaroN;
    ++m_sor;
}

void BajtIro::elem(const Cimke &c, const QString &ertek)
{
    char *p = kezd(c, size_t(ertek.size()) * 6);
    vegez(c, qstringBe(p, reinterpret_cast<const char16_t *>(ertek.constData()), ertek.size()));
}

void BajtIro::elem(std::string_view nyito, const Cimke &c, const QString &ertek)
{
    char *p = hely(nyito.size() + size_t(ertek.size()) * 6 + Cimke::kHely);
    std::memcpy(p, nyito.data(), nyito.size());
    p = qstringBe(p + nyito.size(), reinterpret_cast<const char16_t *>(ertek.constData()), ertek.size());
    vegez(c, p);
}

void BajtIro::elem(const Cimke &c, Utf8 ertek)
{
    char *p = utf8Be(kezd(c, ertek.n * 6), reinterpret_cast<const unsigned char *>(ertek.p), ertek.n);
    if (!p) {
        elem(c, QString::fromUtf8(ertek.p, qsizetype(ertek.n)));
        return;
    }
    vegez(c, p);
}

void BajtIro::blokk(const std::string &b, qint64 sorok)
{
    char *p = hely(b.size());
    std::memcpy(p, b.data(), b.size());
    m_poz += b.size();
    m_sor += sorok;
}

// ------------------------------------------------------------- checks

namespace {

struct Gyujto {
    std::vector<XmlHiba> hibak;
    int max = 200;
    int osszes = 0;
};

QString elemNeve(const QString &uzenet)
{
    static const QRegularExpression re(QStringLiteral("Element '(?:\\{[^}]*\\})?([^']+)'"));
    const auto m = re.match(uzenet);
    return m.hasMatch() ? m.captured(1) : QString();
}

// libxml2's text of a complaint, in Hungarian where it is one of the kinds
// the documents can give.
void ertelmez(XmlHiba &h)
{
    const QString &u = h.nyers;
    h.elem = elemNeve(u);
    static const QRegularExpression ertekRe(QStringLiteral("[Tt]he value '([^']*)'|'([^']*)' is not a valid value"));
    const auto m = ertekRe.match(u);
    if (m.hasMatch()) {
        h.vanErtek = true;
        h.ertek = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
    }
    auto varhato = [&]() {
        static const QRegularExpression re(QStringLiteral("Expected is (?:one of )?\\( ([^)]*) \\)"));
        const auto mm = re.match(u);
        QString lista = mm.hasMatch() ? mm.captured(1) : QString();
        lista.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
        return lista;
    };
    if (u.contains(QLatin1String("[facet 'minLength']")))
        h.ok = h.vanErtek && h.ertek.isEmpty() ? QStringLiteral("üres") : QStringLiteral("túl rövid");
    else if (u.contains(QLatin1String("[facet 'maxLength']")))
        h.ok = QStringLiteral("túl hosszú");
    else if (u.contains(QLatin1String("[facet 'totalDigits']")))
        h.ok = QStringLiteral("túl sok számjegy");
    else if (u.contains(QLatin1String("[facet 'fractionDigits']")))
        h.ok = QStringLiteral("túl sok tizedesjegy");
    else if (u.contains(QLatin1String("[facet 'enumeration']")))
        h.ok = QStringLiteral("nem megengedett érték");
    else if (u.contains(QLatin1String("'xs:date'")))
        h.ok = QStringLiteral("nem érvényes dátum");
    else if (u.contains(QLatin1String("'xs:decimal'")) || u.contains(QLatin1String("'xs:integer'")))
        h.ok = QStringLiteral("nem érvényes szám");
    else if (u.contains(QLatin1String("'xs:boolean'")))
        h.ok = QStringLiteral("nem érvényes logikai érték");
    else if (u.contains(QLatin1String("This element is not expected"))) {
        const QString v = varhato();
        h.ok = v.isEmpty() ? QStringLiteral("itt nem állhat")
                           : QStringLiteral("itt nem állhat, előtte hiányzik: %1").arg(v);
    } else if (u.contains(QLatin1String("Missing child element"))) {
        h.ok = QStringLiteral("hiányzik belőle: %1").arg(varhato());
    } else {
        h.ok = QStringLiteral("hibás (%1)").arg(idezheto(u, 300));
    }
}

void gyujt(void *adat, const xmlError *e)
{
    auto *g = static_cast<Gyujto *>(adat);
    if (!e || e->level < XML_ERR_ERROR)
        return;
    ++g->osszes;
    if (int(g->hibak.size()) >= g->max)
        return;
    XmlHiba h;
    h.sor = e->line;
    h.nyers = QString::fromUtf8(e->message ? e->message : "").trimmed();
    if (e->domain == XML_FROM_SCHEMASV)
        ertelmez(h);
    else
        h.ok = QStringLiteral("a fájl nem szabályos XML (%1)").arg(idezheto(h.nyers, 300));
    g->hibak.push_back(std::move(h));
}

void gyujtV(void *adat, xmlErrorPtr e) { gyujt(adat, e); }

// Routes libxml2's complaints to a collector for the life of the object.
class Elfogo {
public:
    explicit Elfogo(Gyujto *g) { xmlSetStructuredErrorFunc(g, gyujtV); }
    ~Elfogo() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
};
}

namespace {
QString visszaalakit(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// libxml2 does not always quote the refused value; in a file with one
// element per line it stands on the complaint's line.
void ertekekASorokbol(const QString &fajl, std::vector<XmlHiba> &hibak)
{
    std::vector<int> kell;
    for (const XmlHiba &h : hibak)
        if (!h.vanErtek && !h.elem.isEmpty() && h.sor > 0)
            kell.push_back(h.sor);
    if (kell.empty())
        return;
    std::sort(kell.begin(), kell.end());
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QHash<int, QString> sorok;
    int sor = 0;
    size_t i = 0;
    while (i < kell.size() && !f.atEnd()) {
        const QByteArray b = f.readLine();
        ++sor;
        if (sor == kell[i]) {
            sorok.insert(sor, QString::fromUtf8(b).trimmed());
            while (i < kell.size() && kell[i] == sor)
                ++i;
        }
    }
    for (XmlHiba &h : hibak) {
        if (h.vanErtek || h.elem.isEmpty())
            continue;
        const QString s = sorok.value(h.sor);
        const QString nyito = QLatin1Char('<') + h.elem + QLatin1Char('>');
        const QString zaro = QStringLiteral("</") + h.elem + QLatin1Char('>');
        if (s.startsWith(nyito) && s.endsWith(zaro)) {
            h.ertek = visszaalakit(s.mid(nyito.size(), s.size() - nyito.size() - zaro.size()));
            h.vanErtek = true;
            if (h.ertek.isEmpty() && h.nyers.contains(QLatin1String("[facet 'minLength']")))
                h.ok = QStringLiteral("üres");
        }
    }
}
}

std::vector<XmlHiba> jolFormazottsag(const QString &fajl, int max)
{
    Gyujto g;
    g.max = max;
    Elfogo elfogo(&g);
    // A streaming reader: the document is never held in memory.
    const QByteArray nev = QFile::encodeName(fajl);
    xmlTextReaderPtr r = xmlReaderForFile(nev.constData(), nullptr, XML_PARSE_NONET);
    if (!r)
        throw PlatformError(QStringLiteral("A(z) „%1” fájl nem olvasható.").arg(fajl));
    xmlTextReaderSetStructuredErrorHandler(r, gyujtV, &g);
    int rc;
    while ((rc = xmlTextReaderRead(r)) == 1) {
    }
    xmlFreeTextReader(r);
    if (rc < 0 && g.hibak.empty()) {
        XmlHiba h;
        h.ok = QStringLiteral("a fájl nem szabályos XML");
        g.hibak.push_back(h);
    }
    return g.hibak;
}

std::vector<XmlHiba> semaEllenorzes(const QString &fajl, const QString &sema, QString *semaHiba, int max)
{
    Gyujto g;
    g.max = max;
    Gyujto semaGyujto;
    if (semaHiba)
        semaHiba->clear();
    const QByteArray semaNev = QFile::encodeName(sema);
    xmlSchemaPtr s = nullptr;
    {
        Elfogo elfogo(&semaGyujto);
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(semaNev.constData());
        if (pc) {
            xmlSchemaSetParserStructuredErrors(pc, gyujtV, &semaGyujto);
            s = xmlSchemaParse(pc);
            xmlSchemaFreeParserCtxt(pc);
        }
    }
    if (!s) {
        if (semaHiba)
            *semaHiba = QStringLiteral("Az adóhatóság sémája („%1”) nem olvasható, a fájl nincs ellenőrizve.").arg(sema);
        return {};
    }
    {
        Elfogo elfogo(&g);
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
        xmlSchemaSetValidStructuredErrors(vc, gyujtV, &g);
        const QByteArray nev = QFile::encodeName(fajl);
        const int rc = xmlSchemaValidateFile(vc, nev.constData(), XML_PARSE_NONET);
        xmlSchemaFreeValidCtxt(vc);
        if (rc != 0 && g.hibak.empty()) {
            XmlHiba h;
            h.ok = rc < 0 ? QStringLiteral("a fájl nem olvasható") : QStringLiteral("nem felel meg a sémának");
            g.hibak.push_back(h);
        }
    }
    xmlSchemaFree(s);
    ertekekASorokbol(fajl, g.hibak);
    return g.hibak;
}

}
