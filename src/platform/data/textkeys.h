#pragma once
// Searching and filtering texts the way the datasets compare them, without
// building a QString per row: the sorted key bytes of a view searched by
// binary search, and the "contains, a-z upper-cased" test of the browsers'
// word filter.

#include <string>
#include <string_view>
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

// Texts kept one after the other in one buffer: a view's keys, without an
// allocation per row.
class KeyList {
public:
    size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](size_t i) const
    {
        const size_t from = i ? m_ends[i - 1] : 0;
        return std::string_view(m_bytes.data() + from, m_ends[i] - from);
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    void push_back(std::string_view key)
    {
        m_bytes.append(key);
        m_ends.push_back(m_bytes.size());
    }
    void insert(size_t i, std::string_view key);
    void erase(size_t i);
    void clear()
    {
        m_bytes.clear();
        m_ends.clear();
    }
    void reserve(size_t n)
    {
        m_ends.reserve(n);
        m_bytes.reserve(n * 8);
    }
    void swap(KeyList &other)
    {
        m_bytes.swap(other.m_bytes);
        m_ends.swap(other.m_ends);
    }

private:
    std::string m_bytes;
    std::vector<size_t> m_ends;
};

// The first index of `keys` (sorted byte by byte, as unsigned) whose text
// `matches` the key; -1 when none. Every key and the search text must be
// well-formed UTF-8.
int firstMatch(const KeyList &keys, const std::string &key, bool caseInsensitive, bool partial);

// The code points that fold to the same code point as `b`, `b` among them,
// ascending (which is the order of their UTF-8 bytes).
std::vector<char32_t> foldClass(char32_t b);

// Whether every code point that folds to another lies in the blocks the
// search reads its case classes from (for the tests).
bool foldTableComplete();

// Whether `text`, with the letters a-z upper-cased (accented letters keep
// their case), contains `fragment` (compared as given).
bool containsUpperAz(const unsigned char *text, int textLen, const unsigned char *fragment, int fragmentLen);

}
