#pragma once
// Formulas of report texts. A text mixes literal characters with bracketed
// expressions: "Számla [frDBDataSet1.KOD]", "[PAGE]/[PAGES]",
// "[SUM(frDBDataSet1.MINDOSSZESEN) | ### ##0.00 Ft]". "[[" is a literal "[".
//
// Expressions: numbers, 'text' or "text" literals, dataset fields
// (dataset.FIELD, names in any case), bare names (system values, report
// variables, objects of the report), + - * / (+ joins texts), comparisons
// = <> < > <= >=, parentheses and the functions IF(c, a, b), SUM(x),
// COUNT() or COUNT(dataset), UPPER(x), TRIM(x). After a "|" at the top level
// comes a display mask for numbers. PAGES, the page count, is known only
// when every page is laid out: it can be printed, not computed with.

#include "datasetbase.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct ReportExpr {
    enum Kind { Number, Text, FieldRef, Name, Negate, Binary, Call };
    Kind kind = Number;
    double number = 0;
    QString text;      // literal, name, operator or function name (upper case)
    QString dataset;   // FieldRef
    std::vector<std::unique_ptr<ReportExpr>> args;
};

// A value met while evaluating; `field` is set when the value came straight
// from a dataset field, so that its own display text can be printed.
struct ReportValue {
    QVariant value;
    Field field;
    bool isNumeric() const;
    double toNumber() const;
    QString toText() const;
};

// What an expression needs from the report being prepared.
class ReportExprContext {
public:
    virtual ~ReportExprContext() = default;
    virtual ReportValue fieldValue(const ReportExpr &ref) = 0;
    virtual ReportValue nameValue(const ReportExpr &name) = 0;
    virtual ReportValue aggregateValue(const ReportExpr &call) = 0;
};

// One compiled text: literal pieces and expressions with their masks.
class ReportFormula {
public:
    struct Piece {
        QString literal;                      // when expr is empty
        std::unique_ptr<ReportExpr> expr;
        QString mask;
    };
    // Throws PlatformError with a Hungarian description of the fault.
    static std::shared_ptr<ReportFormula> compile(const QString &text);

    const std::vector<Piece> &pieces() const { return m_pieces; }
    QString evaluate(ReportExprContext &ctx, const QString &objectMask) const;

    // Walks every node of every expression.
    template <typename F>
    void visit(F &&f) const
    {
        for (const Piece &p : m_pieces)
            if (p.expr)
                visitNode(*p.expr, f);
    }
    template <typename F>
    static void visitNode(const ReportExpr &e, F &&f)
    {
        f(e);
        for (const auto &a : e.args)
            visitNode(*a, f);
    }

private:
    std::vector<Piece> m_pieces;
};

namespace ReportExprEval {
ReportValue evaluate(const ReportExpr &e, ReportExprContext &ctx);
// The printed form of a value: through the mask when it is a number and a
// mask is given, else the field's own display text, else plain.
QString format(const ReportValue &v, const QString &mask);
// While one lives on this thread, format() remembers the numbers it wrote.
struct FormatMemo;
class FormatMemoScope {
public:
    FormatMemoScope();
    ~FormatMemoScope();
    FormatMemoScope(const FormatMemoScope &) = delete;
    FormatMemoScope &operator=(const FormatMemoScope &) = delete;

private:
    FormatMemo *m_memo = nullptr;
};
}

// The character that stands for the page count until it is known.
constexpr char16_t kPageCountMark = 0xE000;
