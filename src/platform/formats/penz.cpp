#include "penz.h"

#include "errors.h"

#include <QString>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Penz {
namespace {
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

using U128 = unsigned __int128;

constexpr int kMax128 = 38;   // 10^38 is the largest power of ten below 2^128
constexpr std::array<U128, kMax128 + 1> hatvanyok128()
{
    std::array<U128, kMax128 + 1> t{};
    U128 p = 1;
    for (int i = 0; i <= kMax128; ++i, p *= 10)
        t[size_t(i)] = p;
    return t;
}
constexpr std::array<U128, kMax128 + 1> kHatvany128 = hatvanyok128();

// An amount's absolute value as written: jegyek × 10^kitevo.
struct Alak {
    U128 jegyek = 0;
    int kitevo = 0;
    bool negativ = false;
};

// The 15 significant digits of a finite amount above 0 and below 2^53.
void tizenot_jegy_kiirva(double a, qint64 &jegyek, int &kitevo)
{
    if (tizenot_jegy(a, jegyek, kitevo))
        return;
    // to_chars gives what "%.14e" gives, without printf's cost.
    char buf[40];
    *std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 14).ptr = '\0';
    // buf: d.dddddddddddddde±x
    jegyek = buf[0] - '0';
    int i = 2;
    for (; buf[i] >= '0' && buf[i] <= '9'; ++i)
        jegyek = jegyek * 10 + (buf[i] - '0');
    kitevo = std::atoi(buf + i + 1);
}

// From 2^53 on every double is a whole number, written as it is; below,
// the 15 significant digits: the float noise below them is not part of the
// amount. Up to 2^64, so that a product of two stays below 2^128.
Alak alak(double osszeg)
{
    if (!std::isfinite(osszeg))
        tul_nagy(osszeg);
    Alak a;
    a.negativ = osszeg < 0;
    const double abs = std::fabs(osszeg);
    if (abs == 0)
        return a;
    if (abs >= 9007199254740992.0) {
        if (abs >= 18446744073709551616.0)
            tul_nagy(osszeg);
        a.jegyek = U128(quint64(abs));
        return a;
    }
    // Most amounts are whole or have two or four decimals: when abs is the
    // double nearest r / 10^k for a whole r of at most 15 digits, that
    // decimal is its 15 significant digits (they read back as abs), found
    // without the general search.
    for (const int k : {0, 2, 4}) {
        const double hatvany = k == 0 ? 1.0 : k == 2 ? 100.0 : 10000.0;
        const double r = std::nearbyint(abs * hatvany);
        if (r < 1e15 && r / hatvany == abs) {
            a.jegyek = U128(quint64(r));
            a.kitevo = -k;
            return a;
        }
    }
    qint64 jegyek = 0;
    int kitevo = 0;
    tizenot_jegy_kiirva(abs, jegyek, kitevo);
    kitevo -= 14;
    // Without its trailing zeros a product of two stays in 64 bits more often.
    while (jegyek % 10 == 0) {
        jegyek /= 10;
        ++kitevo;
    }
    a.jegyek = U128(jegyek);
    a.kitevo = kitevo;
    return a;
}

// jegyek × 10^k to a whole number by `mod`, with the sign; `forras` names
// the amount when the result cannot be counted.
qint64 kerekit(U128 jegyek, int k, Mod mod, bool negativ, double forras)
{
    if (jegyek == 0)
        return 0;
    constexpr U128 kMax = U128(std::numeric_limits<qint64>::max());
    if (jegyek <= U128(std::numeric_limits<quint64>::max()) && k < 0 && -k <= 19) {
        // The usual case in 64 bits: a division by a constant-sized power.
        const quint64 j = quint64(jegyek);
        const quint64 oszto = quint64(kHatvany128[size_t(-k)]);
        quint64 e = j / oszto;
        const quint64 maradek = j % oszto;
        const quint64 fel = oszto / 2;
        if (maradek > fel || (maradek == fel && (mod == Mod::FeleFelfele || (e & 1) != 0)))
            ++e;
        if (e > quint64(std::numeric_limits<qint64>::max()))
            tul_nagy(forras);
        return negativ ? -qint64(e) : qint64(e);
    }
    U128 e = 0;
    if (k >= 0) {
        if (k > kMax128 || jegyek > kMax / kHatvany128[size_t(k)])
            tul_nagy(forras);
        e = jegyek * kHatvany128[size_t(k)];
    } else if (-k <= kMax128) {
        const U128 oszto = kHatvany128[size_t(-k)];   // a power of ten ≥ 10
        e = jegyek / oszto;
        const U128 maradek = jegyek % oszto;
        const U128 fel = oszto / 2;
        if (maradek > fel || (maradek == fel && (mod == Mod::FeleFelfele || (e & 1) != 0)))
            ++e;
    }   // else: far below half of the last place (jegyek < 2^128 / 2 < 10^38 / 2)
    if (e > kMax)
        tul_nagy(forras);
    return negativ ? -qint64(e) : qint64(e);
}

// a × b / 10^osztoKitevo × 10^tizedes, exactly from the two amounts as
// written, then to a whole number by `mod`.
qint64 szorzat(double a, double b, int osztoKitevo, int tizedes, Mod mod)
{
    const Alak x = alak(a), y = alak(b);
    return kerekit(x.jegyek * y.jegyek, x.kitevo + y.kitevo - osztoKitevo + tizedes, mod, x.negativ != y.negativ,
                   a * b);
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
    const Alak a = alak(osszeg);
    return kerekit(a.jegyek, a.kitevo + tizedes, mod, a.negativ, osszeg);
}

qint64 fillerek(double osszeg) { return egeszkent(osszeg, 2, Mod::FeleFelfele); }

// Both operands are exact, so the quotient is the double nearest the
// decimal amount.
double osszegkent(qint64 f) { return double(f) / 100.0; }

double filler(double osszeg) { return osszegkent(fillerek(osszeg)); }

qint64 sorertek_fillerben(double mennyiseg, double egysegar)
{
    return szorzat(mennyiseg, egysegar, 0, 2, Mod::FeleFelfele);
}

double sorertek(double mennyiseg, double egysegar) { return osszegkent(sorertek_fillerben(mennyiseg, egysegar)); }

qint64 afa_fillerben(qint64 netto, double kulcs)
{
    const Alak k = alak(kulcs);
    const quint64 n = netto < 0 ? 0 - quint64(netto) : quint64(netto);
    return kerekit(U128(n) * k.jegyek, k.kitevo - 2, Mod::FeleFelfele, (netto < 0) != k.negativ,
                   double(netto) * kulcs / 100);
}

double afa(double netto, double kulcs) { return osszegkent(szorzat(netto, kulcs, 2, 2, Mod::FeleFelfele)); }

double filler_parosra(double osszeg) { return osszegkent(egeszkent(osszeg, 2, Mod::FeleParosra)); }

double forintra(double deviza, double arfolyam)
{
    return osszegkent(szorzat(deviza, arfolyam, 0, 2, Mod::FeleParosra));
}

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
