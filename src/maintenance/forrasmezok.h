#pragma once
// Declares the field list of a legacy source table from a compact text:
// "KOD:C5 NEV:C25 SZURO:L INFORMACIO:M", where C<n> is a character field of
// n characters, L a flag, M a memo, D a date, S, I and G small, normal and
// large whole numbers, R a real and A the counter of a level 7 table.

#include <QString>

class DbfTable;

namespace forrasmezok {
void declare(DbfTable &t, const char *fields);
}
