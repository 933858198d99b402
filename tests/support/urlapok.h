#pragma once
// The forms that live for the whole run (browsers, data module, date dialog),
// made on a main window as the program's start makes them, and freed when
// the guard goes out of scope: also when an assertion ends a test early, so
// no freed form is left behind in a global for the next test. Declare the
// guard after the main window it is given, so that it ends first.

#include "uprogram.h"

class HosszuEletuUrlapok {
public:
    explicit HosszuEletuUrlapok(Tfomenu *fomenu) { hosszu_eletu_urlapok_letrehozasa(fomenu); }
    ~HosszuEletuUrlapok() { hosszu_eletu_urlapok_felszabaditasa(); }
    HosszuEletuUrlapok(const HosszuEletuUrlapok &) = delete;
    HosszuEletuUrlapok &operator=(const HosszuEletuUrlapok &) = delete;
};
