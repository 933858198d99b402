#pragma once
// Text helpers without forms or state: zero-padded numbers, amounts in
// Hungarian words for printed invoices, a fixed-width slice of a text and a
// plain file copy.

#include <QString>
#include <cstdint>

// The number's decimal text with "0" put in front until it is `hossz`
// characters long; a longer text comes back unchanged. A negative number
// keeps its sign and the zeros go in front of it (-5 at 4 gives "00-5").
QString nullas_szam(std::int32_t szam, int hossz);

// The amount, rounded to whole forint (a half to the even neighbour), in
// Hungarian words as one run without blanks: "KETTŐezerTIZenKILENC". A
// negative amount starts with "mínusz". Zero gives an empty text.
// Every whole amount up to 999 999 999 999 999 999 forint is spelled, the
// groups above a million named "milliárd", "billió" and "billiárd"; a larger
// amount, infinity or NaN raises ConvertError rather than print a wrong text.
QString szam_betuvel(double osszeg);

// The largest amount szam_betuvel spells (after rounding).
constexpr std::int64_t szam_betuvel_felso_hatar = 999999999999999999LL;

// Nine characters of the text followed by seven blanks, from the 1-based
// position `kezdet` (a position below 1 counts as 1).
QString szovegresz(const QString &szoveg, int kezdet);

// Copies a file byte for byte in blocks of 2048 bytes. Raises PlatformError
// with a Hungarian text when the source cannot be read or the target cannot
// be written in full.
void file_masolas(const QString &forras, const QString &cel);
