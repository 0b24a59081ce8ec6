// cardtransfer: copies cards of one kind from an origin table to a destination table.
#include "cardtransfer/Copier.h"
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "platform/app/Application.h"
#include "platform/app/MainWindow.h"
#include "suite/Zuksyst.h"

int main(int argc, char** argv)
{
    zuk::Application app(argc, argv);
    InitDrawutil();
    InitBalloon();
    zuk::setApplicationTitle(QStringLiteral("Copier un fichier"));
    // Refused before anything is read or written: every path would be relative to here.
    if (!zuk::guarded(suite::checkSuiteDir))
        return 1;
    auto* Copylivres = new TCopylivres;
    zuk::showMainWindow(Copylivres);
    return app.exec();
}
