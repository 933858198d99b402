#include "penz.h"

#include "errors.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Penz {
namespace {
const qint64 kHatvany[] = {1LL,
                           10LL,
                           100LL,
                           1000LL,
                           10000LL,
                           100000LL,
                           1000000LL,
                           10000000LL,
                           100000000LL,
                           1000000000LL,
                           10000000000LL,
                           100000000000LL,
                           1000000000000LL,
                           10000000000000LL,
                           100000000000000LL,
                           1000000000000000LL,
                           10000000000000000LL,
                           100000000000000000LL};
constexpr int kMaxHatvany = 17;

[[noreturn]] void tul_nagy(double osszeg)
{
    throw ConvertError(QStringLiteral("Az összeg (%1) nem számolható: túl nagy vagy nem szám.")
                           .arg(QString::number(osszeg, 'g', 17)));
}
}

qint64 egeszkent(double osszeg, int tizedes, Mod mod)
{
    if (!std::isfinite(osszeg))
        tul_nagy(osszeg);
    if (osszeg == 0)
        return 0;
    if (std::fabs(osszeg) >= 9007199254740992.0) {
        // From 2^53 on every double is a whole number: nothing to round.
        long double v = std::fabs(static_cast<long double>(osszeg));
        for (int i = 0; i < tizedes; ++i)
            v *= 10;
        if (v >= 9.2e18L)
            tul_nagy(osszeg);
        return osszeg < 0 ? -qint64(v) : qint64(v);
    }
    // The amount as 15 significant digits and a power of ten: the float
    // noise below them is not part of the amount.
    // to_chars gives what "%.14e" gives, without printf's cost.
    char buf[40];
    *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(osszeg), std::chars_format::scientific, 14).ptr = '\0';
    // buf: d.dddddddddddddde±x
    qint64 jegyek = buf[0] - '0';
    int i = 2;
    for (; buf[i] >= '0' && buf[i] <= '9'; ++i)
        jegyek = jegyek * 10 + (buf[i] - '0');
    const int kitevo = std::atoi(buf + i + 1);
    // value = jegyek × 10^(kitevo - 14); wanted: value × 10^tizedes.
    const int k = kitevo - 14 + tizedes;
    qint64 eredmeny = 0;
    if (k >= 0) {
        if (k > 3)   // 15 digits × 10^4 and more overflow the counting range
            tul_nagy(osszeg);
        eredmeny = jegyek * kHatvany[k];
    } else if (-k > kMaxHatvany - 1) {
        eredmeny = 0;   // far below half of the last place
    } else {
        const qint64 oszto = kHatvany[-k];
        const qint64 hanyados = jegyek / oszto;
        const qint64 maradek = jegyek % oszto;
        const qint64 fel = oszto / 2;   // oszto is a power of ten ≥ 10
        eredmeny = hanyados;
        if (maradek > fel || (maradek == fel && (mod == Mod::FeleFelfele || hanyados % 2 != 0)))
            ++eredmeny;
    }
    return osszeg < 0 ? -eredmeny : eredmeny;
}

qint64 fillerek(double osszeg) { return egeszkent(osszeg, 2, Mod::FeleFelfele); }

// Both operands are exact, so the quotient is the double nearest the
// decimal amount.
double osszegkent(qint64 f) { return double(f) / 100.0; }

double filler(double osszeg) { return osszegkent(fillerek(osszeg)); }

double sorertek(double mennyiseg, double egysegar) { return filler(mennyiseg * egysegar); }

double afa(double netto, double kulcs) { return filler(netto * kulcs / 100.0); }

double filler_parosra(double osszeg) { return osszegkent(egeszkent(osszeg, 2, Mod::FeleParosra)); }

double forintra(double deviza, double arfolyam) { return filler_parosra(deviza * arfolyam); }

double egeszre(double osszeg) { return double(egeszkent(osszeg, 0, Mod::FeleParosra)); }

double otrekerekites(double osszeg)
{
    if (osszeg == 0)
        return 0;
    if (osszeg < 0)
        return -otrekerekites(-osszeg);
    const qint64 r = egeszkent(osszeg, 0, Mod::FeleParosra);
    const qint64 tizes = r / 10 * 10;
    const qint64 utolso = r - tizes;
    if (utolso <= 2)
        return double(tizes);
    if (utolso <= 7)
        return double(tizes + 5);
    return double(tizes + 10);
}
}
