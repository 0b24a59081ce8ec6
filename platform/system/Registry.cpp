#include "platform/system/Registry.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMap>
#include <cstring>

namespace zuk {

namespace {

using Values = QHash<QString, QByteArray>; // value name (lower case) -> data

struct Store {
    QHash<QString, Values> keys; // "root\path" (lower case) -> values
    QHash<RegKey, QString> open; // handle -> key
    RegKey nextHandle = 1;
    bool filled = false;
};

Store& store()
{
    static Store s;
    return s;
}

QString keyId(RegKey root, const QString& path)
{
    return QString::number(root, 16) + QLatin1Char('\\') + path.toLower();
}

QByteArray statusFontRecord()
{
    QFont font = QApplication::font("QStatusBar");
    if (font.pointSizeF() <= 0)
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    LogFont16 rec;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    rec.height = int16_t(-qRound(points));
    rec.weight = int16_t(font.bold() ? 700 : 400);
    rec.italic = font.italic() ? 1 : 0;
    const QByteArray face = font.family().toLatin1().left(31);
    std::memcpy(rec.faceName, face.constData(), size_t(face.size()));
    return QByteArray(reinterpret_cast<const char*>(&rec), sizeof rec);
}

void fill(Store& s)
{
    if (s.filled)
        return;
    s.filled = true;
    s.keys[keyId(HKeyCurrentUser, registry::WindowMetricsKey)][QStringLiteral("statusfont")] = statusFontRecord();
}

} // namespace

int32_t regOpenKey(RegKey root, const QString& subKey, RegKey* result)
{
    Store& s = store();
    fill(s);
    const QString id = keyId(root, subKey);
    if (!s.keys.contains(id))
        return RegNotFound;
    const RegKey handle = s.nextHandle++;
    s.open.insert(handle, id);
    if (result)
        *result = handle;
    return RegSuccess;
}

int32_t regCloseKey(RegKey key)
{
    return store().open.remove(key) ? RegSuccess : RegInvalidHandle;
}

int32_t regQueryValueEx(RegKey key, const char* name, uint32_t*, uint32_t* type, uint8_t* data, uint32_t* size)
{
    Store& s = store();
    const auto k = s.open.constFind(key);
    if (k == s.open.constEnd())
        return RegInvalidHandle;
    const Values& values = s.keys.value(*k);
    const auto v = values.constFind(QString::fromLatin1(name).toLower());
    if (v == values.constEnd())
        return RegNotFound;
    if (type)
        *type = RegBinary;
    if (!size)
        return data ? RegMoreData : RegSuccess;
    const uint32_t length = uint32_t(v->size());
    if (data && *size < length) {
        *size = length;
        return RegMoreData;
    }
    if (data)
        std::memcpy(data, v->constData(), length);
    *size = length;
    return RegSuccess;
}

namespace registry {

void setValue(RegKey root, const QString& key, const QString& name, const QByteArray& data)
{
    Store& s = store();
    fill(s);
    s.keys[keyId(root, key)][name.toLower()] = data;
}

void removeValue(RegKey root, const QString& key, const QString& name)
{
    Store& s = store();
    fill(s);
    const auto k = s.keys.find(keyId(root, key));
    if (k != s.keys.end())
        k->remove(name.toLower());
}

void removeKey(RegKey root, const QString& key)
{
    Store& s = store();
    fill(s);
    s.keys.remove(keyId(root, key));
}

void reset()
{
    Store& s = store();
    s.keys.clear();
    s.filled = false;
    fill(s);
}

} // namespace registry

} // namespace zuk
