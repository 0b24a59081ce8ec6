#pragma once
// Optional system functions looked up by module and entry name, as the old platform's programs
// did to use what the running system offers. The desktop offers "RegQueryValueEx" in
// "krnl386.exe" and "SetWindowRgn" in "user.exe"; tests can take modules or entries away.
#include "platform/system/Registry.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QRegion;
class QWidget;

namespace zuk {

using ModuleHandle = uintptr_t;

using RegQueryValueExFn = int32_t (*)(RegKey key, const char* name, uint32_t* reserved, uint32_t* type,
                                      uint8_t* data, uint32_t* size);
// Gives `window` the shape `region` (null removes the shape); returns non-zero on success.
using SetWindowRgnFn = int (*)(QWidget* window, const QRegion* region, bool redraw);

int setWindowRgn(QWidget* window, const QRegion* region, bool redraw);

// 0 when the module is not there.
ModuleHandle loadLibrary(const QString& name);
void freeLibrary(ModuleHandle module);
// Null when the module has no such entry.
void* getProcAddress(ModuleHandle module, const char* entry);

namespace systemlibrary {

// Sets the entries a module offers; an empty list keeps the module with no entries.
void setModule(const QString& name, const QStringList& entries);
void removeModule(const QString& name);
// Back to the desktop's modules.
void reset();

} // namespace systemlibrary

} // namespace zuk
