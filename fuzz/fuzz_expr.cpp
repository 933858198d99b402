// The formula parser and evaluator on any text: compiling either works or
// raises the formula error; evaluating answers every name and field with a
// value of its own.

#include "fuzzcommon.h"
#include "reportexpr.h"

namespace {
class Context : public ReportExprContext {
public:
    ReportValue fieldValue(const ReportExpr &ref) override { return value(ref.text.size()); }
    ReportValue nameValue(const ReportExpr &name) override
    {
        if (name.text.size() % 2)
            return value(name.text.size());
        ReportValue v;
        v.value = name.text;
        return v;
    }
    ReportValue aggregateValue(const ReportExpr &call) override { return value(double(call.args.size()) * 1e300); }

private:
    static ReportValue value(double d)
    {
        ReportValue v;
        v.value = d;
        return v;
    }
};
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    expectOnlyPlatformErrors([&] {
        const auto formula = ReportFormula::compile(text);
        Context ctx;
        expectOnlyPlatformErrors([&] { (void)formula->evaluate(ctx, QStringLiteral("### ##0.00")); });
    });
    return 0;
}
