#pragma once

#include <QColor>
#include <cstdint>

namespace varno {

// Colours are stored in files as 32-bit numbers with red in the low byte,
// green in the next and blue in the third (0x00BBGGRR).
QColor colorFromStored(int32_t value);
int32_t storedFromColor(const QColor& color);

// The classic desktop's system colours, fixed once.
inline const QColor kAppWorkspaceColor(128, 128, 128);
inline const QColor kTitleBarColor(0, 0, 128);
inline const QColor kInactiveCaptionColor(128, 128, 128);
inline const QColor kButtonFaceColor(192, 192, 192);

} // namespace varno
