// Tile data as Tiled writes it in Base64: four bytes a gid, little-endian,
// plain or compressed with zlib, gzip or zstd. Every unpacking is bounded by
// the cells of the layer or chunk it fills.

#include "core/tmx/tiledformats.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace varno::tiled {

namespace {

// Compressed data a little larger than what it unpacks to (headers of a
// few cells' data) is still read; anything beyond is no tile data.
constexpr qint64 kCompressionSlack = 1024;

QString pastCells(qint64 cells) {
    return QStringLiteral("the tile data unpacks past the layer's %1 cells").arg(cells);
}

// Inflates zlib (`gzip` false) or gzip data into at most `limit` bytes.
QString inflateBounded(const QByteArray& in, bool gzip, qint64 limit, qint64 cells,
                       QByteArray& out) {
    if (gzip) {
        // The last four bytes give the unpacked size (modulo 2^32): a size
        // past the limit is refused before anything is unpacked.
        if (in.size() < 18) return QStringLiteral("gzip data too short to be a gzip stream");
        const auto* t = reinterpret_cast<const uchar*>(in.constData() + in.size() - 4);
        const quint32 size =
            quint32(t[0]) | quint32(t[1]) << 8 | quint32(t[2]) << 16 | quint32(t[3]) << 24;
        if (qint64(size) > limit) return pastCells(cells);
    }
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
        return QStringLiteral("the zlib stream could not be set up");
    out.resize(qsizetype(limit) + 1);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // One byte more than the limit: output filling it is past the cells.
    const int rc = inflate(&z, Z_FINISH);
    const qint64 produced = qint64(z.total_out);
    const bool ended = rc == Z_STREAM_END;
    const bool trailing = ended && z.avail_in != 0;
    inflateEnd(&z);
    if (produced > limit) return pastCells(cells);
    if (!ended || trailing)
        return QStringLiteral("not %1 data: the stream is broken or cut short")
            .arg(QLatin1String(gzip ? "gzip" : "zlib"));
    out.resize(qsizetype(produced));
    return {};
}

QString unzstdBounded(const QByteArray& in, qint64 limit, qint64 cells, QByteArray& out) {
    // The frame header gives the unpacked size when the writer knew it
    // (Tiled's does): past the limit is refused before unpacking.
    const unsigned long long size = ZSTD_getFrameContentSize(in.constData(), size_t(in.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR) return QStringLiteral("not zstd data");
    if (size != ZSTD_CONTENTSIZE_UNKNOWN && size > quint64(limit)) return pastCells(cells);
    ZSTD_DStream* z = ZSTD_createDStream();
    if (!z) return QStringLiteral("the zstd stream could not be set up");
    ZSTD_initDStream(z);
    out.resize(qsizetype(limit) + 1);
    ZSTD_inBuffer src{in.constData(), size_t(in.size()), 0};
    ZSTD_outBuffer dst{out.data(), size_t(out.size()), 0};
    size_t rc = 1;
    while (rc != 0 && dst.pos < dst.size) {
        const size_t before = src.pos + dst.pos;
        rc = ZSTD_decompressStream(z, &dst, &src);
        if (ZSTD_isError(rc)) break;
        if (src.pos + dst.pos == before) break; // no progress: cut short
    }
    ZSTD_freeDStream(z);
    if (qint64(dst.pos) > limit) return pastCells(cells);
    if (ZSTD_isError(rc) || rc != 0 || src.pos != src.size)
        return QStringLiteral("not zstd data: the stream is broken or cut short");
    out.resize(qsizetype(dst.pos));
    return {};
}

} // namespace

QString decodeBase64Gids(QByteArrayView text, const QString& compression, qint64 cells,
                         std::vector<uint32_t>& out) {
    const bool zlib = compression == QLatin1String("zlib");
    const bool gzip = compression == QLatin1String("gzip");
    const bool zstd = compression == QLatin1String("zstd");
    if (!compression.isEmpty() && !zlib && !gzip && !zstd)
        return QStringLiteral("a compression \"%1\": expected zlib, gzip or zstd")
            .arg(compression.left(20));
    const qint64 limit = cells * 4;
    // Blanks and line ends around and inside the text are passed over.
    QByteArray encoded;
    encoded.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') encoded += c;
    // Never decode more than the layer can hold.
    const qint64 packed = encoded.size() / 4 * 3;
    if (compression.isEmpty() && packed > limit + 3)
        return QStringLiteral("more than the layer's %1 cells").arg(cells);
    if (packed > limit + kCompressionSlack)
        return QStringLiteral("%1 bytes of compressed tile data for a layer of %2 cells (%3 "
                              "bytes unpacked)")
            .arg(packed)
            .arg(cells)
            .arg(limit);
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    encoded = QByteArray();
    if (!decoded) return QStringLiteral("not Base64 text");
    QByteArray bytes = std::move(decoded.decoded);
    if (!compression.isEmpty()) {
        QByteArray unpacked;
        const QString why = zstd ? unzstdBounded(bytes, limit, cells, unpacked)
                                 : inflateBounded(bytes, gzip, limit, cells, unpacked);
        if (!why.isEmpty()) return why;
        bytes = std::move(unpacked);
    }
    if (bytes.size() % 4 != 0) return QStringLiteral("tile data not of four bytes a cell");
    if (bytes.size() / 4 > cells)
        return QStringLiteral("more than the layer's %1 cells").arg(cells);
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    out.resize(size_t(bytes.size() / 4));
    for (size_t i = 0; i < out.size(); ++i, b += 4)
        out[i] = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    return {};
}

} // namespace varno::tiled
