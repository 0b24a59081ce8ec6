// A program that uses the suite library: it prints the caption and ends.
#include "zuksyst/zuksyst.h"

#include <cstdio>

int main(int argc, char**)
{
    unsigned char caption[ZUK_TEXT_ROOM] = {};
    VERSIONETNOM(caption);
    std::printf("%.*s\n", int(caption[0]), reinterpret_cast<const char*>(caption + 1));
    if (argc > 99)
        AFFILOGO();
    return 0;
}
