/*
 * Sorts a map's objects into a 128 x 128 grid of buckets by their corner in one counting pass,
 * then answers a rectangle query by visiting only the buckets it touches and adding the objects
 * kept apart. build must run before query, and query gives indices in ascending list order
 * whichever buckets they came from.
 */
#include "core/objects/objectindex.h"

#include <algorithm>
#include <bit>

namespace varno {

void ObjectIndex::build(const std::vector<MapObj>& objs, int count) {
    // A count above the list's size is cut to it, and a negative one to 0.
    m_count = std::max(0, std::min<int>(count, int(objs.size())));
    m_records.resize(size_t(m_count));
    m_longestIdOfAll = 0;
    m_apart.clear();
    m_longestId = 0;
    m_widest = m_tallest = 0;
    m_start.assign(size_t(kSide) * kSide + 1, 0);
    std::vector<int> bucket(size_t(m_count), -1);
    for (int i = 0; i < m_count; ++i) {
        const MapObj& o = objs[size_t(i)];
        m_records[size_t(i)] = Record{o.x, o.y, o.w, o.h, o.entie};
        // Taken over every object, also those kept apart, and capped at 256.
        m_longestIdOfAll = std::max(m_longestIdOfAll, int(std::min<qsizetype>(o.id.size(), 256)));
        if (o.w < 0 || o.h < 0 || o.w > kLargest || o.h > kLargest || o.id.size() > kLongestId) {
            m_apart.push_back(i);
            continue;
        }
        m_longestId = std::max(m_longestId, int(o.id.size()));
        m_widest = std::max(m_widest, int(o.w));
        m_tallest = std::max(m_tallest, int(o.h));
        // Coordinates are int16, so bucketOf gives 0..127; x = 0 falls in bucket (0 + 32768) / 512
        // = 64.
        const int b = bucketOf(o.y) * kSide + bucketOf(o.x);
        bucket[size_t(i)] = b;
        // Counted one slot ahead, so the running sums below leave m_start[b] at bucket b's first
        // place in m_sorted.
        ++m_start[size_t(b) + 1];
    }
    for (size_t b = 1; b < m_start.size(); ++b)
        m_start[b] += m_start[b - 1];
    m_sorted.resize(size_t(m_start.back()));
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    // Objects are placed in list order, which keeps each bucket ascending.
    for (int i = 0; i < m_count; ++i)
        if (bucket[size_t(i)] >= 0) m_sorted[size_t(fill[size_t(bucket[size_t(i)])]++)] = i;
}

void ObjectIndex::query(int left, int top, int right, int bottom, std::vector<int>& out) const {
    out.clear();
    // Clamped to the int16 range so that bucketOf stays within 0..127.
    left = std::max(left, -32768);
    top = std::max(top, -32768);
    right = std::min(right, 32767);
    bottom = std::min(bottom, 32767);
    if (left <= right && top <= bottom) {
        for (int by = bucketOf(top); by <= bucketOf(bottom); ++by) {
            // For the last column, row[bx + 1] is the next row's first offset or the final one, so
            // the bounds hold.
            const int* row = m_start.data() + size_t(by) * kSide;
            for (int bx = bucketOf(left); bx <= bucketOf(right); ++bx) {
                for (int k = row[bx]; k < row[bx + 1]; ++k) {
                    const int i = m_sorted[size_t(k)];
                    const int x = m_records[size_t(i)].x, y = m_records[size_t(i)].y;
                    if (x >= left && x <= right && y >= top && y <= bottom) out.push_back(i);
                }
            }
        }
    }
    // Objects kept apart are in no bucket, so none is added twice.
    out.insert(out.end(), m_apart.begin(), m_apart.end());
    // Buckets give their objects in bucket order: back to list order. A few
    // are sorted; many are put in order through one bit per object.
    if (out.size() < 2048) {
        std::sort(out.begin(), out.end());
        return;
    }
    // One bit per built object; bits &= bits - 1 clears the lowest set bit, so word 1 holding
    // 0b101 gives 64, then 66.
    m_bits.assign((size_t(m_count) + 63) / 64, 0);
    for (const int i : out)
        m_bits[size_t(i) >> 6] |= uint64_t(1) << (i & 63);
    out.clear();
    for (size_t w = 0; w < m_bits.size(); ++w)
        for (uint64_t bits = m_bits[w]; bits; bits &= bits - 1)
            out.push_back(int(w * 64) + std::countr_zero(bits));
}

} // namespace varno
