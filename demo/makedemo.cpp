// makedemo <dir>: writes a demo suite directory.
#include "demo/DemoSuite.h"

#include "platform/core/Exception.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    // The exit code tells a script what happened: 2 for a wrong number of arguments, 1 when
    // writing ends in a zuk::Exception, 0 once the suite is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage : makedemo <dossier>\n");
        return 2;
    }
    try {
        demo::writeDemoSuite(QString::fromLocal8Bit(argv[1]));
    } catch (const zuk::Exception& e) {
        std::fprintf(stderr, "makedemo : %s\n", qUtf8Printable(e.message()));
        return 1;
    }
    std::printf("Suite de démonstration écrite dans %s\n", argv[1]);
    return 0;
}
