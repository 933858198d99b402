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
#include <libxml/xmlwriter.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xmliras {

namespace {
qint64 g_tesztHibaUtan = -1;
int g_tesztHibaKod = 0;
constexpr qint64 kPufferMeret = 1 << 20;

bool xmlKarakter(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF;
}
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

QString fajlHibaSzoveg(int hibakod, const QString &utvonal)
{
    QString ok;
    switch (hibakod) {
    case ENOSPC:
    case EDQUOT:
        ok = QStringLiteral("betelt a lemez");
        break;
    case ENOENT:
    case ENOTDIR:
        ok = QStringLiteral("a mappa nem létezik");
        break;
    case EACCES:
    case EPERM:
        ok = QStringLiteral("nincs írási jog");
        break;
    case EROFS:
        ok = QStringLiteral("a lemez csak olvasható");
        break;
    case EISDIR:
        ok = QStringLiteral("a név egy mappáé");
        break;
    case ENAMETOOLONG:
        ok = QStringLiteral("túl hosszú a név");
        break;
    default:
        ok = QString::fromLocal8Bit(std::strerror(hibakod));
    }
    return QStringLiteral("A(z) „%1” fájl nem írható: %2.").arg(utvonal, ok);
}

// ------------------------------------------------------------ BiztosFajl

BiztosFajl::BiztosFajl(const QString &celUtvonal) : m_cel(celUtvonal) {}

BiztosFajl::~BiztosFajl() { elvet(); }

void BiztosFajl::irasHibaTeszthez(qint64 bajtUtan, int hibakod)
{
    g_tesztHibaUtan = bajtUtan;
    g_tesztHibaKod = hibakod;
}

void BiztosFajl::letrehoz()
{
    elvet();
    const QFileInfo cel(m_cel);
    if (cel.isDir())
        throw FajlHiba(fajlHibaSzoveg(EISDIR, m_cel));
    QByteArray minta = QFile::encodeName(cel.absolutePath() + QStringLiteral("/.") + cel.fileName()
                                         + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(minta.data());
    if (fd < 0)
        throw FajlHiba(fajlHibaSzoveg(errno, m_cel));
    // mkstemp makes the file private; the finished file gets the usual rights.
    const mode_t maszk = ::umask(0);
    ::umask(maszk);
    ::fchmod(fd, 0666 & ~maszk);
    m_fd = fd;
    m_ideiglenes = QFile::decodeName(minta);
    m_puffer.clear();
    m_puffer.reserve(size_t(kPufferMeret));
    m_irt = 0;
    m_hiba.clear();
    m_hibaUtan = g_tesztHibaUtan;
    m_hibaKod = g_tesztHibaKod;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void BiztosFajl::hibaTortent(int hibakod)
{
    if (m_hiba.isEmpty())
        m_hiba = fajlHibaSzoveg(hibakod, m_cel);
}

bool BiztosFajl::kiurit()
{
    const char *p = m_puffer.data();
    qint64 marad = qint64(m_puffer.size());
    while (marad > 0) {
        qint64 most = marad;
        if (m_hibaUtan >= 0) {
            if (m_irt >= m_hibaUtan) {
                hibaTortent(m_hibaKod);
                return false;
            }
            most = qMin(most, m_hibaUtan - m_irt);
        }
        const ssize_t n = ::write(m_fd, p, size_t(most));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            hibaTortent(errno);
            return false;
        }
        p += n;
        marad -= n;
        m_irt += n;
    }
    m_puffer.clear();
    return true;
}

qint64 BiztosFajl::writeData(const char *data, qint64 len)
{
    if (m_fd < 0 || !m_hiba.isEmpty())
        return -1;
    m_puffer.insert(m_puffer.end(), data, data + len);
    if (qint64(m_puffer.size()) >= kPufferMeret && !kiurit())
        return -1;
    return len;
}

void BiztosFajl::veglegesit()
{
    if (m_fd < 0)
        throw FajlHiba(fajlHibaSzoveg(EBADF, m_cel));
    bool jo = m_hiba.isEmpty() && kiurit();
    if (jo && ::fsync(m_fd) != 0) {
        hibaTortent(errno);
        jo = false;
    }
    if (::close(m_fd) != 0 && jo) {
        hibaTortent(errno);
        jo = false;
    }
    m_fd = -1;
    QIODevice::close();
    if (jo && ::rename(QFile::encodeName(m_ideiglenes).constData(), QFile::encodeName(m_cel).constData()) != 0) {
        hibaTortent(errno);
        jo = false;
    }
    if (!jo) {
        ::unlink(QFile::encodeName(m_ideiglenes).constData());
        m_ideiglenes.clear();
        throw FajlHiba(m_hiba);
    }
    m_ideiglenes.clear();
}

void BiztosFajl::elvet()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    if (!m_ideiglenes.isEmpty()) {
        ::unlink(QFile::encodeName(m_ideiglenes).constData());
        m_ideiglenes.clear();
    }
}

// --------------------------------------------------------------- SorosIro

namespace {
int eszkozbe(void *eszkoz, const char *adat, int hossz)
{
    if (hossz <= 0)
        return 0;
    const qint64 n = static_cast<QIODevice *>(eszkoz)->write(adat, hossz);
    return n == hossz ? hossz : -1;
}
int nemZar(void *) { return 0; }

xmlTextWriterPtr iro(void *p) { return static_cast<xmlTextWriterPtr>(p); }
const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }
}

SorosIro::SorosIro(QIODevice *eszkoz) : m_eszkoz(eszkoz)
{
    xmlOutputBufferPtr ki = xmlOutputBufferCreateIO(eszkozbe, nemZar, eszkoz, nullptr);
    m_iro = ki ? xmlNewTextWriter(ki) : nullptr;
    m_hiba = m_iro == nullptr;
}

SorosIro::~SorosIro()
{
    // What is still unwritten is dropped: the device may be gone by now.
    if (m_iro)
        xmlFreeTextWriter(iro(m_iro));
}

// The value in UTF-8, in a buffer kept between calls.
const char *SorosIro::utf8(const QString &s)
{
    const qsizetype n = s.size();
    m_utf8.resize(n * 3 + 1);
    char *p = m_utf8.data();
    const QChar *c = s.constData();
    qsizetype i = 0;
    for (; i < n && c[i].unicode() < 0x80; ++i)
        *p++ = char(c[i].unicode());
    if (i < n) {
        const QByteArray b = s.toUtf8();
        m_utf8 = b;
        return m_utf8.constData();
    }
    *p = '\0';
    return m_utf8.constData();
}

void SorosIro::ujsor()
{
    if (xmlTextWriterWriteRaw(iro(m_iro), x("\n")) < 0)
        m_hiba = true;
    ++m_sor;
}

void SorosIro::nyersSor(const char *sor)
{
    if (m_eszkoz->write(sor) < 0 || m_eszkoz->write("\n", 1) != 1)
        m_hiba = true;
    ++m_sor;
}

void SorosIro::nyit(const char *nev, const std::vector<std::pair<const char *, QString>> &attr, const char *elotte)
{
    if (m_hiba)
        return;
    if (elotte && xmlTextWriterWriteRaw(iro(m_iro), x(elotte)) < 0)
        m_hiba = true;
    if (xmlTextWriterStartElement(iro(m_iro), x(nev)) < 0)
        m_hiba = true;
    for (const auto &[n, v] : attr)
        if (xmlTextWriterWriteAttribute(iro(m_iro), x(n), x(utf8(v))) < 0)
            m_hiba = true;
    ujsor();
}

void SorosIro::zar()
{
    if (m_hiba)
        return;
    if (xmlTextWriterEndElement(iro(m_iro)) < 0)
        m_hiba = true;
    ujsor();
}

void SorosIro::elem(const char *nev, const char *ertek)
{
    if (m_hiba)
        return;
    if (xmlTextWriterWriteElement(iro(m_iro), x(nev), x(ertek)) < 0)
        m_hiba = true;
    ujsor();
}

void SorosIro::elem(const char *nev, const QString &ertek) { elem(nev, utf8(ertek)); }

void SorosIro::elem(const char *nev, const char *attrNev, const char *attrErtek, const QString &ertek)
{
    if (m_hiba)
        return;
    if (xmlTextWriterStartElement(iro(m_iro), x(nev)) < 0 || xmlTextWriterWriteAttribute(iro(m_iro), x(attrNev), x(attrErtek)) < 0
        || xmlTextWriterWriteString(iro(m_iro), x(utf8(ertek))) < 0 || xmlTextWriterFullEndElement(iro(m_iro)) < 0)
        m_hiba = true;
    ujsor();
}

void SorosIro::uresSor()
{
    if (!m_hiba)
        ujsor();
}

void SorosIro::kiurit()
{
    if (m_iro && xmlTextWriterFlush(iro(m_iro)) < 0)
        m_hiba = true;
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
        h.ok = QStringLiteral("hibás (%1)").arg(u);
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
        h.ok = QStringLiteral("a fájl nem szabályos XML (%1)").arg(h.nyers);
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
        throw FajlHiba(QStringLiteral("A(z) „%1” fájl nem olvasható.").arg(fajl));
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
