// imprimer: prints the lists of books and documents of the current base.
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "imprimer/Imprime.h"
#include "platform/app/Application.h"
#include "platform/app/MainWindow.h"
#include "suite/Zuksyst.h"


int main(int argc, char** argv)
{
    zuk::Application app(argc, argv);
    InitDrawutil();
    InitBalloon();
    zuk::setApplicationTitle(QStringLiteral("ZUK11 - Impression"));
    // Refused before anything is read or written: every path would be relative to here.
    if (!zuk::guarded(suite::checkSuiteDir))
        return 1;
    auto* Fimprim = new TFimprim;
    zuk::showMainWindow(Fimprim);
    return app.exec();
}
