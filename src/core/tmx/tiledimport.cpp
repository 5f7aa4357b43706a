// Importing a Tiled map: the checks both readers share, external tile sets,
// the choice of the cells among the layers and the map made of it all.

#include "core/entie/entieset.h"
#include "core/io/cp1252.h"
#include "core/io/paths.h"
#include "core/map/mapcontent.h"
#include "core/tmx/tiledformats.h"
#include "core/tmx/tiledmap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace varno {

// Gives the phrase that names each kind of loss in a report. LossKinds and any other value outside
// the listed kinds give an empty text.
QString tiledLossText(TiledMapIn::Loss kind) {
    switch (kind) {
    case TiledMapIn::MapProperty:
        return QStringLiteral("custom map properties");
    case TiledMapIn::LayerProperty:
        return QStringLiteral("custom layer properties");
    case TiledMapIn::ObjectProperty:
        return QStringLiteral("object properties that are no discription or field");
    case TiledMapIn::Parallax:
        return QStringLiteral("layer parallax factors");
    case TiledMapIn::Tint:
        return QStringLiteral("layer tints");
    case TiledMapIn::Opacity:
        return QStringLiteral("layer opacities");
    case TiledMapIn::ImageLayer:
        return QStringLiteral("image layers");
    case TiledMapIn::Template:
        return QStringLiteral("template instances (their template is not read)");
    case TiledMapIn::Shape:
        return QStringLiteral("objects of other shapes than a rectangle, taken as one");
    case TiledMapIn::Rotation:
        return QStringLiteral("object rotations");
    case TiledMapIn::Flip:
        return QStringLiteral("flipped or turned tiles (the flip dropped)");
    case TiledMapIn::NameWithoutId:
        return QStringLiteral("object names of enties without an ID");
    case TiledMapIn::LossKinds:
        break;
    }
    return {};
}

// For TMX the place is the object's line and its element, with its id shown only when the id is
// not negative. For the JSON form the line is 0 and the place is a path: the path of the object's
// layer, then the object's index in it, so a layer path P and index 5 give "P.objects[5]".
TiledMapIn::Where TiledMapIn::objectWhere(const Object& o) const {
    if (format == TiledFormat::Tmx)
        return {o.line, o.id >= 0 ? QStringLiteral("<object id=\"%1\">").arg(o.id)
                                  : QStringLiteral("<object>")};
    // The cast to size_t turns a negative layer into a huge index, so both a negative layer and a
    // layer past the list fall back to "layers".
    const QString layer = size_t(o.layer) < objectLayerPaths.size()
                              ? objectLayerPaths[size_t(o.layer)]
                              : QStringLiteral("layers");
    return {0, QStringLiteral("%1.objects[%2]").arg(layer).arg(o.index)};
}

// For TMX the place is the property's line, with its name cut to 80 characters. For the JSON form
// the place is its index in a list: the owner object's path plus ".properties", or the map's own
// "properties" when there is no owner.
TiledMapIn::Where TiledMapIn::propertyWhere(const Object* owner, const Property& p) const {
    if (format == TiledFormat::Tmx)
        return {p.line, QStringLiteral("<property name=\"%1\">").arg(p.name.left(80))};
    const QString list = owner ? objectWhere(*owner).element + QStringLiteral(".properties")
                               : QStringLiteral("properties");
    return {0, QStringLiteral("%1[%2]").arg(list).arg(p.index)};
}

namespace tiled {

// Wraps the general file text check's reason into one clause: its first letter is lowered and a
// final period dropped, so a reason "Foo." becomes "a text the map file cannot hold (foo)". An
// empty reason passes through as the empty result.
QString mapTextProblem(const QString& text) {
    QString why = fileTextProblem(text);
    if (why.isEmpty()) return why;
    why[0] = why[0].toLower();
    if (why.endsWith(u'.')) why.chop(1);
    return QStringLiteral("a text the map file cannot hold (%1)").arg(why);
}

// Gives the static instance for each known type, so properties of one type share one text. An
// empty type counts as "string". Any other type is kept as it stands, cut to 40 characters.
QString propertyType(QStringView type) {
    static const QString types[] = {QStringLiteral("string"), QStringLiteral("int"),
                                    QStringLiteral("float"),  QStringLiteral("bool"),
                                    QStringLiteral("color"),  QStringLiteral("file"),
                                    QStringLiteral("object"), QStringLiteral("class")};
    if (type.isEmpty()) return types[0];
    for (const QString& t : types)
        if (type == t) return t;
    return type.left(40).toString();
}

// The orientation must be exactly "orthogonal". An infinite map's size in cells is not checked
// here, as it comes later from its chunks' bounding box. The tile size is checked for every map.
QString checkMapShape(const QString& orientation, bool infinite, qint64 width, qint64 height,
                      qint64 tileWidth, qint64 tileHeight) {
    if (orientation != QLatin1String("orthogonal"))
        return QStringLiteral("a map of orientation \"%1\": only an orthogonal map carries cells")
            .arg(orientation.left(40));
    if (!infinite && (width < 1 || width > 32768 || height < 1 || height > 32768))
        return QStringLiteral("a map of %1 x %2 cells: a map has 1 to 32768 columns and rows")
            .arg(width)
            .arg(height);
    if (tileWidth < 1 || tileWidth > 65535 || tileHeight < 1 || tileHeight > 65535)
        return QStringLiteral("a tile size of %1 x %2: expected 1 to 65535 pixels each way")
            .arg(tileWidth)
            .arg(tileHeight);
    return {};
}

// Each of the six known names has a place in `out` at the same index. Bit i of out.given records
// the one taken, and out.gives(i) is asked first so a repeat is refused. Indexes 0 to 3 are set
// file names, 4 the map's name and 5 its discription. Any other name is counted as a lost map
// property, its place built only when the loss asks for it.
QString takeMapProperty(const TiledMapIn::Property& p, TiledMapIn& out) {
    static const char* const names[6] = {entieSet, tileSet, spriteSet,
                                         inoSet,   mapName, mapDiscription};
    QString* const texts[6] = {&out.names.entiesSet, &out.names.tileSet, &out.names.spriteSet,
                               &out.names.inoSet,    &out.mapName,       &out.mapDiscription};
    for (int i = 0; i < 6; ++i) {
        if (p.name != QLatin1String(names[i])) continue;
        if (out.gives(i)) return QStringLiteral("the property %1 given twice").arg(p.name);
        if (p.type != QLatin1String("string"))
            return QStringLiteral("expected a string property, found one of type %1")
                .arg(p.type.left(40));
        QString value = p.value;
        // Tiled keeps a text's line ends as LF: the map's own are CR LF.
        if (i == 5 && value.contains(u'\n')) {
            QString crlf;
            // At most one CR is added for each LF, so this reserves the largest size the result
            // can reach.
            crlf.reserve(value.size() + value.count(u'\n'));
            for (qsizetype k = 0; k < value.size(); ++k) {
                // An LF that already follows a CR is left alone, so "a\r\nb\nc" becomes
                // "a\r\nb\r\nc".
                if (value[k] == u'\n' && (k == 0 || value[k - 1] != u'\r')) crlf += u'\r';
                crlf += value[k];
            }
            value = crlf;
        }
        // The text is checked after the line ends are turned, as it will be stored.
        if (QString why = mapTextProblem(value); !why.isEmpty()) return why;
        // An empty set name is allowed. A non-empty one must be a bare file name.
        if (i < 4 && !value.isEmpty() && !isBareName(value))
            return QStringLiteral("expected the bare file name of a set, found \"%1\"")
                .arg(value.left(80));
        *texts[i] = value;
        out.given |= 1u << i;
        return {};
    }
    out.lose(TiledMapIn::MapProperty, [&] { return out.propertyWhere(nullptr, p); });
    return {};
}

// The firstgid must fit the low 28 bits, the part of a gid left once its flip bits are masked with
// 0x0FFFFFFF. A set from its own file (source given) skips the size checks, because its numbers
// are read later from that file; resolveTiledTileSets checks it again once they are filled in.
QString checkTileSet(const TiledMapIn::TileSet& s) {
    if (s.firstGid < 1 || s.firstGid > 0x0FFFFFFF)
        return QStringLiteral("a tile set from gid %1: a tile set's firstgid is 1 or more")
            .arg(s.firstGid);
    if (!s.source.isEmpty()) return {};
    if (s.tileWidth < 0 || s.tileHeight < 0 || s.margin < 0 || s.spacing < 0 || s.columns < 0 ||
        s.tileCount < 0 || s.imageWidth < 0 || s.imageHeight < 0)
        return QStringLiteral("a tile set with a negative size or count");
    // A set cut from one picture needs a tile size to divide the picture into tiles.
    if (!s.image.isEmpty() && (s.tileWidth < 1 || s.tileHeight < 1))
        return QStringLiteral("a tile set cut from one picture without a tile size");
    return {};
}

// An infinite map's layer size is not compared, because the map's size is only known after the
// chunks are assembled. Any nonzero offset is refused, fractional ones included.
QString checkLayer(const TiledMapIn& map, bool infinite, qint64 width, qint64 height,
                   double offsetX, double offsetY) {
    if (!infinite && (width != map.width || height != map.height))
        return QStringLiteral("a layer of %1 x %2 cells in a map of %3 x %4")
            .arg(width)
            .arg(height)
            .arg(map.width)
            .arg(map.height);
    if (offsetX != 0 || offsetY != 0)
        return QStringLiteral("a layer offset by %1, %2 pixels: the map's layers lie on its cells")
            .arg(offsetX)
            .arg(offsetY);
    return {};
}

// Any value up to 0xFFFFFFFF passes, flip bits included: only a value past 32 bits is refused.
QString checkGid(quint64 gid) {
    if (gid > 0xFFFFFFFFu)
        return QStringLiteral("gid %1 is past 4294967295, the most a gid is").arg(gid);
    return {};
}

// The first pass accepts plain digits. Any other text is parsed again as a signed number with
// fraction and exponent, only to name why it fails. For example "-3" is negative, "1.5" and "1."
// are fractions, "1e3" has an exponent, "+7" has a sign, and "0x1F" stops at 'x' and so is no
// decimal number. The fraction is reported before the exponent and the sign, so "-1.5e2" is called
// a fraction.
QString gidTextProblem(QStringView text) {
    if (text.isEmpty()) return QStringLiteral("expected a gid");
    auto digits = [&](qsizetype& i) {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > from;
    };
    qsizetype i = 0;
    if (digits(i) && i == text.size()) return {};
    // The shape of a number as JSON or C writes one: sign, digits, fraction,
    // exponent.
    i = 0;
    // text[0] can be read here because an empty text was refused on the first line.
    const bool negative = text[0] == u'-';
    if (negative || text[0] == u'+') ++i;
    bool number = digits(i);
    bool fraction = false, exponent = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        fraction = true;
        // A fraction with digits on either side of the point counts as a number, so ".5" and "5."
        // both do; "." alone does not.
        number = digits(i) || number;
    }
    if (number && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
        // An exponent without digits, as in "1e", makes the whole text no number.
        exponent = number = digits(i);
    }
    // The text is shown cut to 40 characters.
    const QString shown = u'"' + text.left(40).toString() + u'"';
    if (!number || i != text.size())
        return QStringLiteral("gid %1 is not a decimal number: a gid is written in the digits 0 "
                              "to 9")
            .arg(shown);
    if (fraction) return QStringLiteral("gid %1 is a fraction: a gid is a whole number").arg(shown);
    if (exponent)
        return QStringLiteral("gid %1 has an exponent: a gid is written in the digits 0 to 9")
            .arg(shown);
    if (negative) return QStringLiteral("gid %1 is negative: a gid is 0 or more").arg(shown);
    return QStringLiteral("gid %1 has a sign: a gid is written in the digits 0 to 9").arg(shown);
}

// When only one of the two is given, that one is taken. When both are given they must be equal.
// When neither is given the class is empty.
QString objectClass(const QString& type, const QString& cls, QString& out) {
    if (!type.isEmpty() && !cls.isEmpty() && type != cls)
        return QStringLiteral("type \"%1\" and class \"%2\" differ")
            .arg(type.left(80), cls.left(80));
    out = cls.isEmpty() ? type : cls;
    return {};
}

qint64 maxCells(const TiledMapIn& map) {
    // The product of the two int sizes is taken in 64 bits.
    return qint64(map.width) * map.height;
}

// The count grows even when it is refused. With kMaxTileCells = 67,108,864, a held count of
// 67,000,000 plus 200,000 gives 67,200,000, which is refused.
QString holdCells(qint64& held, qint64 cells) {
    held += cells;
    if (held <= kMaxTileCells) return {};
    return QStringLiteral("tile layers of more than %1 cells in all (%2 so far), the most an "
                          "import unpacks")
        .arg(kMaxTileCells)
        .arg(held);
}

// The box is the union of every chunk of every layer, seeded by the first chunk found. Each layer
// is then rebuilt over the whole box with each chunk copied into its place. For chunks at x = -16
// and x = 0, each 16 wide, the box runs from -16 to 16 and is 32 wide, and the second chunk lands
// at column 0 - (-16) = 16. This relies on chunks.layers[l] matching out.tileLayers[l] and on each
// chunk holding width × height gids.
QString assembleChunks(Chunks& chunks, TiledMapIn& out) {
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const auto& layer : chunks.layers)
        for (const Chunks::Chunk& c : layer) {
            if (!any) {
                left = c.x, top = c.y, right = c.x + c.width, bottom = c.y + c.height;
                any = true;
            }
            left = std::min(left, c.x);
            top = std::min(top, c.y);
            right = std::max(right, c.x + c.width);
            bottom = std::max(bottom, c.y + c.height);
        }
    // A map with no chunk at all becomes one empty cell at the origin.
    if (!any) left = top = 0, right = bottom = 1;
    // The width and height are bounded first, which keeps the product of cells below small.
    if (right - left > 32768 || bottom - top > 32768)
        return QStringLiteral("an infinite map whose chunks span %1 x %2 cells: a map has 1 to "
                              "32768 columns and rows")
            .arg(right - left)
            .arg(bottom - top);
    // Each layer is assembled into the whole box.
    if (const qint64 cells = (right - left) * (bottom - top) * qint64(chunks.layers.size());
        cells > kMaxTileCells)
        return QStringLiteral("an infinite map whose chunks span %1 x %2 cells in %3 layers: "
                              "more than %4 cells in all, the most an import unpacks")
            .arg(right - left)
            .arg(bottom - top)
            .arg(chunks.layers.size())
            .arg(kMaxTileCells);
    // The casts to int cannot overflow, because both sides were checked to be at most 32768.
    out.width = int(right - left);
    out.height = int(bottom - top);
    // The loop stops at the shorter of the two lists.
    for (size_t l = 0; l < chunks.layers.size() && l < out.tileLayers.size(); ++l) {
        std::vector<uint32_t>& gids = out.tileLayers[l].gids;
        // Every cell starts at gid 0, so gaps between chunks are empty. A later chunk that
        // overlaps an earlier one overwrites it.
        gids.assign(size_t(out.width) * size_t(out.height), 0);
        for (const Chunks::Chunk& c : chunks.layers[l])
            for (qint64 r = 0; r < c.height; ++r)
                std::memcpy(gids.data() + size_t(c.y - top + r) * size_t(out.width) +
                                size_t(c.x - left),
                            c.gids.data() + size_t(r * c.width), size_t(c.width) * 4);
        // Once a layer is copied, its chunks and their gids are destroyed.
        chunks.layers[l].clear();
    }
    // Objects lie in the map's pixels, whose corner is now the box's.
    for (TiledMapIn::Object& o : out.objects) {
        // A box whose left is -16 with 32-pixel tiles moves each object 512 pixels to the right.
        o.x -= double(left) * out.tileWidth;
        o.y -= double(top) * out.tileHeight;
    }
    return {};
}

} // namespace tiled

namespace {

// Reads a tile set file named by the map `file`, with every failure put in `st`. The size is
// checked before reading, so a file over the limit is refused without being read. When a read
// error follows, the bytes read are still returned, so the caller must test `st` first.
QByteArray readSmallFile(const QString& path, Status& st, const QString& file) {
    if (const QString why = notAFileReason(path); !why.isEmpty()) {
        st = Status::failure(ErrorKind::FileNotFound, path, 0, why);
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        st = Status::failure(ErrorKind::FileNotFound, path, 0,
                             QStringLiteral("cannot read (the tile set that %1 names)").arg(file));
        return {};
    }
    if (f.size() > kMaxTiledFileBytes) {
        st = Status::failure(ErrorKind::Format, path, 0,
                             QStringLiteral("larger than %1 MB, the most a tile set is read from")
                                 .arg(kMaxTiledFileBytes >> 20));
        return {};
    }
    QByteArray bytes = f.read(kMaxTiledFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        st = Status::failure(ErrorKind::FileNotFound, path, 0, QStringLiteral("cannot read"));
    return bytes;
}

} // namespace

// Fills each tile set named by a source from its file. An embedded set only gets the map's folder.
// A path is made from the map's folder and cleaned, so "a/../b.tsx" and "b.tsx" share one entry in
// `read`. The format follows the extension: "tsj" or "json" is read as JSON, anything else as TSX.
// The first refusal ends the whole pass.
Status resolveTiledTileSets(TiledMapIn& in, const QString& mapFolder) {
    const QDir folder(mapFolder);
    // Each file is read once, however many tile sets name it.
    QHash<QString, TiledMapIn::TileSet> read;
    for (TiledMapIn::TileSet& set : in.tileSets) {
        if (set.source.isEmpty()) {
            set.folder = folder.absolutePath();
            continue;
        }
        // Tiled names the file from the map's folder; a Qt resource (":")
        // or a URL is no file of it.
        const QString& source = set.source;
        // A name that starts with ':' or holds "://" is refused before any file is opened.
        if (source.startsWith(u':') || source.contains(QLatin1String("://")))
            return in.refuse(set.where,
                             QStringLiteral("a tile set file named \"%1\", which is no file path")
                                 .arg(source.left(80)));
        const QString path = QDir::cleanPath(folder.absoluteFilePath(source));
        // A file already read is copied, keeping this set's own firstgid and source in place of
        // the first set's.
        if (const auto it = read.constFind(path); it != read.constEnd()) {
            const qint64 firstGid = set.firstGid;
            const QString named = set.source;
            set = *it;
            set.firstGid = firstGid;
            set.source = named;
            // The copy is checked again because its firstgid is its own.
            if (const QString why = tiled::checkTileSet(set); !why.isEmpty())
                return in.refuse(set.where, why);
            continue;
        }
        Status st;
        const QByteArray bytes = readSmallFile(path, st, in.file);
        if (!st) return st;
        const QString ext = QFileInfo(path).suffix().toLower();
        const bool json = ext == QLatin1String("tsj") || ext == QLatin1String("json");
        TiledMapIn tsx;
        tsx.file = path;
        // The format decides how refusals in the tile set file are placed (TMX lines or JSON
        // paths).
        tsx.format = json ? TiledFormat::Tmj : TiledFormat::Tmx;
        TiledMapIn::TileSet file;
        file.where = set.where;
        if (st = json ? tiled::readTsj(bytes, tsx, file) : tiled::readTsx(bytes, tsx, file); !st)
            return st;
        // A tile set file that names a file in turn (itself, or one naming
        // it back) would be read without end: Tiled's have no source.
        if (!file.source.isEmpty())
            return tsx.refuse(
                {1, QStringLiteral("<tileset>")},
                QDir::cleanPath(QFileInfo(path).dir().absoluteFilePath(file.source)) == path
                    ? QStringLiteral("a tile set file that names itself as its source")
                    : QStringLiteral("a tile set file that names another file (\"%1\") as its "
                                     "source: a tile set file holds its tile set")
                          .arg(file.source.left(80)));
        // The firstgid and source always come from the map's entry; the file gives the tile set's
        // own numbers.
        file.firstGid = set.firstGid;
        file.source = set.source;
        // The set's folder is the tile set file's own folder, not the map's.
        file.folder = QFileInfo(path).absolutePath();
        if (const QString why = tiled::checkTileSet(file); !why.isEmpty())
            return tsx.refuse({1, QStringLiteral("<tileset>")}, why);
        read.insert(path, file);
        set = std::move(file);
    }
    return Status::success();
}

// Chooses which layers give the cells. With --layer, exactly one layer must have that name, so two
// layers of the same name are refused as well. A map with one layer uses it. With --flatten, the
// visible layers are used, topmost first. Without either option, a map of several layers is
// refused, the refusal placed at the second layer. The flip bits are dropped from every gid taken,
// and each dropped flip is counted as a loss.
Status tiledCells(TiledMapIn& in, const TiledImportOptions& options, std::vector<uint32_t>& gids) {
    auto names = [&] {
        QStringList list;
        for (const TiledMapIn::TileLayer& l : in.tileLayers)
            list << u'"' + l.name.left(80) + u'"';
        return list.join(QStringLiteral(", "));
    };
    const Status none;
    if (in.tileLayers.empty())
        return in.refuse({}, QStringLiteral("no tile layer: the map needs its cells"));
    // The map's cell count, computed in size_t.
    const size_t cells = size_t(in.width) * size_t(in.height);
    std::vector<TiledMapIn::TileLayer*> taken;
    if (!options.layer.isEmpty()) {
        for (TiledMapIn::TileLayer& l : in.tileLayers)
            if (l.name == options.layer) taken.push_back(&l);
        if (taken.size() != 1)
            return in.refuse(
                {}, QStringLiteral("--layer \"%1\": the map has %2 tile layer of "
                                   "that name; its tile layers are %3")
                        .arg(options.layer.left(80),
                             taken.empty() ? QStringLiteral("no") : QStringLiteral("more than one"),
                             names()));
    } else if (in.tileLayers.size() == 1) {
        taken.push_back(&in.tileLayers.front());
    } else if (options.flatten) {
        // Topmost first: the last layer drawn is the one seen.
        for (auto it = in.tileLayers.rbegin(); it != in.tileLayers.rend(); ++it)
            if (it->visible) taken.push_back(&*it);
    } else {
        return in.refuse(in.tileLayers[1].where,
                         QStringLiteral("%1 tile layers (%2): take one with --layer NAME, or "
                                        "the topmost tile of the visible ones with --flatten")
                             .arg(in.tileLayers.size())
                             .arg(names()));
    }
    qint64 flipped = 0;
    // A lone layer is moved over whole only when it holds exactly one gid for each cell. Otherwise
    // it goes through the general path below, where missing cells read as 0.
    if (taken.size() == 1 && taken.front()->gids.size() == cells) {
        // One layer: its gids are taken over, the flips dropped in place.
        const TiledMapIn::TileLayer* only = taken.front();
        gids = std::move(taken.front()->gids);
        for (uint32_t& gid : gids)
            if (gid & 0xF0000000u) {
                ++flipped;
                gid &= 0x0FFFFFFFu;
            }
        if (flipped > 0)
            in.lose(
                TiledMapIn::Flip, [&] { return only->where; }, flipped);
        return none;
    }
    gids.assign(cells, 0);
    const TiledMapIn::TileLayer* flippedIn = nullptr;
    // Each cell takes the first non-empty tile in the order of `taken`. With layers ground and
    // decor, where decor is topmost, a cell with ground 5 and decor 0 gets 5. If no layer has a
    // tile there, the cell stays 0, and so does every cell when --flatten finds no visible layer.
    for (size_t i = 0; i < cells; ++i) {
        for (const TiledMapIn::TileLayer* l : taken) {
            const uint32_t gid = i < l->gids.size() ? l->gids[i] : 0;
            const uint32_t tile = gid & 0x0FFFFFFFu;
            // A gid that is only flip bits counts as empty and is not counted as flipped.
            if (tile == 0) continue;
            if (gid != tile) {
                ++flipped;
                // The loss is placed at the first layer where a flip was found, while the count
                // covers every flipped cell.
                if (!flippedIn) flippedIn = l;
            }
            gids[i] = tile;
            break;
        }
    }
    if (flipped > 0)
        in.lose(
            TiledMapIn::Flip, [&] { return flippedIn->where; }, flipped);
    // The layers are not needed again.
    for (TiledMapIn::TileLayer& l : in.tileLayers)
        std::vector<uint32_t>().swap(l.gids);
    return none;
}

namespace {

// A position or size in pixels as hundredths of a cell `cellPixels` wide,
// rounded; false when a map cannot hold it.
bool toHundredths(double pixels, int cellPixels, int16_t& out) {
    // Converts pixels to hundredths of a cell, rounded: 48 pixels in 32-pixel cells give 150, and
    // 0.5 pixels in 16-pixel cells give 3.125, rounded to 3. The cell size is at least 1, which
    // checkMapShape ensures.
    const double v = std::round(pixels * 100.0 / cellPixels);
    // NaN, an infinity and anything outside the int16_t range are all refused.
    if (!std::isfinite(v) || v < -32768 || v > 32767) return false;
    out = int16_t(v);
    return true;
}

// Names the properties that set one of the object's own fields. A property that is neither a field
// nor a discription is lost.
bool isField(const QString& n) {
    using namespace tiled;
    for (const char* f :
         {group, state, id, target, action, sprite, spriteByte1, spriteByte2, spriteByte3})
        if (n == QLatin1String(f)) return true;
    return false;
}

// Reads the properties of object `in` into `o`, whose entie is `e`;
Status takeObjectProperties(TiledMapIn& map, const TiledMapIn::Object& in, const Entie& e,
                            const QHash<QString, qsizetype>& discrs, MapObj& o) {
    // Stops at the first refusal. A repeated property name is refused, and so is a field the entie
    // lacks. A discription name is looked up before the field names, so a discription named like a
    // field fills the discription.
    QSet<QString> seen;
    for (const TiledMapIn::Property& p : in.properties) {
        auto refuse = [&](const QString& why) {
            return map.refuse(map.propertyWhere(&in, p), why);
        };
        if (seen.contains(p.name)) return refuse(QStringLiteral("given twice"));
        seen.insert(p.name);
        auto text = [&](QString& to) {
            // A text field accepts only a string property, and only when the map file can hold its
            // text.
            if (p.type != QLatin1String("string"))
                return refuse(QStringLiteral("expected a string property, found one of type %1")
                                  .arg(p.type.left(40)));
            if (QString why = tiled::mapTextProblem(p.value); !why.isEmpty()) return refuse(why);
            to = p.value;
            return Status::success();
        };
        auto number = [&](qint64 min, qint64 max, qint64& to) {
            // A number field accepts only an int property whose whole value parses within [min,
            // max].
            bool ok = p.type == QLatin1String("int");
            if (ok) to = p.value.toLongLong(&ok);
            if (!ok || to < min || to > max)
                return refuse(
                    QStringLiteral("expected an int property from %1 to %2").arg(min).arg(max));
            return Status::success();
        };
        auto lacks = [&](const char* what) {
            return refuse(
                QStringLiteral("the entie \"%1\" has no %2").arg(e.name, QLatin1String(what)));
        };
        const QString& n = p.name;
        qint64 v = 0;
        Status st;
        if (const auto it = discrs.constFind(n); it != discrs.constEnd()) {
            // A discription is a text; Tiled's other scalar types give theirs.
            if (p.type == QLatin1String("object") || p.type == QLatin1String("class"))
                return refuse(QStringLiteral("expected a text, a number or a boolean"));
            if (QString why = tiled::mapTextProblem(p.value); !why.isEmpty()) return refuse(why);
            o.values[*it] = p.value;
        } else if (!isField(n)) {
            map.lose(TiledMapIn::ObjectProperty, [&] { return map.propertyWhere(&in, p); });
        } else if (n == QLatin1String(tiled::group)) {
            st = text(o.group);
        } else if (n == QLatin1String(tiled::state)) {
            if ((st = number(-32768, 32767, v))) o.state = int16_t(v);
        } else if (n == QLatin1String(tiled::id)) {
            // The ID is set only for an entie whose gotId is 1.
            st = e.gotId == 1 ? text(o.id) : lacks("ID");
        } else if (n == QLatin1String(tiled::target)) {
            st = e.isLauncher == 1 ? text(o.target) : lacks("target (it is no launcher)");
        } else if (n == QLatin1String(tiled::action)) {
            // The action, the sprite and the sprite bytes each check that the entie has them
            // before their value is read.
            if (e.isLauncher != 1) return lacks("action (it is no launcher)");
            if ((st = number(-32768, 32767, v))) o.action = int16_t(v);
        } else if (n == QLatin1String(tiled::sprite)) {
            if (e.gotSprite != 1) return lacks("sprite");
            if ((st = number(-32768, 32767, v))) o.sprite = int16_t(v);
        } else {
            // Only the three sprite bytes reach this branch, since every other field name is
            // handled above it.
            if (e.gotSprite != 1) return lacks("sprite");
            if ((st = number(0, 255, v))) {
                uint8_t& to = n == QLatin1String(tiled::spriteByte1)   ? o.spriteByte1
                              : n == QLatin1String(tiled::spriteByte2) ? o.spriteByte2
                                                                       : o.spriteByte3;
                to = uint8_t(v);
            }
        }
        if (!st) return st;
    }
    return Status::success();
}

} // namespace

// Builds the map in a local MapContent and moves it into `out` only at the end, so a refusal
// leaves `out` as it was. Cells come from `tileOf`, and a gid missing from it becomes tile 0. Each
// object's type gives its entie, through --entie-for or else under its own name. Types with no
// entie are refused all at once, or skipped with --skip-unknown. Positions become hundredths of a
// cell, and properties fill fields and discriptions.
Status tiledToMap(TiledMapIn& in, const std::vector<uint32_t>& gids,
                  const QHash<uint32_t, uint8_t>& tileOf, const EntieSet& enties,
                  const TiledImportOptions& options, MapContent& out, TiledImportReport& report) {
    MapContent m;
    m.resize(int16_t(in.width - 1), int16_t(in.height - 1));
    if (gids.size() != size_t(in.width) * size_t(in.height))
        return Status::failure(ErrorKind::Format, in.file, 0,
                               QStringLiteral("the cells do not fill the map"));
    // The report is reset only after the size check.
    report = TiledImportReport();
    report.cells = qint64(gids.size());
    {
        // Runs of one gid are common: look each up once a run.
        uint32_t last = 0;
        // `last` starts at 0 and `tile` at the empty tile, so leading empty cells already match
        // the cached tile.
        uint8_t tile = uint8_t(options.emptyTile);
        size_t i = 0;
        for (int r = 0; r < in.height; ++r) {
            uint8_t* row = m.tileMap.rowCells(r);
            for (int c = 0; c < in.width; ++c, ++i) {
                const uint32_t gid = gids[i];
                if (gid == 0) ++report.emptyCells;
                if (gid != last) {
                    last = gid;
                    tile = gid == 0 ? uint8_t(options.emptyTile) : tileOf.value(gid, 0);
                }
                row[c] = tile;
            }
        }
    }
    m.mapName = in.mapName;
    m.mapDiscription = in.mapDiscription;
    QHash<QString, int> entieOf;
    // The list is walked backwards and each insert replaces the earlier value, so when two enties
    // share a name, the lowest index wins.
    for (int i = int(enties.enties().size()) - 1; i >= 0; --i)
        entieOf.insert(enties.entie(i).name, i);
    // Every --entie-for target is checked, even one no object uses.
    for (auto it = options.entieFor.constBegin(); it != options.entieFor.constEnd(); ++it) {
        const auto e = entieOf.constFind(it.value());
        if (e == entieOf.constEnd())
            return Status::failure(ErrorKind::Format, in.file, 0,
                                   QStringLiteral("--entie-for %1=%2: the entie set has no entie "
                                                  "\"%2\"")
                                       .arg(it.key().left(80), it.value().left(80)));
    }
    // Types without an entie are gathered first: they are refused, or
    // skipped with --skip-unknown, all named at once.
    QMap<QString, int> unknown;
    const TiledMapIn::Object* firstUnknown = nullptr;
    auto entieFor = [&](const QString& kind) {
        const QString name = options.entieFor.value(kind, kind);
        // A target name that is empty counts as no entie.
        return name.isEmpty() ? -1 : entieOf.value(name, -1);
    };
    for (const TiledMapIn::Object& t : in.objects)
        if (entieFor(t.kind) < 0) {
            // The QMap keeps the types sorted by name, with a count for each, so "\"door\" (3)"
            // lists three doors.
            ++unknown[t.kind];
            if (!firstUnknown) firstUnknown = &t;
        }
    if (!unknown.isEmpty()) {
        QStringList kinds;
        for (auto it = unknown.constBegin(); it != unknown.constEnd(); ++it)
            kinds << QStringLiteral("\"%1\" (%2)").arg(it.key().left(80)).arg(it.value());
        if (!options.skipUnknown)
            return in.refuse(
                in.objectWhere(*firstUnknown),
                QStringLiteral("objects of types that name no entie of the entie set: %1; map "
                               "them with --entie-for TYPE=ENTIE or leave them out with "
                               "--skip-unknown")
                    .arg(kinds.join(QStringLiteral(", "))));
        report.skippedTypes = kinds;
    }
    // Each entie's table of discription names is built the first time one of its objects is seen.
    // It is built backwards, so the first of two equal names keeps its index.
    std::vector<QHash<QString, qsizetype>> discrsOf(enties.enties().size());
    m.objs.reserve(in.objects.size());
    for (TiledMapIn::Object& t : in.objects) {
        auto refuse = [&](const QString& why) { return in.refuse(in.objectWhere(t), why); };
        const int entie = entieFor(t.kind);
        if (entie < 0) {
            ++report.skipped;
            continue;
        }
        // The limit counts only the objects kept, not the skipped ones.
        if (m.objs.size() >= 32767)
            return refuse(QStringLiteral("more than 32767 objects, the most a map holds"));
        MapObj o;
        o.entie = int16_t(entie);
        const Entie& e = enties.entie(entie);
        QHash<QString, qsizetype>& discrs = discrsOf[size_t(entie)];
        if (discrs.isEmpty())
            for (qsizetype k = e.discrCount() - 1; k >= 0; --k)
                discrs.insert(e.discrNames[k], k);
        // One empty value for each discription, to be filled by the properties.
        o.values = QStringList(e.discrCount());
        const struct {
            double pixels;
            int cell;
            int16_t* to;
            const char* what;
        } place[4] = {{t.x, in.tileWidth, &o.x, "x"},
                      {t.y, in.tileHeight, &o.y, "y"},
                      {t.width, in.tileWidth, &o.w, "width"},
                      {t.height, in.tileHeight, &o.h, "height"}};
        for (const auto& p : place)
            if (!toHundredths(p.pixels, p.cell, *p.to))
                return refuse(QStringLiteral("%1 %2 is outside what a map holds (-32768 to 32767 "
                                             "hundredths of a cell)")
                                  .arg(QLatin1String(p.what))
                                  .arg(p.pixels));
        // Properties are read before the name, so a non-empty name overrides the ID set by a
        // property.
        if (Status st = takeObjectProperties(in, t, e, discrs, o); !st) return st;
        // The object's name is its ID, over its varno_id property: the name
        // is what a designer sees and changes in Tiled.
        if (!t.name.isEmpty()) {
            if (e.gotId == 1) {
                if (QString why = tiled::mapTextProblem(t.name); !why.isEmpty()) return refuse(why);
                o.id = t.name;
            } else {
                // A name on an entie without an ID is only counted as a loss.
                in.lose(TiledMapIn::NameWithoutId, [&] { return in.objectWhere(t); });
            }
        }
        m.objs.push_back(std::move(o));
        // What the object was read as is not needed again: the map's
        // objects take its place as they are made.
        std::vector<TiledMapIn::Property>().swap(t.properties);
    }
    report.objects = int(m.objs.size());
    out = std::move(m);
    return Status::success();
}

// Imports with default-constructed options, and without any tile table. Every cell must hold a gid
// from 1 to 256, which becomes tile gid - 1: gid 1 is tile 0 and gid 256 is tile 255. Gid 0 is
// refused here too, so an empty cell cannot be imported. In a map 32 cells wide, cell 70 is
// reported as column 6, row 2.
Status tiledToMap(TiledMapIn& in, const EntieSet& enties, MapContent& out) {
    std::vector<uint32_t> gids;
    if (Status st = tiledCells(in, TiledImportOptions(), gids); !st) return st;
    QHash<uint32_t, uint8_t> tileOf;
    for (size_t i = 0; i < gids.size(); ++i) {
        const uint32_t gid = gids[i];
        if (gid > 256 || gid == 0)
            return in.refuse(in.tileLayers.front().where,
                             QStringLiteral("cell %1 (column %2, row %3): gid %4: a cell holds "
                                            "tile 0 to 255 (gid 1 to 256)")
                                 .arg(i)
                                 .arg(i % size_t(in.width))
                                 .arg(i / size_t(in.width))
                                 .arg(gid));
        tileOf.insert(gid, uint8_t(gid - 1));
    }
    TiledImportReport report;
    return tiledToMap(in, gids, tileOf, enties, TiledImportOptions(), out, report);
}

} // namespace varno
