#pragma once
// Every rounding of money in the program happens here, so that what the
// editor shows, what the header stores and what the paper prints are the
// same figures, and a later move to whole fillérs is one change.
//
// Amounts are doubles, but rounding works on their decimal text: an amount
// is taken as written to 15 significant digits (1.015 is 1.015, not
// 1.01499999999999990230037), then rounded in decimal. That is what a
// person with a calculator gets, and what the printouts' masks show.
//
// The rules:
// - line values, VAT of a rate, fillér/cent amounts: to 2 decimals, a half
//   away from zero (the usual commercial rounding; a storno mirrors the
//   invoice it cancels);
// - currency to forint: to the fillér, a half to the even neighbour;
// - whole forints (amount in words, cash rounding's first step): a half to
//   the even neighbour;
// - cash rounding: to a whole forint ending in 0 or 5 (1-2 down, 3-7 to 5,
//   8-9 up), the sign kept.
// A sum of rounded amounts is added in whole fillérs, so 0.10 + 0.20 is
// 0.30 and not 0.30000000000000004.
//
// A product (line value, VAT, forint value) is worked out exactly from its
// two amounts as written, in 128-bit integers, and only then rounded: the
// product of two doubles keeps 15 significant digits, which at the top of
// the range an invoice accepts leave too few decimals (1.001 × 9 999 999
// 904.97 is 10 009 999 904.874 97, not …904.88). Amounts with at most 15
// significant digits, every fillér amount below 10^13 among them, are
// counted exactly.

#include <QtGlobal>

namespace Penz {
enum class Mod { FeleFelfele, FeleParosra };   // half away from zero / half to even

// The amount times 10^tizedes, rounded to a whole number by `mod`. Throws
// ConvertError for an amount that is not finite or too large to count.
qint64 egeszkent(double osszeg, int tizedes, Mod mod);

// Whole fillérs (cents) of an amount, a half away from zero.
qint64 fillerek(double osszeg);
// Fillérs back to an amount (the double nearest the decimal value).
double osszegkent(qint64 fillerek);

// An amount to the fillér or cent, a half away from zero.
double filler(double osszeg);

// The net value of an invoice line: quantity × unit price to the fillér,
// a half away from zero.
double sorertek(double mennyiseg, double egysegar);

// The VAT of a rate's net amount (already in fillérs): net × rate / 100 to
// the fillér, a half away from zero.
double afa(double netto, double kulcs);

// The same two in whole fillérs, without the way through a double: a line's
// net value, and the VAT of a net given in fillérs.
qint64 sorertek_fillerben(double mennyiseg, double egysegar);
qint64 afa_fillerben(qint64 netto, double kulcs);

// An amount to the fillér or cent, a half to the even neighbour (the
// audit export's two decimals).
double filler_parosra(double osszeg);

// An amount in a currency converted to forint at `arfolyam`, to the fillér,
// a half to the even neighbour.
double forintra(double deviza, double arfolyam);

// To a whole number, a half to the even neighbour.
double egeszre(double osszeg);

// Cash rounding to a whole forint ending in 0 or 5.
double otrekerekites(double osszeg);
}
