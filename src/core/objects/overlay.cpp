#include "core/objects/overlay.h"

#include "core/draw/colors.h"
#include "core/entie/entieset.h"
#include "core/io/textconv.h"
#include "core/kernels/labelpixels.h"

#include "core/objects/objectindex.h"
#include "core/objects/objectsprites.h"
#include "core/sprites/spriteframes.h"
#include "core/sprites/spriteset.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace varno {

namespace {

// Rounds half to even, as roundHalfEven does: adding and taking away
// 1.5 x 2^52 leaves a double of that size rounded so.
inline int rounded(double v) {
    if (std::abs(v) < 1e9) {
        const double big = v + 6755399441055744.0;
        return int(big - 6755399441055744.0);
    }
    return int(roundHalfEven(v));
}

// Whether the label or the filled box of an object at canvas point (px, py)
// reaches right of or below the canvas's top-left corner. Generous by a
// line's height: a mark drawn in vain is clipped, one left out is missing.
struct FontSizes {
    double height = 0;   // a line's height
    double maxWidth = 0; // the widest character's
};

bool marksReachView(double px, double py, const MapObj& obj, const Entie& e, int labelAdvance,
                    const OverlayToggles& toggles, const FontSizes& metrics, double zoom) {
    const double slack = metrics.height;
    double right = px + std::max(0.0, obj.w / 100.0 * zoom);
    double bottom = py + std::max(0.0, obj.h / 100.0 * zoom);
    if (toggles.drawName || (toggles.fillRect && !toggles.sameSize)) {
        right = std::max(right, px + 10 + labelAdvance + slack);
        bottom = std::max(bottom, py + 10 + metrics.height + slack);
    }
    if (toggles.fillRect && toggles.sameSize && e.width >= 1001) {
        right = std::max(right, px + 0.5 * zoom + 1);
        bottom = std::max(bottom, py + 0.5 * zoom + 1);
    }
    return right >= 0 && bottom >= 0;
}

// The same question answered from sizes alone, before the label is made:
// false only when even the widest label of `labelChars` characters could
// not reach the view, so most objects far above or left of it cost nothing.

bool mayReachView(double px, double py, int w, int h, int entieWidth, qsizetype labelChars,
                  const OverlayToggles& toggles, const FontSizes& metrics, double zoom) {
    const double slack = metrics.height;
    double right = px + std::max(0.0, w / 100.0 * zoom);
    double bottom = py + std::max(0.0, h / 100.0 * zoom);
    if (toggles.drawName || (toggles.fillRect && !toggles.sameSize)) {
        right = std::max(right, px + 10 + double(labelChars) * metrics.maxWidth + 2 * slack);
        bottom = std::max(bottom, py + 10 + metrics.height + slack);
    }
    if (toggles.fillRect && toggles.sameSize && entieWidth >= 1001) {
        right = std::max(right, px + 0.5 * zoom + 1);
        bottom = std::max(bottom, py + 0.5 * zoom + 1);
    }
    return right >= 0 && bottom >= 0;
}

// A label's pixels at one sub-pixel position: the coverage (0 to 255) of
// each pixel of the rectangle (left, top, width, height), which is relative
// to the pixel the label's top-left point falls in.
struct LabelMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

// A label in the overlay's font: its width and laid-out text, made once,
// and its pixels at each sub-pixel position it was drawn at.
struct Label {
    QString shown;
    int advance = 0;
    bool plain = false; // no line breaks or tabs: drawn from `text`
    bool laidOut = false;
    QStaticText text;
    // Where its pixels can fall, relative to the pixel of its top-left point
    // (generous: the glyphs' boxes widened by a margin).
    QRect reach;
    bool reachMeasured = false; // `reach` was taken from pixels made
    bool maskable = true;       // false when its pixels spilled over the margin made for them
    std::unordered_map<int, LabelMask> masks; // by position: x + 64 * y, in 64ths of a pixel
};

struct StringHash {
    size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

// One bit per canvas pixel: the pixels that the filled box of an object
// drawn later already covers. Objects are visited from the last one back,
// and one whose every pixel is covered is not drawn at all.
class Coverage {
public:
    void reset(int width, int height) {
        m_width = width;
        m_height = height;
        m_words = (width + 63) / 64;
        m_bits.assign(size_t(m_words) * size_t(height), 0);
    }
    // Whether every pixel is covered (a scan of the bits).
    bool full() const {
        for (int y = 0; y < m_height; ++y) {
            const uint64_t* row = m_bits.data() + size_t(y) * size_t(m_words);
            for (int w = 0; w < m_words; ++w)
                if (row[w] != maskOf(w, 0, m_width - 1)) return false;
        }
        return true;
    }
    // Whether every pixel of `r`, which lies inside the canvas, is covered.
    bool covers(const QRect& r) const {
        const int first = r.left() >> 6, last = r.right() >> 6;
        const uint64_t firstMask = maskOf(first, r.left(), r.right());
        const uint64_t lastMask = maskOf(last, r.left(), r.right());
        const uint64_t* row = m_bits.data() + size_t(r.top()) * size_t(m_words);
        for (int y = r.top(); y <= r.bottom(); ++y, row += m_words) {
            if ((row[first] & firstMask) != firstMask) return false;
            if (last == first) continue;
            for (int w = first + 1; w < last; ++w)
                if (row[w] != ~uint64_t(0)) return false;
            if ((row[last] & lastMask) != lastMask) return false;
        }
        return true;
    }
    void add(QRect r) {
        r &= QRect(0, 0, m_width, m_height);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint64_t* row = m_bits.data() + size_t(y) * size_t(m_words);
            for (int w = r.left() >> 6; w <= r.right() >> 6; ++w) {
                const uint64_t mask = maskOf(w, r.left(), r.right());
                row[w] |= mask;
            }
        }
    }

private:
    // The bits of word `w` for the columns left..right.
    static uint64_t maskOf(int w, int left, int right) {
        const int from = std::max(left - w * 64, 0);
        const int to = std::min(right - w * 64, 63);
        const uint64_t upTo = to == 63 ? ~uint64_t(0) : (uint64_t(1) << (to + 1)) - 1;
        return upTo & ~((uint64_t(1) << from) - 1);
    }

    int m_width = 0, m_height = 0, m_words = 0;
    std::vector<uint64_t> m_bits;
};

// The pixels of a 32-bit canvas, written directly: a painter's work per
// call costs far more than filling a label-sized box.
struct Pixels {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int width = 0, height = 0;

    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(bits + y * stride); }
    void put(int x, int y, uint32_t c) const {
        if (x >= 0 && y >= 0 && x < width && y < height) row(y)[x] = c;
    }
    void fill(QRect r, uint32_t c) const {
        r &= QRect(0, 0, width, height);
        for (int y = r.top(); y <= r.bottom(); ++y)
            fillRow(row(y) + r.left(), r.width(), c);
    }
    void hline(int left, int right, int y, uint32_t c) const {
        if (y < 0 || y >= height) return;
        left = std::max(left, 0);
        right = std::min(right, width - 1);
        if (left <= right) fillRow(row(y) + left, right - left + 1, c);
    }
    void vline(int x, int top, int bottom, uint32_t c) const {
        if (x < 0 || x >= width) return;
        for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
            row(y)[x] = c;
    }
    // The outline a one-pixel pen draws around `r` shrunk by two: the
    // columns left..right-1 and rows top..bottom-1 of `r`, pixel for pixel
    // as the painter draws it (tried on tens of thousands of rectangles).
    void outline(const QRect& r, uint32_t c) const {
        const int left = r.left(), top = r.top();
        const int right = left + r.width() - 2, bottom = top + r.height() - 2;
        if (right == left && bottom == top) return; // the painter draws nothing there
        hline(left, right, top, c);
        vline(left, top, bottom, c);
        // Starting more than a pixel left of the canvas, the painter's
        // outline leaves out its bottom-right corner.
        const bool corner = left >= -1 || right == left || bottom == top;
        hline(left, corner ? right : right - 1, bottom, c);
        vline(right, top, corner ? bottom : bottom - 1, c);
    }
    // Blends an opaque colour by the mask's coverage, as the painter blends
    // text, with the mask placed relative to pixel (x, y). `times` holds
    // the colour times each coverage (timesTable).
    void blend(const LabelMask& m, int x, int y, const uint32_t* times) const {
        const int left = std::max(x + m.left, 0), right = std::min(x + m.left + m.width, width);
        const int top = std::max(y + m.top, 0), bottom = std::min(y + m.top + m.height, height);
        for (int py = top; py < bottom; ++py)
            blendRow(row(py) + left,
                     m.coverage.data() + size_t(py - y - m.top) * size_t(m.width) +
                         (left - x - m.left),
                     right - left, times);
    }
};

// The colour times each coverage 0..255, as the painter rounds.
std::array<uint32_t, 256> timesTable(uint32_t color) {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 0; a < 256; ++a)
        t[a] = byteMul(color, a);
    return t;
}

// One object as it is to be drawn.
struct Item {
    int index = 0;
    double px = 0, py = 0;
    Label* label = nullptr;
    QColor frame, text;
    QRect box;     // the filled box, or null
    QRect outline; // the object's rectangle when its outline is drawn, or null
    QRect sprite;  // the pixels its sprite covers when it shows one, or null
    ObjectSprite picture;
};

} // namespace

QString labelShown(const QString& text) {
    if (text.size() <= kLabelChars) return text;
    const int cut = text.at(kLabelChars).isLowSurrogate() ? kLabelChars - 1 : kLabelChars;
    return text.left(cut);
}

struct ObjectOverlay::State {
    ObjectIndex index;
    bool indexValid = false;
    const MapObj* indexData = nullptr;
    size_t indexSize = 0;

    QFont font;
    std::optional<QFontMetrics> metrics;
    std::unordered_map<QString, Label, StringHash> labels;
    size_t maskBytes = 0;
    // Whether a label blended from its mask gives the painter's pixels in
    // this font; -1 until the first label with pixels was tried.
    int masksWork = -1;

    // Colours times each coverage, for the few text colours in use.
    std::vector<std::pair<uint32_t, std::array<uint32_t, 256>>> colorTimes;
    const uint32_t* times(uint32_t color) {
        for (auto& [c, t] : colorTimes)
            if (c == color) return t.data();
        if (colorTimes.size() >= 64) colorTimes.clear();
        colorTimes.emplace_back(color, timesTable(color));
        return colorTimes.back().second.data();
    }

    std::vector<int> candidates;
    std::vector<Item> items;
    std::vector<Label*> byEntie;
    std::vector<int> nameChars; // per entie, at most kLabelChars
    Coverage coverage;
    ScaledFrames frames;

    // Labels and their pixels are dropped beyond these.
    static constexpr size_t kMaxLabels = 65536;
    static constexpr size_t kMaxMaskBytes = size_t(32) << 20;

    void useFont(const QFont& f) {
        if (metrics && f == font && labels.size() <= kMaxLabels && maskBytes <= kMaxMaskBytes)
            return;
        labels.clear();
        maskBytes = 0;
        masksWork = -1;
        font = f;
        metrics.emplace(f);
    }

    Label& label(const QString& text) {
        auto it = labels.find(text);
        if (it != labels.end()) return it->second;
        Label made;
        made.shown = text;
        made.advance = metrics->horizontalAdvance(text);
        made.plain = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
                     !text.contains(QLatin1Char('\t'));
        // Until its pixels are made, a label may reach a line's height
        // beyond its width and its line on every side.
        const int h = metrics->height();
        if (made.plain) {
            made.reach = QRect(-h, -h, made.advance + 2 * h + 1, 3 * h + 1);
        } else {
            made.reach = metrics->boundingRect(
                QRect(0, 0, 4096, 4096), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
            made.reach.adjust(-h, -h, h + 1, h + 1);
        }
        made.reach |= QRect(0, 0, 2, 2);
        return labels.emplace(text, std::move(made)).first->second;
    }

    // The label laid out, on first use: most labels of a crowded map are
    // never drawn.
    const QStaticText& laidOut(Label& label) {
        if (!label.laidOut) {
            label.text.setText(label.shown);
            label.text.setTextFormat(Qt::PlainText);
            label.text.prepare(QTransform(), font);
            label.laidOut = true;
        }
        return label.text;
    }

    // The label's pixels at `phase`, made on first use; null when the
    // painter is to draw it.
    const LabelMask* mask(Label& label, int phase) {
        if (masksWork == 0 || !label.maskable) return nullptr;
        auto it = label.masks.find(phase);
        if (it != label.masks.end()) return &it->second;
        // White on black: each pixel's green is the coverage.
        const int margin = std::max(8, metrics->height());
        const QPointF at(margin + (phase & 63) / 64.0, margin + (phase >> 6) / 64.0);
        QImage image(label.advance + 2 * margin, metrics->height() + 2 * margin,
                     QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawStaticText(at, laidOut(label));
        }
        QRect used;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != 0xff000000) used |= QRect(x, y, 1, 1);
        }
        if (!used.isNull() &&
            (used.left() == 0 || used.top() == 0 || used.right() == image.width() - 1 ||
             used.bottom() == image.height() - 1)) {
            label.maskable = false;
            return nullptr;
        }
        LabelMask made;
        made.left = used.left() - margin;
        made.top = used.top() - margin;
        made.width = used.width();
        made.height = used.height();
        made.coverage.resize(size_t(made.width) * size_t(made.height));
        for (int y = 0; y < made.height; ++y)
            for (int x = 0; x < made.width; ++x)
                made.coverage[size_t(y) * size_t(made.width) + size_t(x)] =
                    uint8_t(qGreen(image.pixel(used.left() + x, used.top() + y)));
        if (masksWork < 0 && !used.isNull()) {
            masksWork = blendsAsPainter(label, made, at, margin) ? 1 : 0;
            if (masksWork == 0) return nullptr;
        }
        // Where the pixels fell at one position bounds them at any other
        // within a pixel (the glyphs move by less than one, the line by
        // one at most): the room kept for the label shrinks to that.
        if (!label.reachMeasured && !used.isNull()) {
            label.reach =
                QRect(made.left, made.top, made.width, made.height).adjusted(-2, -2, 2, 2) |
                QRect(0, 0, 2, 2);
            label.reachMeasured = true;
        }
        maskBytes += made.coverage.size() + sizeof(LabelMask);
        return &label.masks.emplace(phase, std::move(made)).first->second;
    }

    // Whether blending `m` gives what the painter draws, on a patterned
    // ground in a colour of mixed channels; a pixel or two where glyphs
    // overlap may round differently, nothing more.
    bool blendsAsPainter(Label& label, const LabelMask& m, QPointF at, int margin) {
        QImage ground(label.advance + 2 * margin, metrics->height() + 2 * margin,
                      QImage::Format_RGB32);
        for (int y = 0; y < ground.height(); ++y)
            for (int x = 0; x < ground.width(); ++x)
                ground.setPixel(x, y, qRgb((x * 37) & 255, (y * 59) & 255, ((x + y) * 23) & 255));
        const QColor color(205, 60, 140);
        QImage painted = ground;
        {
            QPainter p(&painted);
            p.setFont(font);
            p.setPen(color);
            p.drawStaticText(at, laidOut(label));
        }
        const Pixels pixels{ground.bits(), ground.bytesPerLine(), ground.width(), ground.height()};
        const auto times = timesTable(color.rgba());
        pixels.blend(m, margin, margin, times.data());
        for (int y = 0; y < ground.height(); ++y)
            for (int x = 0; x < ground.width(); ++x) {
                const QRgb a = ground.pixel(x, y), b = painted.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                    std::abs(qBlue(a) - qBlue(b)) > 2)
                    return false;
            }
        return true;
    }
};

ObjectOverlay::ObjectOverlay() : d(std::make_unique<State>()) {}
ObjectOverlay::~ObjectOverlay() = default;

void ObjectOverlay::objectsChanged() {
    d->indexValid = false;
}

void ObjectOverlay::draw(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
                         const EntieSet& enties, const OverlayToggles& toggles, const QFont& font) {
    static const SpriteLibrary none;
    draw(canvas, doc, at, selected, enties, none, toggles, font);
}

void ObjectOverlay::draw(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
                         const EntieSet& enties, const SpriteLibrary& sprites,
                         const OverlayToggles& toggles, const QFont& font) {
    if (doc.objCount() <= 0 || canvas.isNull()) return;
    State& s = *d;
    const int count = std::min<int>(doc.objCount(), int(doc.objs.size()));
    if (!s.indexValid || s.indexData != doc.objs.data() || s.indexSize != doc.objs.size() ||
        s.index.count() != count) {
        s.index.build(doc.objs, count);
        s.indexValid = true;
        s.indexData = doc.objs.data();
        s.indexSize = doc.objs.size();
    }
    s.useFont(font);
    const QFontMetrics& metrics = *s.metrics;

    const double zoom = at.zoom > 0 ? at.zoom : 1;
    const int camX = at.camx * 100;
    const int camY = at.camy * 100;
    const float viewRight = float((at.camx + canvas.width() / zoom) * 100);
    const float viewBottom = float((at.camy + canvas.height() / zoom) * 100);
    const int lineHeight = metrics.height();
    const FontSizes sizes{double(lineHeight), double(metrics.maxWidth())};
    // How far, in hundredths of a cell, anything of an object can reach
    // below its own bottom edge (label, box); objects further above the
    // view are left at once.
    const double reachDown = std::max((10 + 2 * sizes.height) / zoom * 100, 50 + 100 / zoom) + 1;

    // The objects whose corner lies where the widest label, the largest
    // bucketed object or its box can still reach into the view; the rules
    // below decide for each.
    int longestName = 7; // "#-32768", an unknown entie's label
    s.nameChars.resize(size_t(enties.enties().size()));
    for (qsizetype k = 0; k < enties.enties().size(); ++k) {
        const int chars = int(std::min<qsizetype>(kLabelChars, enties.entie(k).name.size()));
        s.nameChars[size_t(k)] = chars;
        longestName = std::max(longestName, chars);
    }
    const int labelChars =
        std::min(kLabelChars, longestName + (toggles.drawId ? 3 + s.index.longestId() : 0));
    const double labelReach = (10 + labelChars * sizes.maxWidth + 2 * sizes.height) / zoom * 100;
    const double left =
        camX - std::max({double(s.index.widest()), labelReach, 50 + 100 / zoom}) - 2;
    const double top = camY - (s.index.tallest() + reachDown) - 2;
    auto clamp = [](double v) { return int(std::clamp(v, -40000.0, 40000.0)); };
    s.index.query(clamp(std::floor(left)), clamp(std::floor(top)),
                  clamp(std::ceil(double(viewRight)) + 1), clamp(std::ceil(double(viewBottom)) + 1),
                  s.candidates);

    // From the last object back: which objects are drawn, and with what.
    // With filled boxes and many objects near the view, an object that
    // boxes drawn after it cover whole is left out, and once the canvas is
    // covered, all before it are. A few objects are drawn without asking.
    const QRect whole(0, 0, canvas.width(), canvas.height());
    const bool occlude = (toggles.fillRect || toggles.drawSprites) && s.candidates.size() > 256;
    if (occlude) s.coverage.reset(canvas.width(), canvas.height());
    s.items.clear();
    s.byEntie.assign(size_t(enties.enties().size()), nullptr);
    Entie fallback;
    for (auto it = s.candidates.rbegin(); it != s.candidates.rend(); ++it) {
        const int i = *it;
        // First from the record kept close together, the ID taken at its
        // longest: most objects near the view but not in it end here.
        {
            const ObjectIndex::Record& r = s.index.record(i);
            if (viewRight < r.x || viewBottom < r.y) continue;
            if (r.y + std::max<int>(r.h, 0) + reachDown < camY) continue;
            if (r.x + r.w < camX || r.y + r.h < camY) {
                const bool known = enties.hasEntie(r.entie);
                const qsizetype chars = std::min<qsizetype>(
                    kLabelChars, (known ? s.nameChars[size_t(r.entie)] : 7) +
                                     (toggles.drawId ? 3 + s.index.longestIdOfAll() : 0));
                if (!mayReachView((r.x - camX) / 100.0 * zoom, (r.y - camY) / 100.0 * zoom, r.w,
                                  r.h, known ? enties.entie(r.entie).width : 0, chars, toggles,
                                  sizes, zoom))
                    continue;
            }
        }
        const MapObj& obj = doc.objs[size_t(i)];
        if (viewRight < obj.x || viewBottom < obj.y) continue;
        if (obj.y + std::max<int>(obj.h, 0) + reachDown < camY) continue;
        // An object left of or above the view may still reach into it with
        // its label or its filled box: those are measured before it is
        // skipped, so that the view shows what a whole-map picture shows.
        const bool reaches = obj.x + obj.w >= camX && obj.y + obj.h >= camY;
        const bool known = enties.hasEntie(obj.entie);
        if (!known) fallback.name = QStringLiteral("#%1").arg(obj.entie);
        const Entie& e = known ? enties.entie(obj.entie) : fallback;

        const double px = (obj.x - camX) / 100.0 * zoom;
        const double py = (obj.y - camY) / 100.0 * zoom;
        if (!reaches) {
            const qsizetype chars =
                std::min<qsizetype>(kLabelChars, std::min<qsizetype>(kLabelChars, e.name.size()) +
                                                     (toggles.drawId ? 3 + obj.id.size() : 0));
            if (!mayReachView(px, py, obj.w, obj.h, e.width, chars, toggles, sizes, zoom)) continue;
        }
        Label* label = nullptr;
        if (known && !toggles.drawId) {
            Label*& kept = s.byEntie[size_t(obj.entie)];
            if (!kept) kept = &s.label(labelShown(e.name));
            label = kept;
        } else {
            label = &s.label(labelShown(
                toggles.drawId ? labelShown(e.name) + QStringLiteral(" | ") + labelShown(obj.id)
                               : e.name));
        }
        if (!reaches && !marksReachView(px, py, obj, e, label->advance, toggles, sizes, zoom))
            continue;

        Item item;
        item.index = i;
        item.px = px;
        item.py = py;
        item.label = label;
        // A sprite is drawn where the filled box would be; the box would
        // hide it.
        if (toggles.drawSprites && known) item.picture = objectSprite(obj, enties, sprites);
        if (item.picture) {
            item.sprite = objectPixels(px, py, obj.w, obj.h, zoom);
        } else if (toggles.fillRect) {
            const int left = rounded(px);
            const int top = rounded(py);
            int right = 0, bottom = 0;
            if (toggles.sameSize) {
                if (e.width < 1001) {
                    right = rounded(left + obj.w / 100.0 * zoom);
                    bottom = rounded(top + obj.h / 100.0 * zoom);
                } else {
                    right = rounded(left + 0.5 * zoom);
                    bottom = rounded(top + 0.5 * zoom);
                }
            } else {
                right = rounded(left + label->advance + 10);
                bottom = rounded(top + lineHeight + 10);
            }
            // Right and bottom edges are not filled.
            item.box = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
            if (item.box.isEmpty()) item.box = QRect();
        }
        if (toggles.drawFrame) {
            const int left = rounded(px), top = rounded(py);
            const int right = rounded(px + obj.w / 100.0 * zoom);
            const int bottom = rounded(py + obj.h / 100.0 * zoom);
            // The outline covers left..right-1 and top..bottom-1.
            const QRect r = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
            if (r.width() > 1 && r.height() > 1) item.outline = r;
        }
        QRect touch = item.box | item.outline | item.sprite;
        if (toggles.drawName) {
            touch |= label->reach.translated(int(std::floor(px + 5)), int(std::floor(py + 5)));
        }
        touch &= whole;
        if (touch.isEmpty()) continue; // nothing of it falls on the canvas
        if (occlude) {
            if (s.coverage.covers(touch)) continue;
            if (!item.box.isNull()) s.coverage.add(item.box);
            if (!item.sprite.isNull()) s.coverage.add(item.sprite); // copied opaque
        }
        s.items.push_back(item);
        // Now and then: once the canvas is covered, the objects before
        // are all hidden.
        if (occlude && s.items.size() % 512 == 0 && s.coverage.full()) break;
    }

    // Drawn in list order. Boxes, outlines and labels go straight into the
    // canvas's pixels where that gives the painter's pixels; the painter
    // draws the rest (the dotted outline, labels of several lines).
    const bool direct = canvas.format() == QImage::Format_RGB32;
    Pixels pixels;
    if (direct)
        pixels = Pixels{canvas.bits(), canvas.bytesPerLine(), canvas.width(), canvas.height()};
    std::optional<QPainter> painter;
    auto paint = [&]() -> QPainter& {
        if (!painter) {
            painter.emplace(&canvas);
            painter->setFont(font);
        }
        return *painter;
    };
    const uint32_t boxColor = kTitleBarColor.rgba();
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
        Item& item = *it;
        const MapObj& obj = doc.objs[size_t(item.index)];
        const Entie* e = enties.hasEntie(obj.entie) ? &enties.entie(obj.entie) : nullptr;
        item.frame = colorFromStored(e ? e->frameColor : 0);
        item.text = obj.marked ? QColor(255, 0, 0) : colorFromStored(e ? e->textColor : 0);
        if (item.sprite.intersects(whole)) {
            const QImage scaled = s.frames.firstFrame(item.picture, item.sprite.size());
            const QRect shown = item.sprite & whole;
            if (scaled.isNull()) {
                drawFrame(paint(), QRectF(item.sprite), *item.picture.sheet, item.picture.cols,
                          item.picture.rows, 0);
            } else if (direct) {
                for (int y = shown.top(); y <= shown.bottom(); ++y)
                    std::memcpy(pixels.row(y) + shown.left(),
                                reinterpret_cast<const uint32_t*>(
                                    scaled.constScanLine(y - item.sprite.top())) +
                                    (shown.left() - item.sprite.left()),
                                size_t(shown.width()) * sizeof(uint32_t));
            } else {
                QPainter& p = paint();
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(item.sprite.topLeft(), scaled);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
        }
        if (!item.box.isNull()) {
            if (direct)
                pixels.fill(item.box, boxColor);
            else
                paint().fillRect(item.box, kTitleBarColor);
        }
        if (!item.outline.isNull()) {
            const bool isSelected = item.index == selected;
            if (direct && !isSelected && item.frame.alpha() == 255) {
                pixels.outline(item.outline, item.frame.rgba());
            } else {
                QPen pen(item.frame, 0);
                pen.setStyle(isSelected ? Qt::DotLine : Qt::SolidLine);
                QPainter& p = paint();
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(item.outline.adjusted(0, 0, -2, -2));
            }
        }
        if (toggles.drawName) {
            const QPointF at(item.px + 5, item.py + 5);
            const QPoint point(int(at.x()), int(at.y()));
            Label& label = *item.label;
            const bool opaque = item.text.alpha() == 255;
            if (direct && opaque && label.plain) {
                // The painter puts text at the position in 64ths of a
                // pixel, cut towards zero.
                const int fx = int(at.x() * 64), fy = int(at.y() * 64);
                if (const LabelMask* m = s.mask(label, (fx & 63) | (fy & 63) << 6)) {
                    pixels.put(point.x(), point.y(), item.text.rgba());
                    pixels.blend(*m, fx >> 6, fy >> 6, s.times(item.text.rgba()));
                    continue;
                }
            }
            QPainter& p = paint();
            p.setPen(item.text);
            p.drawPoint(point);
            if (label.plain)
                p.drawStaticText(at, s.laidOut(label));
            else
                p.drawText(QRectF(at, QSizeF(4096, 4096)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.shown);
        }
    }
}

void drawObjects(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
                 const EntieSet& enties, const SpriteLibrary& sprites,
                 const OverlayToggles& toggles, const QFont& font) {
    ObjectOverlay().draw(canvas, doc, at, selected, enties, sprites, toggles, font);
}

void drawObjects(QImage& canvas, const MapContent& doc, const MapViewport& at, int selected,
                 const EntieSet& enties, const OverlayToggles& toggles, const QFont& font) {
    ObjectOverlay().draw(canvas, doc, at, selected, enties, toggles, font);
}

} // namespace varno
