/*
 * Turns report formula text into pieces of literal text and bracketed expressions, each expression
 * optionally followed by a mask after a bar. Bracketed text is split into tokens by Lexer and
 * parsed by Parser, a recursive-descent parser with caps on nesting and node count, into
 * ReportExpr trees. Evaluation walks a tree and hands field references, bare names and aggregate
 * calls to the ReportExprContext. ReportValue converts between numbers and text. Masked numbers
 * are formatted through a per-thread memo while a FormatMemoScope has one installed.
 */
#include "reportexpr.h"

#include <cstring>

#include "errors.h"
#include "formats.h"

#include <cmath>
#include <cstring>

namespace {
// Boolean counts as numeric here, so boolean fields take part in arithmetic and in numeric
// comparison.
bool isNumericKind(FieldKind k)
{
    switch (k) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Boolean:
        return true;
    default:
        return false;
    }
}

QString numberText(double d)
{
    // Whole finite values under 1e15 in magnitude print with no fraction, e.g. 3.0 gives "3".
    // Fractions, NaN, infinities and larger values go through Formats::floatToStr.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return Formats::floatToStr(d);
}

// ------------------------------------------------------------ tokens

struct Token {
    // pos is the offset where the token starts, after whitespace is skipped. Once input runs out,
    // every call gives an End token.
    enum Kind { End, Ident, Number, Text, Op } kind = End;
    QString text;
    double number = 0;
    int pos = 0;
};

// Keeps only a reference to the text, so the string must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    Token next()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s.at(m_i);
        // An identifier starts with a letter or underscore and goes on with letters, digits or
        // underscores.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = m_i;
            while (j < m_s.size() && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_')))
                ++j;
            t.kind = Token::Ident;
            t.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        if (c.isDigit()) {
            int j = m_i;
            // Digits and dots are taken greedily, so "1.2.3" becomes one token that fails to
            // convert. There is no exponent form, and ".5" lexes as the "." operator followed by
            // 5.
            while (j < m_s.size() && (m_s.at(j).isDigit() || m_s.at(j) == QLatin1Char('.')))
                ++j;
            bool ok = false;
            t.number = m_s.mid(m_i, j - m_i).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("hibás szám: „%1”").arg(m_s.mid(m_i, j - m_i)));
            t.kind = Token::Number;
            m_i = j;
            return t;
        }
        // Either quote character opens a text, and only the same character closes it. Doubling it
        // inside stands for one, so 'it''s' gives it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString out;
            int j = m_i + 1;
            for (;;) {
                if (j >= m_s.size())
                    fail(QStringLiteral("lezáratlan szöveg"));
                if (m_s.at(j) == c) {
                    if (j + 1 < m_s.size() && m_s.at(j + 1) == c) {   // doubled quote
                        out += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += m_s.at(j++);
            }
            t.kind = Token::Text;
            t.text = out;
            // Skips the closing quote.
            m_i = j + 1;
            return t;
        }
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString two = m_s.mid(m_i, 2);
        t.kind = Token::Op;
        // Two-character operators are tried first so "<=" is not split into "<" and "=".
        if (twoChar.contains(two)) {
            t.text = two;
            m_i += 2;
            return t;
        }
        // "." is an operator token so the parser can join dataset and field names.
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            t.text = c;
            ++m_i;
            return t;
        }
        fail(QStringLiteral("váratlan jel: „%1”").arg(c));
    }

    [[noreturn]] void fail(const QString &why) const { throw PlatformError(why); }

private:
    const QString &m_s;
    int m_i = 0;
};

// ------------------------------------------------------------ parser

class Parser {
public:
    // Reads the first token at once, so m_tok always holds the lookahead.
    explicit Parser(const QString &s) : m_lex(s) { advance(); }

    // The whole string must be one comparison; leftover tokens, as in "1 2", fail.
    std::unique_ptr<ReportExpr> parseAll()
    {
        if (m_tok.kind == Token::End)
            m_lex.fail(QStringLiteral("üres kifejezés"));
        auto e = comparison();
        if (m_tok.kind != Token::End)
            m_lex.fail(QStringLiteral("fölösleges rész: „%1”").arg(m_tok.text));
        return e;
    }

private:
    void advance() { m_tok = m_lex.next(); }
    bool isOp(const char *op) const { return m_tok.kind == Token::Op && m_tok.text == QLatin1String(op); }
    void expect(const char *op)
    {
        if (!isOp(op))
            m_lex.fail(QStringLiteral("„%1” hiányzik").arg(QLatin1String(op)));
        advance();
    }

    // Nesting and size have limits far above any real template: a formula
    // beyond them is a fault of the template, not a reason to run the stack
    // dry while parsing, evaluating or freeing it.
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxNodes = 2000;
    // Raises the nesting count for the lifetime of one comparison or negation and lowers it on
    // exit, even when an error unwinds. Parentheses and call arguments recurse through comparison,
    // so that is where nesting is counted.
    struct Deeper {
        Parser &p;
        explicit Deeper(Parser &parser) : p(parser)
        {
            if (++p.m_depth > kMaxDepth)
                p.m_lex.fail(QStringLiteral("túl mélyen egymásba ágyazott kifejezés (legfeljebb %1 szint)").arg(kMaxDepth));
        }
        ~Deeper() { --p.m_depth; }
    };
    std::unique_ptr<ReportExpr> node()
    {
        // Every node allocated counts, including the one primary makes before seeing a
        // parenthesis, so "(1)" uses two.
        if (++m_nodes > kMaxNodes)
            m_lex.fail(QStringLiteral("túl hosszú kifejezés (legfeljebb %1 tag)").arg(kMaxNodes));
        return std::make_unique<ReportExpr>();
    }

    std::unique_ptr<ReportExpr> binary(const QString &op, std::unique_ptr<ReportExpr> a, std::unique_ptr<ReportExpr> b)
    {
        auto e = node();
        e->kind = ReportExpr::Binary;
        e->text = op;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // Takes at most one comparison operator, so "a < b < c" leaves the second "<" behind and
    // parsing fails.
    std::unique_ptr<ReportExpr> comparison()
    {
        Deeper d(*this);
        auto a = additive();
        static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
        if (m_tok.kind == Token::Op && ops.contains(m_tok.text)) {
            const QString op = m_tok.text;
            advance();
            a = binary(op, std::move(a), additive());
        }
        return a;
    }

    std::unique_ptr<ReportExpr> additive()
    {
        auto a = multiplicative();
        // The loop builds a left-leaning tree without recursion: "8-3-2" is (8-3)-2, giving 3.
        while (isOp("+") || isOp("-")) {
            const QString op = m_tok.text;
            advance();
            a = binary(op, std::move(a), multiplicative());
        }
        return a;
    }

    std::unique_ptr<ReportExpr> multiplicative()
    {
        auto a = unary();
        while (isOp("*") || isOp("/")) {
            const QString op = m_tok.text;
            advance();
            a = binary(op, std::move(a), unary());
        }
        return a;
    }

    // Minus binds tighter than multiplication, so "-a*b" is (-a)*b. Repeated minus signs nest, and
    // each one counts toward the depth limit.
    std::unique_ptr<ReportExpr> unary()
    {
        if (isOp("-")) {
            Deeper d(*this);
            advance();
            auto e = node();
            e->kind = ReportExpr::Negate;
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    std::unique_ptr<ReportExpr> primary()
    {
        auto e = node();
        switch (m_tok.kind) {
        case Token::Number:
            e->kind = ReportExpr::Number;
            e->number = m_tok.number;
            advance();
            return e;
        case Token::Text:
            e->kind = ReportExpr::Text;
            e->text = m_tok.text;
            advance();
            return e;
        case Token::Op:
            if (isOp("(")) {
                advance();
                auto inner = comparison();
                expect(")");
                return inner;
            }
            m_lex.fail(QStringLiteral("váratlan jel: „%1”").arg(m_tok.text));
        case Token::End:
            m_lex.fail(QStringLiteral("a kifejezés hiányos"));
        case Token::Ident:
            break;
        }
        const QString name = m_tok.text;
        advance();
        if (isOp("(")) {
            advance();
            e->kind = ReportExpr::Call;
            // Function names are upper-cased, so they match in any case. Bare names and dataset
            // names keep their case.
            e->text = name.toUpper();
            if (!isOp(")")) {
                for (;;) {
                    // Arguments are full comparisons, so IF(a>0, ...) works. An empty list falls
                    // through to the advance that consumes ")".
                    e->args.push_back(comparison());
                    if (isOp(")"))
                        break;
                    expect(",");
                }
            }
            advance();
            checkCall(*e);
            return e;
        }
        // "name.field" becomes a field reference. Any other identifier is a Name for the context
        // to resolve.
        if (isOp(".")) {
            advance();
            if (m_tok.kind != Token::Ident)
                m_lex.fail(QStringLiteral("mezőnév hiányzik a(z) „%1.” után").arg(name));
            e->kind = ReportExpr::FieldRef;
            e->dataset = name;
            e->text = m_tok.text;
            advance();
            return e;
        }
        e->kind = ReportExpr::Name;
        e->text = name;
        return e;
    }

    // Checks arity when compiling. COUNT accepts no argument or only a bare name, SUM any one
    // expression, and IF exactly three. Any other function name fails.
    void checkCall(const ReportExpr &e)
    {
        const size_t n = e.args.size();
        bool ok = false;
        if (e.text == QLatin1String("IF"))
            ok = n == 3;
        else if (e.text == QLatin1String("SUM") || e.text == QLatin1String("UPPER") || e.text == QLatin1String("TRIM"))
            ok = n == 1;
        else if (e.text == QLatin1String("COUNT"))
            ok = n == 0 || (n == 1 && e.args[0]->kind == ReportExpr::Name);
        else
            m_lex.fail(QStringLiteral("ismeretlen függvény: „%1”").arg(e.text));
        if (!ok)
            m_lex.fail(QStringLiteral("a(z) %1 függvény paraméterei hibásak").arg(e.text));
    }

    Lexer m_lex;
    Token m_tok;
    int m_depth = 0;
    int m_nodes = 0;
};

bool truthy(const ReportValue &v)
{
    // Boolean fields give their own value and numbers are true when nonzero. Text is trimmed and
    // is false only when empty, "0" or "false" in any case, so " False " is false and "no" is
    // true.
    if (v.field.isValid() && v.field.kind() == FieldKind::Boolean)
        return v.field.asBoolean();
    if (v.isNumeric())
        return v.toNumber() != 0;
    const QString t = v.toText().trimmed();
    return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

ReportValue plain(const QVariant &v)
{
    ReportValue r;
    r.value = v;
    return r;
}
}

// ------------------------------------------------------------ values

bool ReportValue::isNumeric() const
{
    // With a field present its kind decides. Otherwise the variant type decides, and strings are
    // never numeric, so the texts "5" + "3" give "53".
    if (field.isValid())
        return isNumericKind(field.kind());
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double ReportValue::toNumber() const
{
    if (field.isValid()) {
        // A field that cannot convert counts as 0, as does a string that Formats::tryStrToFloat
        // rejects.
        try {
            return field.asFloat();
        } catch (const PlatformError &) {
            return 0;
        }
    }
    if (value.typeId() == QMetaType::QString) {
        double d = 0;
        return Formats::tryStrToFloat(value.toString(), &d) ? d : 0;
    }
    return value.toDouble();
}

QString ReportValue::toText() const
{
    if (field.isValid())
        return field.displayText();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return numberText(value.toDouble());
    // Booleans outside fields print as True or False. Plain numbers go through numberText, so 2.0
    // prints as "2".
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return Formats::dateToStr(value.toDate());
    case QMetaType::QDateTime:
        return Formats::dateTimeToStr(value.toDateTime());
    default:
        return value.toString();
    }
}

// ------------------------------------------------------------ formula

std::shared_ptr<ReportFormula> ReportFormula::compile(const QString &text)
{
    // Only "[" starts an expression, and "[[" stands for a literal "[". A stray "]" stays literal.
    // Text between expressions gathers into one literal piece, so "Total: [SUM(x)|m]" gives the
    // literal "Total: " and then SUM(x) with mask "m".
    auto f = std::make_shared<ReportFormula>();
    QString literal;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Find the closing bracket outside quotes, and a top-level "|".
        int j = i + 1;
        int bar = -1;
        QChar quote;
        while (j < n) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('|') && bar < 0) {
                bar = j;
            } else if (d == QLatin1Char(']')) {
                break;
            }
            ++j;
        }
        if (j >= n)
            throw PlatformError(QStringLiteral("lezáratlan „[” a(z) %1. karakternél").arg(i + 1));
        const QString inner = text.mid(i + 1, (bar >= 0 ? bar : j) - i - 1);
        Piece piece;
        try {
            piece.expr = Parser(inner).parseAll();
        } catch (const PlatformError &e) {
            // The message quotes the whole bracket content, mask included, while only the part
            // before the bar was parsed.
            throw PlatformError(QStringLiteral("hibás kifejezés „[%1]”: %2").arg(text.mid(i + 1, j - i - 1), e.text()));
        }
        if (bar >= 0)
            piece.mask = text.mid(bar + 1, j - bar - 1).trimmed();
        // A pending literal is flushed first so pieces keep their order in the text.
        if (!literal.isEmpty()) {
            Piece lit;
            lit.literal = literal;
            f->m_pieces.push_back(std::move(lit));
            literal.clear();
        }
        f->m_pieces.push_back(std::move(piece));
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        Piece lit;
        lit.literal = literal;
        f->m_pieces.push_back(std::move(lit));
    }
    return f;
}

QString ReportFormula::evaluate(ReportExprContext &ctx, const QString &objectMask) const
{
    QString out;
    for (const Piece &p : m_pieces) {
        if (!p.expr) {
            out += p.literal;
            continue;
        }
        const ReportValue v = ReportExprEval::evaluate(*p.expr, ctx);
        // A piece's own mask takes precedence over the mask given for the whole object.
        out += ReportExprEval::format(v, p.mask.isEmpty() ? objectMask : p.mask);
    }
    return out;
}

namespace ReportExprEval {
ReportValue evaluate(const ReportExpr &e, ReportExprContext &ctx)
{
    switch (e.kind) {
    case ReportExpr::Number:
        return plain(e.number);
    case ReportExpr::Text:
        return plain(e.text);
    case ReportExpr::FieldRef:
        return ctx.fieldValue(e);
    case ReportExpr::Name:
        return ctx.nameValue(e);
    case ReportExpr::Negate:
        return plain(-evaluate(*e.args[0], ctx).toNumber());
    case ReportExpr::Binary: {
        // Both operands are evaluated before the operator is chosen.
        const ReportValue a = evaluate(*e.args[0], ctx);
        const ReportValue b = evaluate(*e.args[1], ctx);
        const QString &op = e.text;
        const bool numeric = a.isNumeric() && b.isNumeric();
        if (op == QLatin1String("+"))
            return numeric ? plain(a.toNumber() + b.toNumber()) : plain(a.toText() + b.toText());
        if (op == QLatin1String("-"))
            return plain(a.toNumber() - b.toNumber());
        if (op == QLatin1String("*"))
            return plain(a.toNumber() * b.toNumber());
        if (op == QLatin1String("/")) {
            const double d = b.toNumber();
            // Dividing by zero gives 0 instead of infinity or NaN.
            return plain(d == 0 ? 0.0 : a.toNumber() / d);
        }
        int cmp = 0;
        if (numeric) {
            const double x = a.toNumber(), y = b.toNumber();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            // Text comparison is QString::compare, which is case-sensitive and code-unit ordered,
            // so "10" sorts before "9".
            cmp = a.toText().compare(b.toText());
        }
        bool r = false;
        if (op == QLatin1String("="))
            r = cmp == 0;
        else if (op == QLatin1String("<>"))
            r = cmp != 0;
        else if (op == QLatin1String("<"))
            r = cmp < 0;
        else if (op == QLatin1String(">"))
            r = cmp > 0;
        else if (op == QLatin1String("<="))
            r = cmp <= 0;
        else
            r = cmp >= 0;
        return plain(r);
    }
    case ReportExpr::Call:
        if (e.text == QLatin1String("IF"))
            return truthy(evaluate(*e.args[0], ctx)) ? evaluate(*e.args[1], ctx) : evaluate(*e.args[2], ctx);
        if (e.text == QLatin1String("UPPER"))
            return plain(evaluate(*e.args[0], ctx).toText().toUpper());
        if (e.text == QLatin1String("TRIM"))
            return plain(evaluate(*e.args[0], ctx).toText().trimmed());
        // SUM and COUNT, the calls left after checkCall, are answered by the context.
        return ctx.aggregateValue(e);
    }
    return {};
}

// Masked amounts repeat down a list. While a memo is in place (a report's
// preparation, when the number formats cannot change) each mask and value
// is formatted once.
struct FormatMemo {
    struct Slot {
        QString mask;
        double value = 0;
        QString text;
        bool used = false;
    };
    // Each slot holds one mask and value. A new value whose index falls on a used slot replaces
    // what was there.
    Slot slot[256];
};

namespace {
// Each thread has its own memo pointer, so preparation on one thread never reads another thread's
// cache.
thread_local FormatMemo *t_memo = nullptr;

QString formatNumber(const QString &mask, double value)
{
    if (!t_memo)
        return Formats::formatFloat(mask, value);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The value's bits are multiplied by a constant and the top 8 bits kept, then XORed with the
    // low 8 bits of the mask length. That gives an index into the 256 slots.
    const size_t h = size_t((bits * 0x9E3779B97F4A7C15ull) >> 56) ^ (size_t(mask.size()) & 0xFF);
    FormatMemo::Slot &s = t_memo->slot[h & 0xFF];
    // The same bits: -0.0 and 0.0 stay apart, as a mask may tell them apart.
    quint64 had = 0;
    std::memcpy(&had, &s.value, sizeof had);
    // A hit needs an identical bit pattern and mask text. The used flag stops a fresh slot,
    // holding 0 and an empty mask, from matching.
    if (s.used && had == bits && s.mask == mask)
        return s.text;
    s.text = Formats::formatFloat(mask, value);
    s.mask = mask;
    s.value = value;
    s.used = true;
    return s.text;
}
}

FormatMemoScope::FormatMemoScope()
{
    // A scope that finds a memo already installed on this thread creates none, so nested scopes
    // share the outer one.
    if (!t_memo) {
        m_memo = new FormatMemo;
        t_memo = m_memo;
    }
}

FormatMemoScope::~FormatMemoScope()
{
    if (m_memo) {
        // The pointer is cleared before the memo is freed, so later formatting on this thread goes
        // straight to Formats::formatFloat.
        t_memo = nullptr;
        delete m_memo;
    }
}

QString format(const ReportValue &v, const QString &mask)
{
    // A mask applies only to numeric values that are not boolean fields. Booleans and text ignore
    // it and print their toText form.
    if (!mask.isEmpty() && v.isNumeric() && !(v.field.isValid() && v.field.kind() == FieldKind::Boolean)) {
        if (v.field.isValid() && v.field.isNull())
            return {};   // nothing stored prints as nothing, mask or not
        // e.g. an Integer field holding 1234 is formatted as the double 1234 under the mask.
        return formatNumber(mask, v.toNumber());
    }
    return v.toText();
}
}
