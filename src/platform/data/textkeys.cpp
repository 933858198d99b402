/*
 * Matches and locates UTF-8 texts by their bytes, with no QString built per text. A KeyList keeps
 * its texts back to back in one byte buffer, with the end offset of each text in a vector.
 * firstMatch searches a sorted KeyList by recursive binary search, taking the search key one code
 * point at a time. When case is ignored, it tries each member of that code point's fold class and
 * narrows the range to the keys whose next bytes are that member's UTF-8 form. Fold classes come
 * from a reverse folding map built once over the cased blocks, and the classes below 0x800 are
 * also kept in a table. matches gives the same answer for one text, and wellFormed and
 * foldTableComplete check the input rules the search depends on.
 */
#include "textkeys.h"

#include <QChar>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>

namespace textkeys {

namespace {
// The Unicode blocks that hold letters with case.
constexpr std::pair<char32_t, char32_t> kCasedBlocks[] = {
    {0x0000, 0x058F},   {0x10A0, 0x10FF},   {0x13A0, 0x13FF},   {0x1C80, 0x1CBF},   {0x1E00, 0x1FFF},
    {0x2100, 0x2D2F},   {0xA640, 0xA7FF},   {0xAB70, 0xABBF},   {0xFB00, 0xFB4F},   {0xFF00, 0xFF5F},
    {0x10400, 0x104FF}, {0x10570, 0x105BF}, {0x10C80, 0x10CFF}, {0x118A0, 0x118FF}, {0x16E40, 0x16E9F},
    {0x1E900, 0x1E95F}};

// Next code point of a UTF-8 text; malformed bytes stand for themselves.
char32_t nextCodePoint(const unsigned char *s, int n, int &i)
{
    const unsigned char c = s[i];
    // The length comes from the lead byte alone: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx
    // three and 11110xxx four, and any other byte counts as one. For example, 0xC3 0xA9 gives
    // length 2 and cp = (0x03 << 6) | 0x29 = 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text decodes its lead byte alone, so the loop below
    // never reads past n.
    if (i + len > n)
        len = 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k)
        cp = (cp << 6) | (s[i + k] & 0x3F);
    // The caller's index moves forward by the bytes used, and callers loop until it reaches the
    // length.
    i += len;
    return cp;
}

// Writes the UTF-8 form of cp into out, which needs room for four bytes, and returns the byte
// count. search compares these bytes with the stored key bytes.
int encode(char32_t cp, char *out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

}

std::vector<char32_t> foldClass(char32_t b)
{
    // Code points whose folding differs from themselves, by what they fold
    // to, read from the blocks that have cased letters only (a test checks
    // that no code point outside them folds).
    static const std::unordered_map<char32_t, std::vector<char32_t>> byFold = [] {
        // The map is filled once, on the first call. Each code point of the cased blocks that
        // folds to another is listed under the code point it folds to.
        std::unordered_map<char32_t, std::vector<char32_t>> m;
        for (const auto &[from, to] : kCasedBlocks)
            for (char32_t cp = from; cp <= to; ++cp) {
                const char32_t f = QChar::toCaseFolded(cp);
                if (f != cp)
                    m[f].push_back(cp);
            }
        return m;
    }();
    // The class is built from b, what b folds to, and everything listed under that target. For 'K'
    // (0x4B), f is 'k', and the entry for 'k' holds 'K' and U+212A, so the result is {0x4B, 0x6B,
    // 0x212A}.
    const char32_t f = QChar::toCaseFolded(b);
    std::vector<char32_t> out{b};
    if (f != b)
        out.push_back(f);
    const auto it = byFold.find(f);
    if (it != byFold.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    // b is always kept. Any other member stays only if it folds to the same f, so it equals b
    // under matches.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](char32_t a) { return a != b && QChar::toCaseFolded(a) != f; }),
              out.end());
    // Sorting puts the members in the order of their UTF-8 bytes. unique removes the repeats,
    // because b, f and the map entry can name the same code point.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace {

// The fold classes of the first code points (Latin, Greek, Cyrillic), worked
// out once: the search asks for one at every typed character.
constexpr char32_t kKeptClasses = 0x800;

// b must be below kKeptClasses. The table calls foldClass for each of the 0x800 code points on
// first use and is only read afterwards.
const std::vector<char32_t> &keptFoldClass(char32_t b)
{
    static const std::vector<std::vector<char32_t>> classes = [] {
        std::vector<std::vector<char32_t>> v(kKeptClasses);
        for (char32_t cp = 0; cp < kKeptClasses; ++cp)
            v[cp] = foldClass(cp);
        return v;
    }();
    return classes[b];
}

// Keys [lo, hi) all begin with the same `depth` bytes, which match the key
// up to byte `j`: the first of them that matches the rest.
int search(const KeyList &keys, size_t lo, size_t hi, size_t depth, const unsigned char *key, int keyLen, int j,
           bool ci, bool partial)
{
    // An empty range means no key continues with the bytes taken so far.
    if (lo >= hi)
        return -1;
    // The whole search key has been used. For a partial match, every key in the range starts with
    // it and lo is the lowest index. For a whole match, only a key with nothing past depth
    // qualifies, and such a key sorts first.
    if (j >= keyLen) {
        if (partial)
            return int(lo);
        // The shortest text of the range comes first.
        return keys[lo].size() == depth ? int(lo) : -1;
    }
    // j is a local copy, so each candidate below resumes from the same position in the key.
    const char32_t b = nextCodePoint(key, keyLen, j);
    std::vector<char32_t> own;
    std::span<const char32_t> candidates(&b, 1);
    // Without case folding, b is the only candidate. With folding, code points below 0x800 use the
    // cached class and others get a class built here, held in own so the span stays valid for the
    // loop.
    if (ci && b < kKeptClasses) {
        candidates = keptFoldClass(b);
    } else if (ci) {
        own = foldClass(b);
        candidates = own;
    }
    // The candidates ascend, so their key ranges ascend too. The first hit is therefore the lowest
    // matching index overall.
    for (const char32_t a : candidates) {
        char bytes[4];
        const size_t n = size_t(encode(a, bytes));
        // The `n` bytes after `depth` against those of `a` (a shorter rest
        // comes first).
        auto cmp = [&](size_t i) {
            const std::string_view k = keys[i];
            const size_t rest = k.size() - depth;
            const size_t m = rest < n ? rest : n;
            for (size_t x = 0; x < m; ++x) {
                const auto p = static_cast<unsigned char>(k[depth + x]), q = static_cast<unsigned char>(bytes[x]);
                if (p != q)
                    return p < q ? -1 : 1;
            }
            // A key whose remaining bytes are a proper prefix of a's bytes sorts before them.
            // Otherwise, equal leading bytes count as equal.
            return rest < n ? -1 : 0;
        };
        // The range of the keys whose next bytes are those of `a`.
        size_t l = lo, h = hi;
        // Lower bound: l becomes the first key in [lo, hi) that does not sort below a's bytes.
        while (l < h) {
            const size_t m = (l + h) / 2;
            if (cmp(m) < 0)
                l = m + 1;
            else
                h = m;
        }
        const size_t from = l;
        h = hi;
        // Upper bound: l ends just past the last key equal to a's bytes, so [from, l) holds the
        // keys that continue with a.
        while (l < h) {
            const size_t m = (l + h) / 2;
            if (cmp(m) <= 0)
                l = m + 1;
            else
                h = m;
        }
        // Example: keys {"a", "ab", "b"} and key "a". The candidate 'a' gives the range [0, 2),
        // and the recursion at depth 1 returns 0 whether or not partial is set, because "a" has
        // nothing left.
        const int found = search(keys, from, l, depth + n, key, keyLen, j, ci, partial);
        if (found >= 0)
            return found;
    }
    return -1;
}
}

// The new text goes in at the byte offset where text i used to start, and every later end offset
// grows by its length. For example, ends {3,5} with "xy" inserted at 1 becomes {3,5,7}.
void KeyList::insert(size_t i, std::string_view key)
{
    const size_t at = i ? m_ends[i - 1] : 0;
    m_bytes.insert(at, key);
    m_ends.insert(m_ends.begin() + std::ptrdiff_t(i), at + key.size());
    for (size_t k = i + 1; k < m_ends.size(); ++k)
        m_ends[k] += key.size();
}

// Removes the bytes of text i and moves every later end offset back by that length.
void KeyList::erase(size_t i)
{
    const size_t from = i ? m_ends[i - 1] : 0;
    const size_t length = m_ends[i] - from;
    m_bytes.erase(from, length);
    m_ends.erase(m_ends.begin() + std::ptrdiff_t(i));
    for (size_t k = i; k < m_ends.size(); ++k)
        m_ends[k] -= length;
}

// Walks every code point up to U+10FFFF, so it is slow. A false result means foldClass leaves out
// some code points that fold.
bool foldTableComplete()
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (QChar::toCaseFolded(cp) == cp)
            continue;
        bool inside = false;
        for (const auto &[from, to] : kCasedBlocks)
            inside = inside || (cp >= from && cp <= to);
        if (!inside)
            return false;
    }
    return true;
}

bool wellFormed(const char *text, size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp, min;
        // min rejects overlong forms. For example, 0xC0 0x80 decodes to 0, which is below 0x80.
        if ((c >> 5) == 0x6) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c >> 4) == 0xE) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c >> 3) == 0x1E) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            // This catches a stray continuation byte (0x80-0xBF) or a lead byte of 0xF8 or above.
            return false;
        }
        if (i + size_t(len) > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((s[i + size_t(k)] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += size_t(len);
    }
    return true;
}

bool matches(const unsigned char *col, int colLen, const unsigned char *key, int keyLen, bool caseInsensitive,
             bool partial)
{
    if (!caseInsensitive) {
        if (partial)
            return colLen >= keyLen && std::equal(key, key + keyLen, col);
        return colLen == keyLen && std::equal(key, key + keyLen, col);
    }
    // Case-insensitive, code point by code point, without building strings.
    int i = 0, j = 0;
    // The key drives the loop. A text that runs out first fails, and text left over after the key
    // is accepted only for a partial match.
    while (j < keyLen) {
        if (i >= colLen)
            return false;
        const char32_t a = nextCodePoint(col, colLen, i);
        const char32_t b = nextCodePoint(key, keyLen, j);
        // Equal code points need no folding. Otherwise simple case folding decides, so 'É' matches
        // 'é'.
        if (a != b && QChar::toCaseFolded(a) != QChar::toCaseFolded(b))
            return false;
    }
    return partial || i == colLen;
}

int firstMatch(const KeyList &keys, const std::string &key, bool caseInsensitive, bool partial)
{
    return search(keys, 0, keys.size(), 0, reinterpret_cast<const unsigned char *>(key.data()), int(key.size()), 0,
                  caseInsensitive, partial);
}

// Tries each start position in turn. Only the text is upper-cased, so a lower-case a-z in the
// fragment never matches. An empty fragment is always found, and text "abc" with fragment "BC"
// matches at position 1.
bool containsUpperAz(const unsigned char *text, int textLen, const unsigned char *fragment, int fragmentLen)
{
    if (fragmentLen == 0)
        return true;
    auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? (unsigned char)(c - 32) : c; };
    for (int i = 0; i + fragmentLen <= textLen; ++i) {
        if (up(text[i]) != fragment[0])
            continue;
        int k = 1;
        while (k < fragmentLen && up(text[i + k]) == fragment[k])
            ++k;
        if (k == fragmentLen)
            return true;
    }
    return false;
}

}
