#pragma once
// A small registry in memory with the calls of the old platform's registry: keys opened by path
// under a root, values read by name into a caller's buffer. It starts with the values a desktop
// has ("StatusFont" built from the desktop's font); tests rewrite it.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zuk {

using RegKey = uint32_t;
inline constexpr RegKey HKeyCurrentUser = 0x80000001u;

// Status codes of the registry calls.
inline constexpr int32_t RegSuccess = 0;
inline constexpr int32_t RegNotFound = 2;
inline constexpr int32_t RegInvalidHandle = 6;
inline constexpr int32_t RegMoreData = 234;

// Value type of binary data.
inline constexpr uint32_t RegBinary = 3;

int32_t regOpenKey(RegKey root, const QString& subKey, RegKey* result);
int32_t regCloseKey(RegKey key);
// Reads value `name` of an open key into `data` (at most *size bytes); *size becomes the
// value's length. `type`, when given, receives the value's type. A buffer too small stores
// nothing and answers RegMoreData.
int32_t regQueryValueEx(RegKey key, const char* name, uint32_t* reserved, uint32_t* type, uint8_t* data,
                        uint32_t* size);

// The 16-bit font record stored in the registry: 50 bytes, little-endian.
struct LogFont16 {
    int16_t height = 0;
    int16_t width = 0;
    int16_t escapement = 0;
    int16_t orientation = 0;
    int16_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(LogFont16) == 50);

namespace registry {

inline const QString WindowMetricsKey = QStringLiteral("Control Panel\\Desktop\\WindowMetrics");

// Content set-up, by root and key path (case-blind, as the registry is).
void setValue(RegKey root, const QString& key, const QString& name, const QByteArray& data);
void removeValue(RegKey root, const QString& key, const QString& name);
void removeKey(RegKey root, const QString& key);
// Back to a desktop's content.
void reset();

} // namespace registry

} // namespace zuk
