/*
 * Answers lookups of optional functions from a table of modules held in memory; no library file is
 * opened. loadLibrary() turns a module name into a handle, and getProcAddress() uses that handle
 * to return a function of this program, provided the module lists the entry. The calls in
 * systemlibrary edit the same table, which is filled on first use and has no lock.
 */
#include "platform/system/SystemLibrary.h"

#include <QHash>
#include <QRegion>
#include <QWidget>

namespace zuk {

int setWindowRgn(QWidget* window, const QRegion* region, bool redraw)
{
    if (!window)
        return 0;
    if (region)
        window->setMask(*region);
    else
        window->clearMask();
    if (redraw)
        window->update();
    return 1;
}

namespace {

struct Module {
    QString name;
    QStringList entries;
};

struct Modules {
    QList<Module> list; // a handle is the index + 1
    bool filled = false;
};

Modules& modules()
{
    static Modules m;
    if (!m.filled) {
        m.filled = true;
        m.list = {{QStringLiteral("krnl386.exe"), {QStringLiteral("RegQueryValueEx")}},
                  {QStringLiteral("user.exe"), {QStringLiteral("SetWindowRgn")}}};
    }
    return m;
}

// A module may list any name, but only the two known here have code behind them; any other listed
// entry still resolves to null.
void* entryAddress(const QString& entry)
{
    if (entry.compare(QLatin1String("RegQueryValueEx"), Qt::CaseInsensitive) == 0)
        return reinterpret_cast<void*>(&regQueryValueEx);
    if (entry.compare(QLatin1String("SetWindowRgn"), Qt::CaseInsensitive) == 0)
        return reinterpret_cast<void*>(&setWindowRgn);
    return nullptr;
}

int indexOf(const QString& name)
{
    const QList<Module>& list = modules().list;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

ModuleHandle loadLibrary(const QString& name)
{
    const int i = indexOf(name);
    return i < 0 ? 0 : ModuleHandle(i + 1);
}

void freeLibrary(ModuleHandle) {}

void* getProcAddress(ModuleHandle module, const char* entry)
{
    const QList<Module>& list = modules().list;
    // Valid handles run from 1 to the list's size: with two modules, 0 and 3 both give null.
    if (module == 0 || module > ModuleHandle(list.size()))
        return nullptr;
    const QString name = QString::fromLatin1(entry);
    for (const QString& e : list[int(module - 1)].entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return entryAddress(name);
    return nullptr;
}

namespace systemlibrary {

void setModule(const QString& name, const QStringList& entries)
{
    const int i = indexOf(name);
    if (i < 0)
        modules().list.append({name, entries});
    else
        modules().list[i].entries = entries;
}

void removeModule(const QString& name)
{
    // Keeps the handles of the other modules: the slot stays, without a name.
    const int i = indexOf(name);
    // A handle taken earlier still passes the range check but finds no entries. Setting the module
    // again appends a new slot, so its handle changes.
    if (i >= 0)
        modules().list[i] = Module{};
}

void reset()
{
    modules().filled = false;
    modules();
}

} // namespace systemlibrary

} // namespace zuk
