#pragma once
// Binding of the data controls that a form names: each data edit, data text and navigator carries
// the name of its data source in its "dataSource" property (the field in "dataField").
#include <QStringList>

class QObject;

namespace zuk {

// Gives every data edit, data text and navigator under `root` the data source, among the direct
// children of `owner`, whose object name its "dataSource" property holds. Returns the object
// names of the controls whose source was not found (they stay unbound).
QStringList bindDataControls(QObject* root, QObject* owner);

} // namespace zuk
