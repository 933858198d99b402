#pragma once
// What every fuzz target shares: a headless Qt application (the report
// engine measures text with real fonts) and the faults that a damaged input
// may raise. Anything else (a crash, a sanitizer report, a hang) is a
// finding.

#include "errors.h"

#include <QGuiApplication>
#include <cstdlib>
#include <exception>

inline void fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
}

// Runs body; the program's own errors are the expected answer to bad input.
template <typename F>
void expectOnlyPlatformErrors(F &&body)
{
    try {
        body();
    } catch (const PlatformError &) {
    }
}
