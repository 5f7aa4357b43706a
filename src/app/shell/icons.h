#pragma once

#include <QIcon>

namespace varno {

// The toolbar icons, drawn at run time: one for each button number 1..12
// (separators get none).
QIcon toolbarIcon(int button);

} // namespace varno
