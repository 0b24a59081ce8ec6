// imprimer: prints the lists of books and documents of the current base.
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "imprimer/Imprime.h"
#include "platform/app/Application.h"
#include "platform/app/MainWindow.h"


int main(int argc, char** argv)
{
    zuk::Application app(argc, argv);
    InitDrawutil();
    InitBalloon();
    zuk::setApplicationTitle(QStringLiteral("ZUK11 - Impression"));
    auto* Fimprim = new TFimprim;
    zuk::showMainWindow(Fimprim);
    return app.exec();
}
