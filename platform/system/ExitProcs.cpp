#include "platform/system/ExitProcs.h"

#include <QCoreApplication>
#include <vector>

namespace zuk {

namespace {

std::vector<std::function<void()>>& procs()
{
    static std::vector<std::function<void()>> list;
    return list;
}

bool hooked = false;

void runAtAppEnd()
{
    hooked = false;
    runExitProcs();
}

} // namespace

void addExitProc(std::function<void()> proc)
{
    procs().push_back(std::move(proc));
    if (!hooked) {
        hooked = true;
        qAddPostRoutine(&runAtAppEnd);
    }
}

void runExitProcs()
{
    auto& list = procs();
    while (!list.empty()) {
        auto proc = std::move(list.back());
        list.pop_back();
        proc();
    }
}

} // namespace zuk
