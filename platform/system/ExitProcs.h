#pragma once
// Exit procedures: units register, at their start-up, what releases their objects at program
// end. They run in reverse order of registration while the application object is being
// destroyed, before Qt itself goes; runExitProcs() runs them earlier.
#include <functional>

namespace zuk {

void addExitProc(std::function<void()> proc);
// Runs and forgets every registered procedure, the last registered first.
void runExitProcs();

} // namespace zuk
