// The fast kernels (src/core/kernels/): every tier this machine has against
// the plain version, on the same inputs, byte for byte. Each test function
// runs once a tier (the global data).

#include "core/kernels/labelpixels.h"
#include "core/kernels/plaincells.h"
#include "core/kernels/simd.h"
#include "core/kernels/zoom2row.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "varnotest.h"

using namespace varno;

namespace {

// The same pseudo-random inputs on every run.
QRandomGenerator& rng() {
    static QRandomGenerator generator(27);
    return generator;
}
int below(int n) {
    return int(rng().bounded(n));
}

std::vector<uint8_t> randomBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(below(256));
    return bytes;
}

std::vector<uint32_t> randomPixels(size_t size) {
    std::vector<uint32_t> pixels(size);
    for (uint32_t& p : pixels)
        p = rng().generate();
    return pixels;
}

// One cell of a map file: mostly plain ones, sometimes a damaged or odd one.
QByteArray randomCell(int damaged) {
    static const char* const odd[] = {"256",  "999", "0000",  "1234",   "-1", "",
                                      " 7",   "7 ",  "+5",    "x",      "1x", "\"a\"",
                                      "12\r", "\r",  "3\r\r", "255\n\r"};
    if (below(100) < damaged) return odd[below(int(std::size(odd)))];
    const int value = below(256);
    QByteArray cell = QByteArray::number(value);
    // Leading zeros, up to three digits in all: still plain.
    while (cell.size() < 3 && below(4) == 0)
        cell.prepend('0');
    return cell + (below(2) ? "\r\n" : "\n");
}

QByteArray randomCells(int cells, int damaged) {
    QByteArray bytes;
    for (int i = 0; i < cells; ++i)
        bytes += randomCell(damaged);
    return bytes;
}

// The cells readPlainCells reads, found the slow way.
std::vector<uint8_t> referenceCells(const QByteArray& bytes, qsizetype count) {
    std::vector<uint8_t> cells;
    const qsizetype bound = std::max<qsizetype>((bytes.size() - 3) / 5, 0);
    qsizetype at = 0;
    while (qsizetype(cells.size()) < std::min(count, bound)) {
        qsizetype digits = 0;
        while (at + digits < bytes.size() && bytes[at + digits] >= '0' && bytes[at + digits] <= '9')
            ++digits;
        if (digits < 1 || digits > 3) break;
        const int value = bytes.mid(at, digits).toInt();
        const QByteArray rest = bytes.mid(at + digits, 2);
        const qsizetype lineEnd = rest.startsWith('\n') ? 1 : rest == "\r\n" ? 2 : 0;
        if (lineEnd == 0 || value > 255) break;
        cells.push_back(uint8_t(value));
        at += digits + lineEnd;
    }
    return cells;
}

struct CellsRead {
    std::vector<uint8_t> cells;
    std::ptrdiff_t moved = 0;
};

CellsRead readCells(const QByteArray& bytes, qsizetype count, SimdTier tier) {
    CellsRead read;
    read.cells.assign(size_t(count) + 16, 0xEE);
    const char* p = bytes.constData();
    const std::ptrdiff_t k =
        readPlainCells(p, bytes.constData() + bytes.size(), read.cells.data(), count, tier);
    read.cells.resize(size_t(k));
    read.moved = p - bytes.constData();
    return read;
}

// A Zoom2Tiles with every value resolved but those in `unresolved`.
Zoom2Tiles zoom2Tiles(const std::vector<int>& unresolved) {
    Zoom2Tiles tiles{};
    for (int t = 0; t < 256; ++t) {
        tiles.top[t] = (uint64_t(rng().generate()) << 32 | rng().generate()) | 1;
        tiles.bottom[t] = uint64_t(rng().generate()) << 32 | rng().generate();
    }
    for (int t : unresolved)
        tiles.top[t] = tiles.bottom[t] = 0;
    return tiles;
}

struct Zoom2Result {
    int stop = 0;
    std::vector<uint32_t> top, bottom;
    bool operator==(const Zoom2Result&) const = default;
};

Zoom2Result zoom2Run(const std::vector<uint8_t>& cur, const std::vector<uint8_t>* before, int from,
                     int end, const Zoom2Tiles& tiles, const std::vector<uint32_t>& pixels,
                     SimdTier tier) {
    Zoom2Result r{0, pixels, pixels};
    std::reverse(r.bottom.begin(), r.bottom.end());
    r.stop = copyZoom2(r.top.data(), r.bottom.data(), cur.data(), before ? before->data() : nullptr,
                       from, end, tiles, tier);
    return r;
}

} // namespace

class TestKernels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void tiers();
    void plainCells();
    void plainCellsTails();
    void zoom2Rows();
    void zoom2Changes();
    void fill();
    void blend();
};

void TestKernels::initTestCase_data() {
    QTest::addColumn<int>("tier");
    for (SimdTier tier : machineTiers())
        QTest::newRow(tierName(tier)) << int(tier);
}

void TestKernels::tiers() {
    QFETCH_GLOBAL(int, tier);
    const std::vector<SimdTier> tiers = machineTiers();
    QCOMPARE(tiers.front(), SimdTier::Plain);
    QCOMPARE(tiers.back(), machineTier());
    QVERIFY(SimdTier(tier) <= machineTier());
    QVERIFY(simdTier() <= machineTier());
    // VARNO_SIMD names the tier the kernels run, when the machine has it.
    const char* wanted = std::getenv("VARNO_SIMD");
    for (SimdTier t : tiers)
        if (wanted && std::strcmp(wanted, tierName(t)) == 0) QCOMPARE(simdTier(), t);
    if (!wanted) QCOMPARE(simdTier(), machineTier());
}

void TestKernels::plainCells() {
    QFETCH_GLOBAL(int, tier);
    // Rows of plain cells, then rows with damaged cells here and there,
    // read from every start up to some bytes in, for counts that end the
    // read mid-row and past its end.
    for (int damaged : {0, 1, 5, 30, 100}) {
        for (int round = 0; round < 20; ++round) {
            const QByteArray bytes = randomCells(40 + below(200), damaged);
            for (int start = 0; start < 12; ++start) {
                const QByteArray from = bytes.mid(start);
                for (qsizetype count : {qsizetype(1), qsizetype(9), qsizetype(10),
                                        qsizetype(below(60)), qsizetype(1000)}) {
                    const CellsRead plain = readCells(from, count, SimdTier::Plain);
                    const CellsRead fast = readCells(from, count, SimdTier(tier));
                    QCOMPARE(fast.cells, plain.cells);
                    QCOMPARE(fast.moved, plain.moved);
                    if (SimdTier(tier) == SimdTier::Plain)
                        QCOMPARE(plain.cells, referenceCells(from, count));
                }
            }
        }
    }
}

void TestKernels::plainCellsTails() {
    QFETCH_GLOBAL(int, tier);
    // Every length of the bytes around the wide path's 72-byte need and
    // every count up to two of its steps, so that each tail below its nine
    // cells is read; a damaged cell at each place of the first rows.
    const QByteArray bytes = randomCells(60, 0);
    for (int size = 0; size <= 160; ++size)
        for (qsizetype count = 0; count <= 20; ++count) {
            const QByteArray from = bytes.left(size);
            const CellsRead plain = readCells(from, count, SimdTier::Plain);
            QCOMPARE(readCells(from, count, SimdTier(tier)).cells, plain.cells);
            QCOMPARE(readCells(from, count, SimdTier(tier)).moved, plain.moved);
        }
    for (int at = 0; at < 20; ++at)
        for (const char* odd : {"256\n", "1000\n", "12\r", "a\n", "\n", "1\r\r\n", "256\r\n"}) {
            QByteArray cells;
            for (int i = 0; i < 40; ++i)
                cells += i == at  ? QByteArray(odd)
                         : at % 2 ? QByteArray("0\n")
                                  : QByteArray::number(i * 6) + "\r\n";
            const CellsRead plain = readCells(cells, 40, SimdTier::Plain);
            QCOMPARE(plain.cells, referenceCells(cells, 40));
            QCOMPARE(readCells(cells, 40, SimdTier(tier)).cells, plain.cells);
            QCOMPARE(readCells(cells, 40, SimdTier(tier)).moved, plain.moved);
        }
}

void TestKernels::zoom2Rows() {
    QFETCH_GLOBAL(int, tier);
    // Whole rows drawn from every start to every end below 40 columns, and
    // long rows; a tile not resolved yet met at each place of the row.
    const Zoom2Tiles tiles = zoom2Tiles({7});
    for (int size : {40, 333}) {
        std::vector<uint8_t> cur = randomBytes(size_t(size));
        for (uint8_t& c : cur)
            if (c == 7) c = 8;
        const std::vector<uint32_t> pixels = randomPixels(2 * size_t(size));
        for (int unresolvedAt = -1; unresolvedAt<size; unresolvedAt += size> 40 ? 37 : 1) {
            std::vector<uint8_t> row = cur;
            if (unresolvedAt >= 0) row[size_t(unresolvedAt)] = 7;
            for (int from = 0; from < std::min(size, 20); ++from)
                for (int end = from; end <= size; end += end < 40 ? 1 : 29) {
                    const Zoom2Result plain =
                        zoom2Run(row, nullptr, from, end, tiles, pixels, SimdTier::Plain);
                    const Zoom2Result fast =
                        zoom2Run(row, nullptr, from, end, tiles, pixels, SimdTier(tier));
                    QCOMPARE(fast.stop, plain.stop);
                    QVERIFY(fast == plain);
                    const bool met = unresolvedAt >= from && unresolvedAt < end;
                    QCOMPARE(plain.stop, met ? unresolvedAt : end);
                }
        }
    }
}

void TestKernels::zoom2Changes() {
    QFETCH_GLOBAL(int, tier);
    // Rows against the row drawn before them: few changes, patches and
    // busy rows, with tiles not resolved yet among changed and unchanged
    // cells; every end below 40 columns.
    const Zoom2Tiles tiles = zoom2Tiles({3, 200});
    for (int round = 0; round < 300; ++round) {
        const int size = round % 3 == 0 ? 300 : 40;
        std::vector<uint8_t> before = randomBytes(size_t(size));
        std::vector<uint8_t> cur = before;
        const int kind = round % 4;
        if (kind == 0) {
            // A few changed cells.
            for (int i = below(6); i > 0; --i)
                cur[size_t(below(size))] = uint8_t(below(256));
        } else if (kind == 1) {
            // A patch of one tile.
            const int left = below(size), width = below(size - left) + 1;
            const uint8_t tile = uint8_t(below(256));
            std::fill_n(cur.begin() + left, width, tile);
        } else {
            // Busy: most cells changed.
            for (uint8_t& c : cur)
                if (below(8) != 0) c = uint8_t(below(256));
        }
        // Tiles not resolved yet: mostly as changed cells, sometimes in
        // both rows (unchanged, so never met).
        if (round % 5 != 4) {
            const int at = below(size);
            cur[size_t(at)] = round % 2 ? 3 : 200;
            if (round % 7 == 0) before[size_t(at)] = cur[size_t(at)];
        }
        const std::vector<uint32_t> pixels = randomPixels(2 * size_t(size));
        for (int from : {0, 1, below(size)})
            for (int end = from; end <= size; end += end < 40 ? 1 : 17) {
                const Zoom2Result plain =
                    zoom2Run(cur, &before, from, end, tiles, pixels, SimdTier::Plain);
                const Zoom2Result fast =
                    zoom2Run(cur, &before, from, end, tiles, pixels, SimdTier(tier));
                QCOMPARE(fast.stop, plain.stop);
                QVERIFY(fast == plain);
            }
    }
}

void TestKernels::fill() {
    QFETCH_GLOBAL(int, tier);
    for (int n = 0; n <= 40; ++n)
        for (int offset = 0; offset < 4; ++offset) {
            const std::vector<uint32_t> pixels = randomPixels(48);
            const uint32_t colour = rng().generate();
            std::vector<uint32_t> plain = pixels, fast = pixels;
            fillRow(plain.data() + offset, n, colour, SimdTier::Plain);
            fillRow(fast.data() + offset, n, colour, SimdTier(tier));
            QCOMPARE(fast, plain);
        }
}

void TestKernels::blend() {
    QFETCH_GLOBAL(int, tier);
    // Coverage as text masks have it: runs of nothing, of full coverage
    // and edges in between, on random pixels; every row length below 70.
    for (int round = 0; round < 40; ++round) {
        const uint32_t colour = rng().generate() | 0xFF000000u;
        uint32_t times[256];
        for (uint32_t a = 0; a < 256; ++a)
            times[a] = byteMul(colour, a);
        std::vector<uint8_t> cov = randomBytes(80);
        for (size_t k = 0; k < cov.size(); ++k) {
            const int kind = below(4);
            if (kind == 0 || (k / 8) % 3 == 0) cov[k] = 0;
            if (kind == 1) cov[k] = 255;
        }
        const std::vector<uint32_t> pixels = randomPixels(80);
        for (int n = 0; n < 70; ++n) {
            const int offset = below(8);
            std::vector<uint32_t> plain = pixels, fast = pixels;
            blendRow(plain.data(), cov.data() + offset, n, times, SimdTier::Plain);
            blendRow(fast.data(), cov.data() + offset, n, times, SimdTier(tier));
            QCOMPARE(fast, plain);
        }
    }
}

VARNO_TEST_MAIN(TestKernels, QCoreApplication)

#include "tst_kernels.moc"
