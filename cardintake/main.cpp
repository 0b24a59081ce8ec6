// cardintake: imports cards into the current base of the suite.
#include "cardintake/Impolivr.h"
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "platform/app/Application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv)
{
    zuk::Application app(argc, argv);
    InitDrawutil();
    InitBalloon();
    zuk::setApplicationTitle(QStringLiteral("Importer les livres"));
    auto* Importer = new TImporter;
    Importer->resize(Importer->size().expandedTo(Importer->minimumSizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Importer->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, Importer->size(),
                                                  screen->availableGeometry()));
    Importer->show();
    return app.exec();
}
