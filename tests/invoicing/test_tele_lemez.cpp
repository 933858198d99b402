// "Kész" on a full disk. The program's folder (database and line work file)
// lies on a small tmpfs; while the editor is open the disk fills to its last
// page, and the user presses Alt+Enter. The save fails, and so does what the
// list does after it (the work file cannot take its empty rows again): the
// editor must come back all the same with everything typed and the save's
// own reason. The user frees room and presses Alt+Enter again: saved once.
//
// Mounting a tmpfs needs root. Elsewhere the same steps run with the disk's
// refusals injected (SQLITE_FULL from the database, ENOSPC for every new
// record of the work file), and the test says so.

#include "szamlafixture.h"

#include "billentyuk.h"
#include "diskio.h"
#include "esemenyek.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
struct Eset {
    const char *nev;
    bool deviza;
    bool modositas;   // Alt+M on the stored invoice, else a new one by Insert
};
void PrintTo(const Eset &e, std::ostream *os) { *os << e.nev; }

class TeleLemez : public SzamlaTest, public ::testing::WithParamInterface<Eset> {
protected:
    void createDatabase(const QString &fajl) override
    {
        m_tmpfs = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=1m") == 0;
        // The working folder is the mounted one from now on.
        if (m_tmpfs)
            QDir::setCurrent(dir.path());
        else
            std::cout << "[   NOTE   ] no tmpfs can be mounted here: the full disk is injected\n";
        SzamlaTest::createDatabase(fajl);
    }
    void TearDown() override
    {
        van_hely();
        SzamlaTest::TearDown();
        if (m_tmpfs)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }

    // The disk is full: a file takes every page that is left.
    void megtelik()
    {
        if (!m_tmpfs) {
            conn.setFailureHook(
                [](const QString &s) {
                    return s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("UPDATE"))
                           || s.startsWith(QLatin1String("DELETE"));
                },
                SQLITE_FULL);
            // A record appended is the record and the end mark; rows written
            // in place still fit.
            const qint64 uj = munkafajl_rekordhossz() + 1;
            DiskIo::setWriteFaultHook([uj](const QString &f, qint64 n) {
                return f.endsWith(QLatin1String("mktetwork.dbf")) && n == uj ? ENOSPC : 0;
            });
            return;
        }
        const int fd = ::open(QFile::encodeName(path("toltelek")).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray darab(64 * 1024, 'x');
        for (qint64 n = darab.size(); n > 0;) {
            if (::write(fd, darab.constData(), size_t(n)) < 0) {
                ASSERT_EQ(errno, ENOSPC);
                n /= 2;
            }
        }
        ::close(fd);
    }
    void van_hely()
    {
        conn.setFailureHook({});
        DiskIo::setWriteFaultHook(nullptr);
        QFile::remove(path("toltelek"));
    }
    qint64 munkafajl_rekordhossz()
    {
        QFile f(path(munkafajl::fajlnev));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray fej = f.read(12);
        return fej.size() < 12 ? -1 : quint8(fej[10]) | (quint8(fej[11]) << 8);
    }

    // The stored lines of an invoice as "item quantity".
    QStringList tarolt_sorok(const QString &kod)
    {
        QStringList out;
        Statement st(conn, QStringLiteral("SELECT CIKKSZAM, KESZLET FROM %1 WHERE KOD = ? ORDER BY id")
                               .arg(GetParam().deviza ? "mktet_deviza" : "mktet"));
        st.bind(1, kod);
        while (st.step())
            out << st.text(0) + " " + QString::number(st.real(1));
        return out;
    }
    static QStringList munkasorok(Tszamlaszerkeszto *sz)
    {
        QStringList out;
        for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
            if (sz->table1->fieldByName("KESZLET").asFloat() != 0)
                out << sz->table1->fieldByName("CIKKSZAM").asString() + " "
                           + QString::number(sz->table1->fieldByName("KESZLET").asFloat());
        return out;
    }

    bool m_tmpfs = false;
};
}

TEST_P(TeleLemez, KeszKeepsTheEditorWithEverythingTypedAndSaysWhyTheSaveFailed)
{
    const Eset e = GetParam();
    if (e.deviza)
        deviza_szamla("2019-00001", "EUR", 300, {{"00001", "Kenyér", 1, 100, 27}});
    else
        szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    int mutatva = 0;
    QStringList masodszor;
    seam.onModalLive(e.deviza ? "szamlaimp1_deviza" : "szamlaimp1", [&](Form *f) {
        auto *sz = static_cast<Tszamlaszerkeszto *>(f);
        if (++mutatva == 1) {
            // A line of 3 × "Tej" after what the invoice holds, by keys.
            if (e.modositas)
                billentyuk::leut(Qt::Key_Down);
            ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
            cikket_valaszt("00002");
            billentyuk::enter();
            ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
            billentyuk::gepel("3");
            billentyuk::enter();
            billentyuk::enter();
            megtelik();
            billentyuk::leut(Qt::Key_Return, Qt::AltModifier);
            return;
        }
        masodszor = munkasorok(sz);
        van_hely();
        billentyuk::leut(Qt::Key_Return, Qt::AltModifier);
    });
    seam.onModalLive(e.deviza ? "eladasok_deviza" : "eladasok", [&](Form *) {
        if (e.modositas)
            billentyuk::leut(Qt::Key_M, Qt::AltModifier);
        else
            billentyuk::leut(Qt::Key_Insert);
    });
    if (e.deviza)
        Teladasok_deviza::megnyitas(nullptr);
    else
        Teladasok::megnyitas(nullptr);

    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.errors().size(), 1u) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(seam.errors().first().startsWith("A számla nem menthető: Megtelt a lemez"))
        << seam.errors().first().toStdString();
    for (const QString &u : seam.messages())
        EXPECT_FALSE(u.contains(munkafajl::fajlnev)) << u.toStdString();
    const QStringList vart = e.modositas ? QStringList{"00001 1", "00002 3"} : QStringList{"00002 3"};
    EXPECT_EQ(masodszor, vart);
    const QString kod = e.modositas ? "2019-00001" : "2019-00002";
    EXPECT_EQ(tarolt_sorok(kod), vart);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(e.deviza ? "mszkifej_deviza" : "mszkifej")).toInt(),
              e.modositas ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Lemez, TeleLemez,
                         ::testing::Values(Eset{"belfoldi_uj", false, false}, Eset{"belfoldi_javitas", false, true},
                                           Eset{"deviza_uj", true, false}, Eset{"deviza_javitas", true, true}),
                         [](const auto &i) { return std::string(i.param.nev); });
