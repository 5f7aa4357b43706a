#pragma once

#include <QtGlobal>

class QTimer;

namespace varno {

// Animations in windows (the sprite preview, object previews on a map) move
// at most once per display frame: faster steps would never be seen, and a
// designer has to be able to watch each frame.

// The interval in milliseconds between two steps for a display refreshing
// `refreshRate` times a second, rounded up so that no two steps fall in one
// frame; an unknown or impossible rate counts as 60.
int frameIntervalFor(qreal refreshRate);

// The interval for the primary screen (60 a second without one).
int displayFrameInterval();

// Sets `timer` to tick once per display frame of the primary screen.
void paceToDisplayFrames(QTimer& timer);

} // namespace varno
