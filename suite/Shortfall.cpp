/*
 * Turns the shortfall that a dataset reports into one message of two lines, and stays silent when
 * there is none.
 */
#include "suite/Shortfall.h"

#include "platform/data/Dataset.h"
#include "suite/Zuksyst.h"

namespace suite {

void tellShortfall(const QString& title, const zuk::Dataset& set)
{
    const auto shortfall = set.countShortfall();
    if (!shortfall)
        return;
    AFFMESSA(title, QStringLiteral("L'en-tête annonce %1 fiches").arg(shortfall->announced),
             QStringLiteral("le fichier n'en contient que %1").arg(shortfall->present));
}

} // namespace suite
