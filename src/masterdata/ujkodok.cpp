#include "ujkodok.h"

#include "connection.h"

LegnagyobbKod legnagyobb_kod(Connection &kapcsolat, const QString &tabla)
{
    const QString t = quoteId(tabla);
    // max() skips NULLs and compares texts byte by byte (the column has no
    // collation of its own), so the code index answers it; all-NULL codes
    // give NULL, read as the empty text the browsers' order ends with then.
    Statement &st = kapcsolat.cached(
        QStringLiteral("SELECT (SELECT max(\"KOD\") FROM %1), EXISTS (SELECT 1 FROM %1)").arg(t));
    LegnagyobbKod l;
    try {
        if (st.step()) {
            l.kod = st.isNull(0) ? QString() : st.text(0);
            l.ures = st.int64(1) == 0;
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    return l;
}
