/*
 * Checks that exit procedures run in reverse order of registration and that a second run repeats
 * none.
 */
#include "platform/system/ExitProcs.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(ExitProcs, RunLastRegisteredFirstAndOnlyOnce)
{
    QString order;
    zuk::addExitProc([&] { order += 'a'; });
    zuk::addExitProc([&] { order += 'b'; });
    zuk::runExitProcs();
    EXPECT_EQ(order, "ba");
    zuk::runExitProcs();
    EXPECT_EQ(order, "ba");
}

} // namespace
