#include "kulso_befejezes.h"

#include "diskio.h"
#include "errors.h"
#include "form.h"
#include "seam.h"
#include "ufomenu.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {
// Room the disk must have gained before a save that found it full is tried
// again.
constexpr qint64 kUjHely = 64 * 1024;

QString akadaly_szovege(const QString &miert, bool magatol)
{
    return QStringLiteral("A program bezárását kérték (például kijelentkezéskor), de most nem zárható be:\r%1\r\r"
                          "A program nyitva marad, semmi sem veszett el. ")
               .arg(miert)
        + (magatol ? QStringLiteral("Amint az akadály elhárul, a program bezárul; egy újabb bezárási kérés is újra "
                                    "megpróbálja.")
                   : QStringLiteral("Hárítsa el az akadályt, majd kérje újra a bezárást, vagy zárja be a programot."));
}
}

namespace {
// Runs a step of the end: what `lepes` says stands in its way, or the
// failure it threw in the user's words, with SQLite's code where the
// database failed.
QString probalva(const std::function<QString()> &lepes, int *hibakod)
{
    try {
        return lepes();
    } catch (const std::exception &e) {
        logErrorDetails(e);
        if (const auto *d = dynamic_cast<const DatabaseError *>(&e))
            *hibakod = d->code();
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Ismeretlen hiba történt.");
    }
}
}

KulsoBefejezes *KulsoBefejezes::ehhez(Tfomenu *fomenu)
{
    if (auto *k = fomenu->findChild<KulsoBefejezes *>(QString(), Qt::FindDirectChildrenOnly))
        return k;
    return new KulsoBefejezes(fomenu);
}

KulsoBefejezes::KulsoBefejezes(Tfomenu *fomenu) : QObject(fomenu), m_fomenu(fomenu)
{
    m_lepes = new QTimer(this);
    m_lepes->setInterval(50);
    connect(m_lepes, &QTimer::timeout, this, [this] { lepes(); });
    m_figyelo = new QTimer(this);
    m_figyelo->setInterval(1000);
    connect(m_figyelo, &QTimer::timeout, this, [this] { figyeles(); });
}

void KulsoBefejezes::jelzes()
{
    if (m_allapot == Allapot::Zaras)
        return;
    folytatas();
}

void KulsoBefejezes::folytatas()
{
    m_allapot = Allapot::Zaras;
    m_figyelo->stop();
    m_lepes->start();
}

void KulsoBefejezes::lepes()
{
    if (QWidget *m = QApplication::activeModalWidget()) {
        if (m == m_munkaban)
            return;
        auto *urlap = qobject_cast<Form *>(m);
        if (urlap && !m_folyik) {
            // From a timer of its own: finishing may show dialogs, which
            // the steps close meanwhile.
            m_folyik = true;
            m_munkaban = urlap;
            QTimer::singleShot(0, this, [this, u = QPointer<Form>(urlap)] { urlap_befejezese(u); });
        } else if (urlap) {
            // A form the running action opened (the exit's about box).
            urlap->close();
        } else if (auto *d = qobject_cast<QDialog *>(m)) {
            // A standard dialog is cancelled (a question without a cancel
            // button ignores its close box and is answered "Nem").
            d->reject();
        } else {
            m->close();
        }
        return;
    }
    if (m_folyik)
        return;
    if (!m_fomenu->isVisible()) {
        m_lepes->stop();
        return;
    }
    m_folyik = true;
    QTimer::singleShot(0, this, [this] { kilepes(); });
}

void KulsoBefejezes::urlap_befejezese(const QPointer<Form> &urlap)
{
    int hibakod = 0;
    const QString miert = probalva([&] { return urlap ? urlap->endFromOutside() : QString(); }, &hibakod);
    m_folyik = false;
    m_munkaban = nullptr;
    if (!miert.isEmpty()) {
        akadaly(miert, hibakod, urlap, true);
        return;
    }
    m_befejezett = urlap;
}

void KulsoBefejezes::kilepes()
{
    int hibakod = 0;
    QString miert = probalva(
        [&] {
            m_fomenu->MenuItem23Click();
            return QString();
        },
        &hibakod);
    m_folyik = false;
    if (!m_fomenu->isVisible()) {
        m_lepes->stop();
        return;
    }
    if (miert.isEmpty())
        miert = QStringLiteral("A főablak nem zárult be.");
    akadaly(miert, hibakod, nullptr, true);
}

void KulsoBefejezes::szamla_mentve(const QString &szam, const QString &fajta)
{
    try {
        kulso_zaras::feljegyzes(QStringLiteral("%1 (%2), %3")
                                    .arg(szam, fajta, Seam::now().toString(QStringLiteral("yyyy.MM.dd hh:mm"))));
    } catch (const std::exception &e) {
        // The invoice is stored; only the note for the next start is missing.
        logErrorDetails(e);
    }
}

void KulsoBefejezes::szamla_nem_mentheto(int hibakod) { akadaly(QString(), hibakod, m_befejezett, false); }

void KulsoBefejezes::akadaly(const QString &miert, int hibakod, Form *urlap, bool szolni)
{
    m_allapot = Allapot::Varakozas;
    m_lepes->stop();
    m_akadalyUrlap = urlap;
    m_urlapra = urlap != nullptr;
    // Whatever the fault was called: while the database cannot be written,
    // its being written again is worth a try.
    m_zarra = hibakod == SQLITE_BUSY || hibakod == SQLITE_LOCKED || !m_fomenu->ZConnection1.canWriteNow();
    m_lemezre = hibakod == SQLITE_FULL;
    m_szabad = szabad_hely();
    m_figyelo->start();
    // Scripts that end the program (the smoke run) wait for this line.
    if (qEnvironmentVariableIsSet("SZAMLA_INDULAS_JELZES")) {
        std::fputs("szamla: bezaras var\n", stdout);
        std::fflush(stdout);
    }
    if (szolni)
        Seam::error(akadaly_szovege(miert, m_urlapra || m_zarra || m_lemezre));
}

void KulsoBefejezes::figyeles()
{
    if (m_allapot != Allapot::Varakozas)
        return;
    const bool urlapNelkul = m_urlapra && !m_akadalyUrlap;
    if (urlapNelkul || (m_zarra && m_fomenu->ZConnection1.canWriteNow())
        || (m_lemezre && szabad_hely() >= m_szabad + kUjHely))
        folytatas();
}

qint64 KulsoBefejezes::szabad_hely() const
{
    QStorageInfo hely(QDir::currentPath());
    return hely.isValid() ? hely.bytesAvailable() : 0;
}

// -------------------------------------------------------------------- note

const QString kulso_zaras::fajlnev = QStringLiteral("kulso_zaras.txt");

void kulso_zaras::feljegyzes(const QString &sor)
{
    QByteArray tartalom;
    QFile f(QDir::current().filePath(fajlnev));
    if (f.open(QIODevice::ReadOnly))
        tartalom = f.readAll();
    f.close();
    if (!tartalom.isEmpty() && !tartalom.endsWith('\n'))
        tartalom += '\n';
    tartalom += sor.toUtf8() + '\n';
    DiskIo::writeFileAtomic(f.fileName(), tartalom);
}

void kulso_zaras::torles() { QFile::remove(QDir::current().filePath(fajlnev)); }

QString kulso_zaras::szoveg()
{
    QFile f(QDir::current().filePath(fajlnev));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString sorok = QString::fromUtf8(f.readAll()).trimmed();
    if (sorok.isEmpty())
        return {};
    return QStringLiteral("A program legutóbb kívülről kapott kérésre (például kijelentkezéskor) zárult be. A "
                          "szerkesztés alatt álló számlát ekkor a „Kész” gomb lépéseivel befejezte és elmentette:\r%1"
                          "\r\rNézze át, és ha kell, javítsa.")
        .arg(QString(sorok).replace(QLatin1Char('\n'), QLatin1Char('\r')));
}
