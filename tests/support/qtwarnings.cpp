/*
 * Echoes every Qt message to stderr and fails the running test on any warning, critical or fatal
 * message that is neither known platform noise nor covered by a living ExpectQtWarning. Each
 * ExpectQtWarning adds itself to a static list on construction and removes itself on destruction.
 * QtWarningsAccess, a friend of the class, matches messages against that list.
 */
#include "qtwarnings.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

struct QtWarningsAccess {
    static std::vector<ExpectQtWarning *> &expected()
    {
        static std::vector<ExpectQtWarning *> list;
        return list;
    }
    static bool allow(const QString &message)
    {
        // Expectations are tried in the order they were created. When fragments overlap, only the
        // first match is counted, so a later expectation can end up unseen.
        for (ExpectQtWarning *e : expected())
            if (message.contains(e->m_fragment)) {
                ++e->m_seen;
                return true;
            }
        return false;
    }
};

namespace {
// Said by the offscreen platform and the environment, not by the program.
const QStringList kPlatformNoise = {
    QStringLiteral("This plugin does not support propagateSizeHints()"),
    QStringLiteral("XDG_RUNTIME_DIR not set"),
    QStringLiteral("This plugin does not support raise()"),
    QStringLiteral("This plugin does not support grabbing the keyboard"),
};

void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray text = message.toLocal8Bit();
    // Printed before filtering, so even allowed messages show up in the log.
    std::fprintf(stderr, "%s\n", text.constData());
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    for (const QString &n : kPlatformNoise)
        if (message.contains(n))
            return;
    if (QtWarningsAccess::allow(message))
        return;
    ADD_FAILURE() << "Unexpected Qt message: " << text.constData();
}
}

void QtWarnings::install() { qInstallMessageHandler(handler); }

ExpectQtWarning::ExpectQtWarning(const QString &fragment) : m_fragment(fragment)
{
    QtWarningsAccess::expected().push_back(this);
}

ExpectQtWarning::~ExpectQtWarning()
{
    auto &list = QtWarningsAccess::expected();
    // The expectation leaves the list before its count is checked, so later messages are no longer
    // matched against it.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    EXPECT_GT(m_seen, 0) << "The expected Qt message did not come: " << m_fragment.toStdString();
}
