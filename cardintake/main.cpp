// cardintake: imports cards into the current base of the suite.
#include "cardintake/Impolivr.h"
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
    zuk::setApplicationTitle(QStringLiteral("Importer les livres"));
    // Refused before anything is read or written: every path would be relative to here.
    if (!zuk::guarded(suite::checkSuiteDir))
        return 1;
    auto* Importer = new TImporter;
    zuk::showMainWindow(Importer);
    return app.exec();
}
