/*
 * Resolves at run time, by object name, which data source each data control follows, one pass per
 * control class, and gathers the names of the controls left without one.
 */
#include "platform/widgets/DataControls.h"

#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBText.h"

namespace zuk {

namespace {

template <typename Control>
void bindAll(QObject* root, QObject* owner, QStringList& unbound)
{
    for (Control* c : root->findChildren<Control*>()) {
        const QString name = c->property("dataSource").toString();
        // Controls are searched at any depth under the root, sources just among the owner's direct
        // children.
        auto* source = name.isEmpty() ? nullptr : owner->findChild<DataSource*>(name, Qt::FindDirectChildrenOnly);
        if (source)
            c->setDataSource(source);
        else
            unbound << c->objectName();
    }
}

} // namespace

QStringList bindDataControls(QObject* root, QObject* owner)
{
    QStringList unbound;
    bindAll<DBEdit>(root, owner, unbound);
    bindAll<DBText>(root, owner, unbound);
    bindAll<DBNavigator>(root, owner, unbound);
    return unbound;
}

} // namespace zuk
