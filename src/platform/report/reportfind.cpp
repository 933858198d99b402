#include "reportfind.h"

#include <algorithm>
#include <vector>

namespace {
// A text folded, with the place in the text that each folded letter comes
// from (and, last, the text's length). Folded a letter at a time with the
// marks that follow it, so that a place is known even where folding
// changes the length ("ß" gives "ss", "o" and a combining accent give "ő").
struct Folded {
    QString text;
    std::vector<qsizetype> origin;
};

Folded foldWithOrigins(const QString &text, const QString &whole)
{
    Folded f;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i + ((text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1);
        while (j < text.size()) {
            const char32_t c = (text.at(j).isHighSurrogate() && j + 1 < text.size())
                                   ? QChar::surrogateToUcs4(text.at(j), text.at(j + 1))
                                   : text.at(j).unicode();
            if (QChar::combiningClass(c) == 0)
                break;
            j += QChar::requiresSurrogates(c) ? 2 : 1;
        }
        const QString piece = ReportFind::fold(text.mid(i, j - i));
        f.text += piece;
        f.origin.insert(f.origin.end(), size_t(piece.size()), i);
        i = j;
    }
    f.origin.push_back(text.size());
    if (f.text != whole) {
        // Letters that fold together across the pieces (rare scripts): the
        // places are only near.
        f.text = whole;
        f.origin.resize(size_t(whole.size()) + 1);
        for (qsizetype k = 0; k <= whole.size(); ++k)
            f.origin[size_t(k)] = std::min(k, text.size());
    }
    return f;
}

// The hits of a page in reading order: its text operations from the top,
// and the hits of each one from its left.
std::vector<ReportHit> hitsOnPage(const ReportDocument &doc, int page, const QString &needle)
{
    std::vector<ReportHit> out;
    const std::vector<ReportOp> &ops = doc.ops(page);
    for (int op : doc.textsInReadingOrder(page)) {
        const QString &text = ops[size_t(op)].text;
        const QString whole = ReportFind::fold(text);
        if (!whole.contains(needle))
            continue;
        const Folded f = foldWithOrigins(text, whole);
        for (qsizetype at = f.text.indexOf(needle); at >= 0; at = f.text.indexOf(needle, at + needle.size())) {
            ReportHit h;
            h.page = page;
            h.op = op;
            h.at = at;
            h.from = f.origin[size_t(at)];
            h.length = std::max<qsizetype>(f.origin[size_t(at + needle.size())] - h.from, 0);
            h.rect = ops[size_t(op)].rect.normalized();
            out.push_back(h);
        }
    }
    return out;
}
}

namespace ReportFind {
QString fold(const QString &text)
{
    // Composed first, so that an "o" followed by a combining double acute
    // is the same letter as "ő".
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

ReportHit next(const ReportDocument &doc, const QString &text, const ReportHit &after, int startPage)
{
    const int n = doc.pageCount();
    const QString needle = fold(text);
    if (n == 0 || needle.isEmpty())
        return {};
    const bool resume = after.found() && after.page < n;
    const int first = resume ? after.page : std::clamp(startPage, 0, n - 1);

    // The rest of the first page, then the other pages round, then the
    // first page up to and including the last hit (it may be the only one).
    const std::vector<ReportHit> hits = hitsOnPage(doc, first, needle);
    size_t from = 0;
    if (resume) {
        const auto at = std::find_if(hits.begin(), hits.end(),
                                     [&](const ReportHit &h) { return h.op == after.op && h.at == after.at; });
        from = at == hits.end() ? 0 : size_t(at - hits.begin()) + 1;
    }
    if (from < hits.size())
        return hits[from];
    for (int k = 1; k < n; ++k) {
        const int page = (first + k) % n;
        const std::vector<ReportHit> h = hitsOnPage(doc, page, needle);
        if (!h.empty())
            return h.front();
    }
    if (!hits.empty())
        return hits.front();
    return {};
}
}
