#pragma once

#include "core/map/mapcontent.h"

#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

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

    // A growing array of plain values that keeps as many as a pointer's
    // bytes hold in place and more in one heap block. It takes 16 bytes where
    // a QVarLengthArray takes 24 besides its values: a one-cell paint stroke,
    // a common step, is its three arrays and little else.
    template <typename T> class Values {
    public:
        static constexpr int32_t kInPlace = int32_t(sizeof(T*) / sizeof(T));
        static_assert(std::is_trivially_copyable_v<T> && kInPlace >= 1);

        Values() = default;
        Values(const Values&) = delete;
        Values& operator=(const Values&) = delete;
        ~Values() {
            if (onHeap()) std::free(m_heap);
        }

        int32_t size() const { return m_size; }
        int32_t capacity() const { return m_capacity; }
        bool isEmpty() const { return m_size == 0; }
        T* data() { return onHeap() ? m_heap : m_inPlace; }
        const T* data() const { return onHeap() ? m_heap : m_inPlace; }
        const T* begin() const { return data(); }
        const T* end() const { return data() + m_size; }
        T& back() { return data()[m_size - 1]; }

        void append(const T* values, int32_t count) {
            if (count > 0) std::memcpy(grow(count), values, std::size_t(count) * sizeof(T));
        }
        void append(int32_t count, T value) {
            if (count > 0) std::fill_n(grow(count), count, value);
        }
        // Gives back the spare capacity: in place again when the values fit.
        void squeeze() {
            if (onHeap() && m_size < m_capacity) reallocate(m_size);
        }

    private:
        bool onHeap() const { return m_capacity > kInPlace; }
        // Room for `count` more values, counted in the size; where they go.
        T* grow(int32_t count) {
            const int64_t size = int64_t(m_size) + count;
            if (size > INT32_MAX) throw std::bad_alloc();
            if (size > m_capacity)
                reallocate(int32_t(std::min<int64_t>(
                    std::max<int64_t>(size, 2 * int64_t(m_capacity)), INT32_MAX)));
            T* to = data() + m_size;
            m_size = int32_t(size);
            return to;
        }
        void reallocate(int32_t capacity) {
            if (capacity <= kInPlace) {
                if (!onHeap()) return;
                T* heap = m_heap;
                std::memcpy(m_inPlace, heap, std::size_t(m_size) * sizeof(T));
                std::free(heap);
                m_capacity = kInPlace;
                return;
            }
            const std::size_t bytes = std::size_t(capacity) * sizeof(T);
            T* block = static_cast<T*>(onHeap() ? std::realloc(m_heap, bytes) : std::malloc(bytes));
            if (!block) throw std::bad_alloc();
            if (!onHeap()) std::memcpy(block, m_inPlace, std::size_t(m_size) * sizeof(T));
            m_heap = block;
            m_capacity = capacity;
        }

        union {
            T* m_heap = nullptr;
            T m_inPlace[kInPlace];
        };
        int32_t m_size = 0;
        int32_t m_capacity = kInPlace;
    };

    // A stroke of a cell or two, the common case, is kept without a heap block.
    Values<Run> m_runs;
    // The tiles of the runs' cells, run after run.
    Values<uint8_t> m_before;
    Values<uint8_t> m_after;
};

} // namespace varno
