#pragma once

#include "core/map/mapcontent.h"

#include <cstdint>
#include <vector>

namespace varno {

// The corners of a map's objects sorted into square buckets of the map, so
// that a view visits the objects near it and not the others. Objects whose
// size is negative or larger than a bucket allows, or whose ID is long, are
// kept apart and always visited.
class ObjectIndex {
public:
    // Side of a bucket and the largest width or height (both in hundredths
    // of a cell) of an object kept in the buckets.
    static constexpr int kBucket = 512;
    static constexpr int kLargest = 2000;
    // The longest ID of an object kept in the buckets.
    static constexpr int kLongestId = 64;

    // Sorts the first `count` objects of `objs`.
    void build(const std::vector<MapObj>& objs, int count);
    // The number of objects sorted by the last build.
    int count() const { return m_count; }
    // The longest ID, the largest width and height among the objects in
    // the buckets.
    int longestId() const { return m_longestId; }
    int widest() const { return m_widest; }
    int tallest() const { return m_tallest; }

    // What the drawing asks of an object before it looks at the object
    // itself, copied close together.
    struct Record {
        int16_t x = 0, y = 0, w = 0, h = 0, entie = 0;
    };
    const Record& record(int i) const { return m_records[size_t(i)]; }
    // The longest ID of any object, at most 256.
    int longestIdOfAll() const { return m_longestIdOfAll; }

    // The indices, ascending, of every object whose corner lies in
    // [left, right] x [top, bottom] (hundredths) and of every object kept
    // apart, written to `out` (which is cleared first).
    void query(int left, int top, int right, int bottom, std::vector<int>& out) const;

private:
    static constexpr int kSide = 65536 / kBucket; // buckets along each axis
    static int bucketOf(int v) { return (v + 32768) / kBucket; }

    int m_count = 0;
    int m_longestId = 0;
    int m_widest = 0;
    int m_tallest = 0;
    int m_longestIdOfAll = 0;
    std::vector<Record> m_records;
    std::vector<int> m_start;  // kSide * kSide + 1 offsets into m_sorted
    std::vector<int> m_sorted; // object indices, bucket by bucket, ascending in each
    std::vector<int> m_apart;  // ascending
    mutable std::vector<uint64_t> m_bits;
};

} // namespace varno
