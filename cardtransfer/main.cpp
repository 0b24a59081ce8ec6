// cardtransfer: copies cards of one kind from an origin table to a destination table.
#include "cardtransfer/Copier.h"
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "platform/app/Application.h"
#include "platform/app/MainWindow.h"

int main(int argc, char** argv)
{
    zuk::Application app(argc, argv);
    InitDrawutil();
    InitBalloon();
    zuk::setApplicationTitle(QStringLiteral("Copier un fichier"));
    auto* Copylivres = new TCopylivres;
    zuk::showMainWindow(Copylivres);
    return app.exec();
}
