#include "objects/overlay.h"

#include "entie/entieset.h"
#include "io/textconv.h"
#include "shell/editorstate.h"
#include "ui/colors.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace varno {

OverlayToggles OverlayToggles::from(const EditorState& state) {
    OverlayToggles t;
    t.drawName = state.toolbarState(toolbar::DrawEntieName) == 1;
    t.drawFrame = state.toolbarState(toolbar::DrawObjectsFrame) == 1;
    t.fillRect = state.toolbarState(toolbar::FillObjectsRect) == 1;
    t.sameSize = state.toolbarState(toolbar::AllFramesSameSize) == 1;
    t.drawId = state.toolbarState(toolbar::DrawObjectsId) == 1;
    return t;
}

namespace {

int rounded(double v) {
    return int(roundHalfEven(v));
}

// Whether the label or the filled box of an object at canvas point (px, py)
// reaches right of or below the canvas's top-left corner. Generous by a
// line's height: a mark drawn in vain is clipped, one left out is missing.
bool marksReachView(double px, double py, const MapObj& obj, const Entie& e, int labelAdvance,
                    const OverlayToggles& toggles, const QFontMetrics& metrics, double zoom) {
    const double slack = metrics.height();
    double right = px + std::max(0.0, obj.w / 100.0 * zoom);
    double bottom = py + std::max(0.0, obj.h / 100.0 * zoom);
    if (toggles.drawName || (toggles.fillRect && !toggles.sameSize)) {
        right = std::max(right, px + 10 + labelAdvance + slack);
        bottom = std::max(bottom, py + 10 + metrics.height() + slack);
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
struct FontSizes {
    double height = 0;   // a line's height
    double maxWidth = 0; // the widest character's
};

bool mayReachView(double px, double py, const MapObj& obj, const Entie& e, qsizetype labelChars,
                  const OverlayToggles& toggles, const FontSizes& metrics, double zoom) {
    const double slack = metrics.height;
    double right = px + std::max(0.0, obj.w / 100.0 * zoom);
    double bottom = py + std::max(0.0, obj.h / 100.0 * zoom);
    if (toggles.drawName || (toggles.fillRect && !toggles.sameSize)) {
        right = std::max(right, px + 10 + double(labelChars) * metrics.maxWidth + 2 * slack);
        bottom = std::max(bottom, py + 10 + metrics.height + slack);
    }
    if (toggles.fillRect && toggles.sameSize && e.width >= 1001) {
        right = std::max(right, px + 0.5 * zoom + 1);
        bottom = std::max(bottom, py + 0.5 * zoom + 1);
    }
    return right >= 0 && bottom >= 0;
}

// A label's width and its laid-out text, made once per drawing for each
// distinct label: measuring and laying out text costs far more than
// drawing it.
struct Label {
    int advance = 0;
    QStaticText text;
    bool plain = false; // no line breaks or tabs: drawn from `text`
};

class Labels {
public:
    Labels(const QFont& font, const QFontMetrics& metrics) : m_font(font), m_metrics(metrics) {}
    const Label& operator[](const QString& label) {
        auto it = m_labels.find(label);
        if (it != m_labels.end()) return *it;
        Label made;
        made.advance = m_metrics.horizontalAdvance(label);
        made.plain = !label.contains(QLatin1Char('\n')) && !label.contains(QLatin1Char('\r')) &&
                     !label.contains(QLatin1Char('\t'));
        if (made.plain) {
            made.text.setText(label);
            made.text.setTextFormat(Qt::PlainText);
            made.text.prepare(QTransform(), m_font);
        }
        return *m_labels.insert(label, made);
    }

private:
    const QFont& m_font;
    const QFontMetrics& m_metrics;
    QHash<QString, Label> m_labels;
};

} // namespace

QString labelShown(const QString& text)
{
    if (text.size() <= kLabelChars) return text;
    const int cut = text.at(kLabelChars).isLowSurrogate() ? kLabelChars - 1 : kLabelChars;
    return text.left(cut);
}

void drawObjects(QImage& canvas, const MapDoc& doc, const EntieSet& enties,
                 const OverlayToggles& toggles, const QFont& font) {
    if (doc.objCount <= 0 || canvas.isNull()) return;
    const double zoom = doc.zoom > 0 ? doc.zoom : 1;
    const int camX = doc.camx * 100;
    const int camY = doc.camy * 100;
    const float viewRight = float((doc.camx + canvas.width() / zoom) * 100);
    const float viewBottom = float((doc.camy + canvas.height() / zoom) * 100);

    QPainter p(&canvas);
    p.setFont(font);
    const QFontMetrics metrics(font);
    Labels labels(font, metrics);
    const FontSizes sizes{double(metrics.height()), double(metrics.maxWidth())};
    Entie fallback;
    // How far, in hundredths of a cell, anything of an object can reach
    // below its own bottom edge (label, box); objects further above the
    // view are left at once.
    const double reachDown = std::max((10 + 2 * sizes.height) / zoom * 100, 50 + 100 / zoom) + 1;
    const int count = std::min<int>(doc.objCount, int(doc.objs.size()));
    for (int i = 0; i < count; ++i) {
        const MapObj& obj = doc.objs[i];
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
            if (!mayReachView(px, py, obj, e, chars, toggles, sizes, zoom)) continue;
        }
        const QString label = labelShown(
            toggles.drawId ? labelShown(e.name) + QStringLiteral(" | ") + labelShown(obj.id) : e.name);
        if (!reaches && !marksReachView(px, py, obj, e, labels[label].advance, toggles, metrics, zoom))
            continue;

        if (toggles.fillRect) {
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
                right = rounded(left + labels[label].advance + 10);
                bottom = rounded(top + metrics.height() + 10);
            }
            // Right and bottom edges are not filled.
            p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized(),
                       kTitleBarColor);
        }

        if (toggles.drawFrame) {
            QPen pen(colorFromStored(e.frameColor), 0);
            pen.setStyle(i == doc.OBJselected ? Qt::DotLine : Qt::SolidLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const int left = rounded(px), top = rounded(py);
            const int right = rounded(px + obj.w / 100.0 * zoom);
            const int bottom = rounded(py + obj.h / 100.0 * zoom);
            // The outline covers left..right-1 and top..bottom-1.
            const QRect r = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
            if (r.width() > 1 && r.height() > 1) p.drawRect(r.adjusted(0, 0, -2, -2));
        }

        if (toggles.drawName) {
            const QColor color = obj.marked ? QColor(255, 0, 0) : colorFromStored(e.textColor);
            const QPointF at(px + 5, py + 5);
            p.setPen(color);
            p.drawPoint(QPoint(int(at.x()), int(at.y())));
            const Label& shown = labels[label];
            if (shown.plain)
                p.drawStaticText(at, shown.text);
            else
                p.drawText(QRectF(at, QSizeF(4096, 4096)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label);
        }
    }
}

} // namespace varno
