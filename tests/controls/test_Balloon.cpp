#include "controls/Balloon.h"
#include <gtest/gtest.h>
TEST(Balloon, Builds) { SUCCEED(); }
