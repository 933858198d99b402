/*
 * Stores and returns the registered main window, which stays null until set_foablak.
 */
#include "foablak.h"

namespace {
Foablak *g_foablak = nullptr;
}

Foablak *foablak() { return g_foablak; }

void set_foablak(Foablak *ablak) { g_foablak = ablak; }
