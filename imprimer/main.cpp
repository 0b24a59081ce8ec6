// imprimer: prints the lists of books and documents of the current base.
#include "controls/Balloon.h"
#include "controls/Drawutil.h"
#include "imprimer/Imprime.h"
#include "platform/app/Application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv)
{
    zuk::Application app(argc, argv);
    InitDrawutil();
    InitBalloon();
    zuk::setApplicationTitle(QStringLiteral("ZUK11 - Impression"));
    auto* Fimprim = new TFimprim;
    Fimprim->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Fimprim->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, Fimprim->size(),
                                                 screen->availableGeometry()));
    Fimprim->show();
    return app.exec();
}
