/*
 * Converts between QColor and the 0x00BBGGRR number stored in files; the top byte is ignored on
 * reading and alpha is dropped on storing.
 */
#include "core/draw/colors.h"

namespace varno {

QColor colorFromStored(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t storedFromColor(const QColor& color) {
    return int32_t(uint32_t(color.red()) | (uint32_t(color.green()) << 8) |
                   (uint32_t(color.blue()) << 16));
}

} // namespace varno
