#pragma once
// A demo suite directory: ZUK2.INI (school, colours, bases), Fond.bmp, the base "Démo" with a few
// hundred cards of each kind, and for the import utility a small base "Import" and three
// tab-separated text files (import/eleves.txt, import/livres.txt, import/documents.txt).
#include <QString>

namespace demo {

struct Counts {
    int livres = 300;
    int eleves = 180;
    int documents = 200;
    int prets = 120;
};

// Writes the suite directory `dir` (created when missing). Refuses, with InOutError or
// DatabaseError, a directory that already holds ZUK2.INI or a table it would write.
void writeDemoSuite(const QString& dir, const Counts& main = {}, const Counts& import = {20, 15, 15, 10});

} // namespace demo
