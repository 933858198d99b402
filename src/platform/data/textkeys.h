#pragma once
// Searching and filtering texts the way the datasets compare them, without
// building a QString per row: the sorted key bytes of a view searched by
// binary search, and the "contains, a-z upper-cased" test of the browsers'
// word filter.

#include <string>
#include <vector>

namespace textkeys {

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF): then a code point compares the same as its bytes.
bool wellFormed(const char *s, size_t n);

// The comparison of a locate on texts: the whole text or its start equals
// the key, by code point, case-insensitively by simple case folding when
// asked. Malformed bytes stand for themselves.
bool matches(const unsigned char *text, int textLen, const unsigned char *key, int keyLen,
             bool caseInsensitive, bool partial);

// The first index of `keys` (sorted byte by byte, as unsigned) whose text
// `matches` the key; -1 when none. Every key and the search text must be
// well-formed UTF-8.
int firstMatch(const std::vector<std::string> &keys, const std::string &key, bool caseInsensitive, bool partial);

// Whether every code point that folds to another lies in the blocks the
// search reads its case classes from (for the tests).
bool foldTableComplete();

// Whether `text`, with the letters a-z upper-cased (accented letters keep
// their case), contains `fragment` (compared as given).
bool containsUpperAz(const unsigned char *text, int textLen, const unsigned char *fragment, int fragmentLen);

}
