#include "urendszeradatok.h"

Trendszeradatok rendszeradatok;

const Colors::Value kAlapSzinek[9] = {0x815E3D, 0x94683E, 0xC0C0C0, 0xFFFFFF, 0x000000,
                                      0xCFCFCF, 0xFFFFFF, 0x000000, 0xFF0000};

void Trendszeradatok::setSafeDefaults()
{
    betumeret = 9;
    keresesi_mod.caseInsensitive = true;
    keresesi_mod.partialKey = true;
    for (int i = 1; i <= 9; ++i)
        *szin(i) = kAlapSzinek[i - 1];
    nyomtato_index = 0;
}

Colors::Value *Trendszeradatok::szin(int n)
{
    Colors::Value *all[9] = {&szin01, &szin02, &szin03, &szin04, &szin05, &szin06, &szin07, &szin08, &szin09};
    return n >= 1 && n <= 9 ? all[n - 1] : nullptr;
}
