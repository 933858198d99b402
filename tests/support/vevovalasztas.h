#pragma once
// Picking a customer in the customer browser, as the user does it.

#include "testseam.h"
#include "uugyfelek.h"

#include <gtest/gtest.h>

// The next showing of the customer browser picks `kod` (empty: cancels).
inline void vevo_valasztasa(TestSeam &seam, const QString &kod)
{
    seam.onModal("fugyfelek", [kod](Form *) {
        if (kod.isEmpty()) {
            fugyfelek->megse();
            return;
        }
        ASSERT_TRUE(fugyfelek->Table1->locate("KOD", kod, {}));
        fugyfelek->kilepes();
    });
}
