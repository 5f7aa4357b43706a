#include "core/map/mapfile.h"

#include "core/entie/entieset.h"
#include "core/io/atomicwrite.h"
#include "core/io/cp1252.h"
#include "core/io/imageload.h"
#include "core/io/paths.h"
#include "core/io/textconv.h"
#include "core/io/valuelinefile.h"
#include "core/map/mapcontent.h"
#include "core/map/mapvalues.h"
#include "core/sprites/spriteset.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace varno {

namespace {

// The fewest values an object block takes: group, entie, state, x, y.
constexpr qint64 kMinObjectValues = 5;

// The bytes of a map file, formatted into one buffer sized up front: each
// value ends with CR LF, texts go in double quotes as Windows-1252.
class MapBuffer {
public:
    // Room for a text, quotes and line end included: one byte per character.
    static qsizetype textRoom(const QString& text) { return text.size() + 4; }
    // Room for any 16-bit number and its line end: "-32768\r\n".
    static constexpr qsizetype kNumberRoom = 8;

    MapBuffer(const QString& path, qsizetype room)
        : m_path(path), m_bytes(room, Qt::Uninitialized), m_out(m_bytes.data()) {}

    // Writes a text; a text holding a double quote, which the file cannot
    // carry, is refused with a status that names it by `what`.
    template <typename What> bool text(const QString& text, What what) {
        char* out = m_out;
        *out++ = '"';
        const QChar* chars = text.constData();
        const qsizetype size = text.size();
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = chars[i].unicode();
            if (c >= 0x80 || c == u'"') break;
            *out++ = char(c);
        }
        if (i < size) {
            if (text.contains(u'"')) return refuse(what());
            const QByteArray rest = toCp1252(QStringView(text).mid(i).toString());
            std::memcpy(out, rest.constData(), size_t(rest.size()));
            out += rest.size();
        }
        *out++ = '"';
        m_out = lineEnd(out);
        return true;
    }
    void number(int value) {
        char* out = m_out;
        out = std::to_chars(out, out + kNumberRoom, value).ptr;
        m_out = lineEnd(out);
    }
    // The cells column by column. A byte and its line end take at most five
    // bytes; they are copied whole from a table, the line end after a short
    // number overwritten by the next cell.
    void cells(const TileGrid& grid, int columns, int rows) {
        struct CellText {
            char bytes[5];
            uint8_t size;
        };
        static const std::array<CellText, 256> table = [] {
            std::array<CellText, 256> t{};
            for (int v = 0; v < 256; ++v) {
                char* end = std::to_chars(t[v].bytes, t[v].bytes + 3, v).ptr;
                *end++ = '\r';
                *end++ = '\n';
                t[v].size = uint8_t(end - t[v].bytes);
            }
            return t;
        }();
        char* out = m_out;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                const CellText& cell = table[grid.contains(r, c) ? grid.at(r, c) : 0];
                std::memcpy(out, cell.bytes, 5);
                out += cell.size;
            }
        m_out = out;
    }
    Status failure() const { return m_error; }
    // The bytes written; the buffer is left empty.
    QByteArray take() {
        m_bytes.resize(m_out - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    static char* lineEnd(char* out) {
        out[0] = '\r';
        out[1] = '\n';
        return out + 2;
    }
    bool refuse(const QString& what) {
        // The line of the text: one more than the line ends written before it.
        const qsizetype written = m_out - m_bytes.constData();
        const int line = int(QByteArrayView(m_bytes.constData(), written).count('\n')) + 1;
        m_error = Status::failure(
            ErrorKind::Format, m_path, line,
            QStringLiteral("%1 holds a double quote, which the file cannot store").arg(what));
        return false;
    }

    QString m_path;
    QByteArray m_bytes;
    char* m_out;
    Status m_error;
};

// Room for object `o` of entie `e`, as writeObject writes it.
qsizetype objectRoom(const MapObj& o, const Entie& e) {
    qsizetype room = MapBuffer::textRoom(o.group) + 4 * MapBuffer::kNumberRoom;
    if (e.gotId == 1) room += MapBuffer::textRoom(o.id);
    if (e.isLauncher == 1) room += MapBuffer::textRoom(o.target) + MapBuffer::kNumberRoom;
    if (e.gotSprite == 1) room += 4 * MapBuffer::kNumberRoom;
    if (e.width > kSizableAdd) room += 2 * MapBuffer::kNumberRoom;
    for (qsizetype i = 0; i < e.discrCount(); ++i)
        room += i < o.values.size() ? MapBuffer::textRoom(o.values[i]) : 4;
    return room;
}

// Writes object k; false when a text is refused.
bool writeObject(MapBuffer& w, const MapObj& o, const Entie& e, int k) {
    // The name of a field is only made for a text that is refused.
    auto field = [k](const char* name) {
        return [k, name] {
            return QStringLiteral("the %1 of object %2").arg(QLatin1String(name)).arg(k);
        };
    };
    if (!w.text(o.group, field("group"))) return false;
    w.number(o.entie);
    w.number(o.state);
    w.number(o.x);
    w.number(o.y);
    if (e.gotId == 1 && !w.text(o.id, field("ID"))) return false;
    if (e.isLauncher == 1) {
        if (!w.text(o.target, field("target"))) return false;
        w.number(o.action);
    }
    if (e.gotSprite == 1) {
        w.number(o.sprite);
        w.number(o.spriteByte1);
        w.number(o.spriteByte2);
        w.number(o.spriteByte3);
    }
    if (e.width > kSizableAdd) {
        w.number(o.w);
        w.number(o.h);
    }
    // Exactly one value per discription, so that the reader stays in step
    // with the file: missing values are written empty, extra ones dropped.
    for (qsizetype i = 0; i < e.discrCount(); ++i) {
        const QString& value = i < o.values.size() ? o.values[i] : QString();
        if (!w.text(value,
                    [i, k] { return QStringLiteral("value %1 of object %2").arg(i).arg(k); }))
            return false;
    }
    return true;
}

// One read of a map file. Keeps the file's bytes, read once: every pass
// reads them anew from the start, as the set loaders in between cannot
// change them.
class MapReader {
public:
    MapReader(MapContent& doc, MapSets& sets, const QString& path, MapReading how)
        : m_doc(doc), m_sets(sets), m_path(path), m_fast(how != MapReading::Generic),
          m_keepValues(how != MapReading::Check) {
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            m_bytes = file.readAll();
            m_found = file.error() == QFileDevice::NoError;
        }
    }

    OpenMapResult run();

private:
    // A failing step. Before the first discription values it asks the
    // question; returns false when reading is to end (the user said Yes).
    bool failedStep(const QString& what, int line);
    // Notes a failure that asks nothing (after the first discription values).
    void quietFailure(const QString& what, int line);
    // A fresh reader at the start of the file; false when there is no file.
    bool startPass(ValueLineReader& r) const;
    bool readSetNames();
    bool loadSet(int which, const QString& name);
    bool readCells(MapValues& r);
    bool readObjects(MapValues& r);
    // Reads object k; false when reading is to end.
    bool readObject(MapValues& r, MapObj& o);
    bool deriveSize(MapObj& o, const Entie& e);

    MapContent& m_doc;
    MapSets& m_sets;
    QString m_path;
    bool m_fast;
    bool m_keepValues;
    QByteArray m_bytes;
    bool m_found = false;
    // From the first object's discription values on, failures are silent.
    bool m_quiet = false;
    OpenMapResult m_result;
    bool m_failed = false;
    // The size each sprite gives its objects, worked out once a sprite
    // (no sheet or no frames: none).
    struct SpriteSize {
        bool known = false;
        bool ok = false;
        int16_t w = 0;
        int16_t h = 0;
    };
    std::vector<SpriteSize> m_spriteSizes;
};

void MapReader::quietFailure(const QString& what, int line) {
    m_failed = true;
    addProblem(m_result.problems, Status::failure(ErrorKind::Format, m_path, line, what));
}

bool MapReader::failedStep(const QString& what, int line) {
    quietFailure(what, line);
    if (m_quiet) return true;
    if (!m_sets.endReading()) return true;
    m_result.hidden = true;
    return false;
}

bool MapReader::startPass(ValueLineReader& r) const {
    if (!m_found) return false;
    r.openBytes(m_bytes, m_path);
    return true;
}

bool MapReader::loadSet(int which, const QString& name) {
    const MapSet kind = MapSet(which);
    // The set as it was before, kept by name when the new one does not load.
    const QString before = m_sets.loadedName(kind);
    switch (m_sets.load(kind, name)) {
    case MapSets::Load::Loaded:
        if (kind == MapSet::Entie) m_result.entieSetReloaded = true;
        return true;
    case MapSets::Load::KeptLoaded:
        // The tile and sprite loaders tell the user of their own failures;
        // the map still does not count as read whole.
        if (kind == MapSet::Tile) {
            m_doc.unloadedTileSet = {name, before};
            quietFailure(QStringLiteral("tile set \"%1\" did not load").arg(name), 1);
        } else if (kind == MapSet::Sprite) {
            m_doc.unloadedSpriteSet = {name, before};
            quietFailure(QStringLiteral("sprite set \"%1\" did not load").arg(name), 1);
        }
        return true;
    case MapSets::Load::Failed:
        break;
    }
    return false;
}

bool MapReader::readSetNames() {
    for (int which = 0; which < 4; ++which) {
        // Pass `which` reads values 1 to which + 1 and takes the last.
        ValueLineReader r;
        bool ok = startPass(r);
        AnyValue value;
        for (int i = 0; ok && i <= which; ++i)
            ok = r.readAny(value).ok();
        if (ok && value.text != m_sets.loadedName(MapSet(which))) ok = loadSet(which, value.text);
        static const char* const kinds[4] = {"entie set", "tile set", "sprite set", "ino set"};
        if (!ok && !failedStep(QStringLiteral("expected the name of a %1 that loads, found \"%2\"")
                                   .arg(QLatin1String(kinds[which]), value.text),
                               which + 1))
            return false;
    }
    return true;
}

OpenMapResult MapReader::run() {
    if (!readSetNames()) return m_result;

    // Failures name the line where the value that failed starts.
    MapValues r(m_found ? m_bytes : QByteArray(), m_path, m_fast);
    r.setSharing(m_keepValues);
    if (m_found) {
        bool ok = true;
        for (int i = 0; ok && i < 4; ++i)
            ok = r.skip();
        ok = ok && r.readString(m_doc.mapName);
        ok = ok && r.readString(m_doc.mapDiscription);
        if (!ok &&
            !failedStep(QStringLiteral("expected the map's name and description"), r.valueLine()))
            return m_result;
    } else if (const QString why = notAFileReason(m_path);
               !failedStep(why.isEmpty() ? QStringLiteral("cannot read the file") : why, 0)) {
        return m_result;
    }
    m_result.named = true;

    // Size: both values or neither, and never more cells than the file holds.
    int16_t w = 0, h = 0;
    const int sizeLine = r.line();
    const bool sizeRead = r.read16(w) && r.read16(h);
    const bool sizeOk =
        sizeRead && w >= 0 && h >= 0 && qint64(w + 1) * qint64(h + 1) <= r.maxValuesLeft();
    if (sizeOk)
        m_doc.resize(w, h);
    else if (!failedStep(QStringLiteral(
                             "expected the map's size, two numbers from 0 that the file can hold"),
                         sizeRead ? sizeLine : r.valueLine()))
        return m_result;

    if (!readCells(r) || !readObjects(r)) return m_result;
    m_result.complete = !m_failed;
    return m_result;
}

bool MapReader::readCells(MapValues& r) {
    // Column by column, as the file holds them; the whole loop is one step.
    // The grid is kept by rows, and storing a column at a time would touch
    // a new cache line for every cell: a block of columns is read into
    // strips, one a column, and then stored a row of the block at a time.
    constexpr int kBlock = 64;
    TileGrid& grid = m_doc.tileMap;
    const int rows = m_doc.maph + 1, columns = m_doc.mapW + 1;
    std::vector<uint8_t> strips(size_t(rows) * size_t(std::clamp(columns, 0, kBlock)));
    // Stores columns first .. first + count - 1, of the last of them only
    // its first `lastRows` cells.
    auto store = [&](int first, int count, int lastRows) {
        const uint8_t* const from = strips.data();
        for (int row = 0; row < rows; ++row) {
            const int n = row < lastRows ? count : count - 1;
            uint8_t* const to = grid.rowCells(row) + first;
            for (int j = 0; j < n; ++j)
                to[j] = from[size_t(j) * rows + row];
        }
    };
    for (int first = 0; first < columns; first += kBlock) {
        const int count = std::min(kBlock, columns - first);
        for (int j = 0; j < count; ++j) {
            uint8_t* strip = strips.data() + size_t(j) * rows;
            int row = 0;
            while (row < rows) {
                row += int(r.readPlainCells(strip + row, rows - row));
                if (row == rows) break;
                if (!r.readByte(strip[row])) {
                    // A failing column keeps the cells read before the failure.
                    store(first, j + 1, row);
                    return failedStep(
                        QStringLiteral("expected the tiles of column %1, bytes 0 to 255")
                            .arg(first + j),
                        r.valueLine());
                }
                ++row;
            }
        }
        store(first, count, rows);
    }
    return true;
}

bool MapReader::readObjects(MapValues& r) {
    int16_t count = 0;
    if (!r.read16(count) || count < 0 || count * kMinObjectValues > r.maxValuesLeft())
        return failedStep(QStringLiteral("expected the number of objects"), r.valueLine());
    // About one text of its own an object (an ID, a target, a value).
    r.expectTexts(count);
    std::vector<MapObj>& objs = m_doc.objs;
    objs.clear();
    objs.reserve(size_t(count));
    // Each object is made as it is read, so that its bytes are written once
    // while they are at hand; when reading ends early the objects left are
    // made empty.
    for (int k = 0; k < count; ++k) {
        if (!readObject(r, objs.emplace_back())) {
            objs.resize(size_t(count));
            return false;
        }
    }
    return true;
}

bool MapReader::readObject(MapValues& r, MapObj& o) {
    // Before the first discription values a failing step asks and, on No,
    // goes on with the next step of the object; afterwards it ends the object.
    const int index = int(&o - m_doc.objs.data());
    auto fail = [&](bool& goOn, const char* what) {
        const QString text =
            QStringLiteral("object %1: expected %2").arg(index).arg(QLatin1String(what));
        if (m_quiet) {
            quietFailure(text, r.valueLine());
            goOn = false;
            return true;
        }
        goOn = true;
        return failedStep(text, r.valueLine());
    };
    bool goOn = true;

    // a. The fixed head.
    const bool headOk = r.readString(o.group) && r.read16(o.entie) && r.read16(o.state) &&
                        r.read16(o.x) && r.read16(o.y);
    if (!headOk) {
        if (!fail(goOn, "its group, entie, state and position")) return false;
        if (!goOn) return true;
    }

    // b. The optional fields of the object's entie.
    const EntieSet& set = m_sets.entieSet();
    const Entie* e = set.hasEntie(o.entie) ? &set.entie(o.entie) : nullptr;
    bool ok = e != nullptr;
    if (ok && e->gotId == 1) ok = r.readString(o.id);
    if (ok && e->isLauncher == 1) ok = r.readString(o.target) && r.read16(o.action);
    if (ok && e->gotSprite == 1)
        ok = r.read16(o.sprite) && r.readByte(o.spriteByte1) && r.readByte(o.spriteByte2) &&
             r.readByte(o.spriteByte3);
    if (!ok) {
        if (!fail(goOn, e ? "the fields its entie asks for" : "an entie that the entie set has"))
            return false;
        if (!goOn) return true;
    }

    // c. The size: stored for sizable enties, else made up. A size that
    // cannot be made up reads nothing from the file, so it never throws the
    // rest of the file out of step: the object keeps size 0 and reading goes
    // on with its values.
    if (e && e->width > kSizableAdd) {
        if (!(r.read16(o.w) && r.read16(o.h))) {
            if (!fail(goOn, "its width and height")) return false;
            if (!goOn) return true;
        }
    } else if (!(e && deriveSize(o, *e)) &&
               !failedStep(
                   QStringLiteral("object %1: its size cannot be taken from its entie or sprite")
                       .arg(index),
                   r.valueLine())) {
        return false;
    }

    // d. One value per discription of the entie.
    m_quiet = true;
    if (!e) {
        quietFailure(
            QStringLiteral("object %1: expected an entie that the entie set has").arg(index),
            r.valueLine());
        return true;
    }
    if (m_keepValues) o.values = QStringList(e->discrCount());
    for (qsizetype i = 0; i < e->discrCount(); ++i) {
        if (!(m_keepValues ? r.readString(o.values[i]) : r.checkString())) {
            quietFailure(QStringLiteral("object %1: expected value %2").arg(index).arg(i),
                         r.valueLine());
            return true;
        }
    }
    return true;
}

bool MapReader::deriveSize(MapObj& o, const Entie& e) {
    if (e.gotSprite != 1) {
        o.w = e.width;
        o.h = e.height;
        return true;
    }
    const SpriteLibrary& lib = m_sets.spriteSet();
    if (!lib.hasSprite(o.sprite)) return false;
    if (m_spriteSizes.size() < size_t(lib.sprites.size()))
        m_spriteSizes.resize(size_t(lib.sprites.size()));
    SpriteSize& size = m_spriteSizes[size_t(o.sprite)];
    if (!size.known) {
        // The frame size of the sprite's sheet, in hundredths of a
        // millimetre divided by 20.
        size.known = true;
        const SpriteRec& rec = lib.sprites[o.sprite];
        if (rec.cols != 0 && rec.rows != 0) {
            static const QImage noSheet;
            const QImage& sheet =
                o.sprite < lib.spritePics.size() ? lib.spritePics[o.sprite] : noSheet;
            const double w = roundHalfEven(double(himetricWidth(sheet)) / rec.cols / 20.0);
            const double h = roundHalfEven(double(himetricHeight(sheet)) / rec.rows / 20.0);
            size.w = int16_t(std::clamp(w, -32768.0, 32767.0));
            size.h = int16_t(std::clamp(h, -32768.0, 32767.0));
            size.ok = true;
        }
    }
    if (!size.ok) return false;
    o.w = size.w;
    o.h = size.h;
    return true;
}

} // namespace

Status savemap(const MapContent& doc, const MapSetNames& names, const EntieSet& set,
               const QString& path) {
    const int count = doc.objCount();
    // A set that did not load keeps the map's name for it until another set
    // is loaded in its place.
    const auto setName = [](const QString& loaded, const MapContent::UnloadedSet& unloaded) {
        return !unloaded.name.isEmpty() && loaded == unloaded.loadedThen ? unloaded.name : loaded;
    };
    const QString& tileSet = setName(names.tileSet, doc.unloadedTileSet);
    const QString& spriteSet = setName(names.spriteSet, doc.unloadedSpriteSet);
    const QString* texts[6] = {&names.entiesSet, &tileSet,     &spriteSet,
                               &names.inoSet,    &doc.mapName, &doc.mapDiscription};
    const int columns = doc.mapW + 1, rows = doc.maph + 1;
    qsizetype room =
        3 * MapBuffer::kNumberRoom + qsizetype(std::max(columns, 0)) * std::max(rows, 0) * 5;
    for (const QString* text : texts)
        room += MapBuffer::textRoom(*text);
    for (int k = 0; k < count; ++k) {
        const MapObj& o = doc.objs[size_t(k)];
        // Without its entie the object's optional fields are unknown, and
        // any guess would be misread: refuse the whole save.
        if (!set.hasEntie(o.entie))
            return Status::failure(
                ErrorKind::Format, path, 0,
                QStringLiteral("object %1 uses entie %2, which the loaded entie set does not have")
                    .arg(k)
                    .arg(o.entie));
        room += objectRoom(o, set.entie(o.entie));
    }

    MapBuffer w(path, room);
    static const char* const what[6] = {"the entie set name",  "the tile set name",
                                        "the sprite set name", "the ino set name",
                                        "the map name",        "the map description"};
    for (int i = 0; i < 6; ++i)
        if (!w.text(*texts[i], [i] { return QString::fromLatin1(what[i]); })) return w.failure();
    w.number(doc.mapW);
    w.number(doc.maph);
    w.cells(doc.tileMap, columns, rows);
    w.number(count);
    for (int k = 0; k < count; ++k) {
        const MapObj& o = doc.objs[size_t(k)];
        if (!writeObject(w, o, set.entie(o.entie), k)) return w.failure();
    }
    return writeFileAtomically(path, w.take());
}

OpenMapResult readMap(MapContent& doc, MapSets& sets, const QString& path, MapReading how) {
    MapReader reader(doc, sets, path, how);
    return reader.run();
}

} // namespace varno
