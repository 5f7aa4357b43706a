#pragma once

#include "core/map/mapdoc.h"

#include <QRect>
#include <QVarLengthArray>
#include <cstddef>
#include <cstdint>

namespace varno {

// The cells one edit changed, each with its tile before and after, kept as
// runs of consecutive cell indices (row x columns + column): a row span or a
// whole-map fill is one run, so the history costs about two bytes a changed
// cell however the cells were changed.
class CellChanges {
public:
    // Records that cell `index` changes from `before` to `after`. A cell is
    // recorded at most once per edit (the callers skip unchanged cells).
    void add(int32_t index, uint8_t before, uint8_t after);
    // Records `count` consecutive cells from `index`, whose old tiles are
    // `before`, all changing to `after`.
    void addSpan(int32_t index, const uint8_t* before, int32_t count, uint8_t after);
    // Records the cells of `later`, a later part of the same edit.
    void append(const CellChanges& later);

    bool isEmpty() const { return m_runs.isEmpty(); }
    std::size_t cellCount() const { return std::size_t(m_before.size()); }
    // The bytes the record holds (runs and tiles, spare capacity included).
    std::size_t bytes() const;
    // Gives back spare capacity once the edit is complete.
    void shrink();

    // Writes the new tiles, or the old ones (in reverse order), into `grid`.
    void applyAfter(TileGrid& grid) const;
    void applyBefore(TileGrid& grid) const;

    // The rectangle (x = column, y = row) holding every changed cell of a
    // grid with the given number of columns; empty when nothing changed.
    QRect bounds(int columns) const;

private:
    struct Run {
        int32_t start;
        int32_t length;
    };
    // A stroke of a few cells, the common case, is kept without a heap block.
    QVarLengthArray<Run, 1> m_runs;
    // The tiles of the runs' cells, run after run.
    QVarLengthArray<uint8_t, 8> m_before;
    QVarLengthArray<uint8_t, 8> m_after;
};

} // namespace varno
