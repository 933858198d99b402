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

// The amount's first 15 significant digits as printf's "%.14e" gives them
// (the nearest, a half to the even neighbour, exponent of the rounded
// figure), worked out in 128-bit integers: printf costs a microsecond, and
// every row of a list rounds several amounts. False outside the amounts
// this covers (below 1e-13); printf answers those.
const quint64 kOt[] = {1ULL,
                       5ULL,
                       25ULL,
                       125ULL,
                       625ULL,
                       3125ULL,
                       15625ULL,
                       78125ULL,
                       390625ULL,
                       1953125ULL,
                       9765625ULL,
                       48828125ULL,
                       244140625ULL,
                       1220703125ULL,
                       6103515625ULL,
                       30517578125ULL,
                       152587890625ULL,
                       762939453125ULL,
                       3814697265625ULL,
                       19073486328125ULL,
                       95367431640625ULL,
                       476837158203125ULL,
                       2384185791015625ULL,
                       11920928955078125ULL,
                       59604644775390625ULL,
                       298023223876953125ULL,
                       1490116119384765625ULL,
                       7450580596923828125ULL};

bool tizenot_jegy(double a, qint64 &jegyek, int &kitevo)
{
    using U = unsigned __int128;
    int kettes = 0;
    const double tort = std::frexp(a, &kettes);
    const U m = U(quint64(std::ldexp(tort, 53)));   // a = m × 2^(kettes - 53), exactly
    const int q = kettes - 53;
    // a is at least 2^(kettes - 1): the decimal exponent is at least this
    // (log10 2 as 78913 / 2^18), one below at most; the loop corrects it.
    int e = ((kettes - 1) * 78913) >> 18;
    const U also = U(100000000000000ULL), felso = U(1000000000000000ULL);
    for (int probak = 0; probak < 3; ++probak) {
        // a × 10^(14 - e) = m × 5^j × 2^(q + j) as szamlalo / nevezo
        const int j = 14 - e;
        if (j > 27 || j < -2)
            return false;
        U szamlalo = m, nevezo = 1;
        if (j >= 0)
            szamlalo *= kOt[j];
        else
            nevezo *= kOt[-j];
        const int s = q + j;
        if (s >= 0) {
            if (s > 40 || (szamlalo >> (127 - s)) != 0)
                return false;
            szamlalo <<= s;
        } else {
            if (-s > 60)
                return false;
            nevezo <<= -s;
        }
        if (szamlalo < also * nevezo) {
            --e;
            continue;
        }
        if (szamlalo >= felso * nevezo) {
            ++e;
            continue;
        }
        U d = szamlalo / nevezo;
        const U maradek = szamlalo % nevezo;
        if (2 * maradek > nevezo || (2 * maradek == nevezo && (d & 1) != 0))
            ++d;
        if (d == felso) {
            d = also;
            ++e;
        }
        jegyek = qint64(d);
        kitevo = e;
        return true;
    }
    return false;
}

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
    qint64 jegyek = 0;
    int kitevo = 0;
    if (!tizenot_jegy(std::fabs(osszeg), jegyek, kitevo)) {
        // to_chars gives what "%.14e" gives, without printf's cost.
        char buf[40];
        *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(osszeg), std::chars_format::scientific, 14).ptr = '\0';
        // buf: d.dddddddddddddde±x
        jegyek = buf[0] - '0';
        int i = 2;
        for (; buf[i] >= '0' && buf[i] <= '9'; ++i)
            jegyek = jegyek * 10 + (buf[i] - '0');
        kitevo = std::atoi(buf + i + 1);
    }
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
