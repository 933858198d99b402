#pragma once
// Every Qt warning or critical message fails the running test, unless the
// test said it provokes it. The few messages that the headless platform
// itself prints (no runtime folder, no size hints) are always allowed.

#include <QString>

namespace QtWarnings {
// Installs the message handler; the test programs' main() calls it.
void install();
}

// While it lives, Qt messages that contain `fragment` are allowed in the
// running test; the test fails when none of them came.
class ExpectQtWarning {
public:
    explicit ExpectQtWarning(const QString &fragment);
    ~ExpectQtWarning();
    ExpectQtWarning(const ExpectQtWarning &) = delete;
    ExpectQtWarning &operator=(const ExpectQtWarning &) = delete;

private:
    QString m_fragment;
    int m_seen = 0;
    friend struct QtWarningsAccess;
};
