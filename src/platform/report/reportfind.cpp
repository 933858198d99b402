#include "reportfind.h"

#include <algorithm>
#include <vector>

namespace {
// The text operations of a page that hold the folded needle, in reading order.
std::vector<int> hitsOnPage(const ReportDocument &doc, int page, const QString &needle)
{
    std::vector<int> out;
    const std::vector<ReportOp> &ops = doc.ops(page);
    for (int op : doc.textsInReadingOrder(page))
        if (ReportFind::fold(ops[size_t(op)].text).contains(needle))
            out.push_back(op);
    return out;
}

ReportHit hitAt(const ReportDocument &doc, int page, int op)
{
    ReportHit h;
    h.page = page;
    h.op = op;
    h.rect = doc.ops(page).at(size_t(op)).rect.normalized();
    return h;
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
    std::vector<int> hits = hitsOnPage(doc, first, needle);
    size_t from = 0;
    if (resume) {
        const auto at = std::find(hits.begin(), hits.end(), after.op);
        from = at == hits.end() ? 0 : size_t(at - hits.begin()) + 1;
    }
    if (from < hits.size())
        return hitAt(doc, first, hits[from]);
    for (int k = 1; k < n; ++k) {
        const int page = (first + k) % n;
        const std::vector<int> h = hitsOnPage(doc, page, needle);
        if (!h.empty())
            return hitAt(doc, page, h.front());
    }
    if (!hits.empty())
        return hitAt(doc, first, hits.front());
    return {};
}
}
