#pragma once

#include <QStringList>

namespace varno {

// Turns a filter text of description and pattern pairs joined by '|'
// ("All Files (*.*)|*.*|Map Files (*.map)|*.map") into Qt name filters
// ("All Files (*)", "Map Files (*.map)"). "*.*" means every file.
QStringList qtNameFilters(const QString& filter);

} // namespace varno
