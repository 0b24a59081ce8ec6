#pragma once
// The windows' word on a file that holds fewer cards than its header announces.
#include <QString>

namespace zuk {
class Dataset;
}

namespace suite {

// After `set` opened: when its file held fewer cards than its header announced, AFFMESSA says so
// under `title`, cards announced and cards present; the set goes on with the cards present.
void tellShortfall(const QString& title, const zuk::Dataset& set);

} // namespace suite
