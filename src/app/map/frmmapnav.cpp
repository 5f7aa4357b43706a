// The map window's navigation: a canvas that fits the window, scroll bars,
// the zoom and alignment boxes after a zoom, and the readout of the
// pointer's cell.
// The arithmetic lives in mapcamera; this file only wires it to widgets.

#include "app/map/frmmap.h"

#include "app/state/appstate.h"
#include "app/ui/picturebox.h"
#include "editor/map/mapcamera.h"
#include "editor/map/tilepaint.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace varno {

namespace {

// The window's first size, and the canvas's place and size at it, before
// the scroll bars take their part.
constexpr QSize kFirstSize(510, 398);
constexpr QRect kCanvasArea(8, 8, 352, 352);
// Controls right of this line follow the right edge, those below the other
// the bottom edge; the rest keep their place.
constexpr int kRightFrom = 360, kBottomFrom = 324;

} // namespace

void FrmMap::buildNavigation() {
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == m_cad || w == m_back) continue;
        const QRect at = w->geometry();
        m_anchored.push_back({w, at, at.x() >= kRightFrom, at.y() >= kBottomFrom});
    }
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("hScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("vScroll"));
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { scrollTo(m_hScroll->value(), m_vScroll->value()); });
    }
    // Every control fits from here; the panel column needs the full height.
    setMinimumSize(400, kFirstSize.height());
    resize(kFirstSize);
    layoutControls();
}

QSize FrmMap::canvasSize() const {
    return m_cad->size();
}

QSize FrmMap::sizeHint() const {
    return kFirstSize;
}

void FrmMap::layoutControls() {
    const int dw = width() - kFirstSize.width(), dh = height() - kFirstSize.height();
    for (const Anchored& a : m_anchored)
        a.widget->move(a.first.x() + (a.right ? dw : 0), a.first.y() + (a.bottom ? dh : 0));
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect area(kCanvasArea.topLeft(), QSize(std::max(bar + 1, kCanvasArea.width() + dw),
                                                  std::max(bar + 1, kCanvasArea.height() + dh)));
    const QRect canvas(area.topLeft(), QSize(area.width() - bar, area.height() - bar));
    m_cad->setGeometry(canvas);
    m_back->setGeometry(canvas);
    m_canvas.setCanvasSize(canvas.size());
    m_vScroll->setGeometry(canvas.right() + 1, canvas.top(), bar, canvas.height());
    m_hScroll->setGeometry(canvas.left(), canvas.bottom() + 1, canvas.width(), bar);
    // The group line takes the width below the canvas, so a group's name
    // and count read whole.
    m_lblGroup->resize(std::max(120, area.right() + 1 - m_lblGroup->x()), m_lblGroup->height());
}

void FrmMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
    if (m_back->image().size() == m_cad->size()) return;
    // A smaller canvas may show more than the camera's limit allows now.
    moveCamera(doc(), view(), doc().camx, doc().camy, canvasSize());
    redrawAll();
}

void FrmMap::scrollTo(int camx, int camy) {
    if (moveCamera(doc(), view(), camx, camy, canvasSize())) drawmap();
}

void FrmMap::syncNavigation() {
    const QSize canvas = canvasSize();
    const QPoint limit = cameraLimit(doc(), canvas);
    {
        const QSignalBlocker quiet(m_hScroll);
        m_hScroll->setRange(0, limit.x());
        m_hScroll->setPageStep(wholeCells(canvas.width(), doc().zoom));
        m_hScroll->setValue(doc().camx);
    }
    {
        const QSignalBlocker quiet(m_vScroll);
        m_vScroll->setRange(0, limit.y());
        m_vScroll->setPageStep(wholeCells(canvas.height(), doc().zoom));
        m_vScroll->setValue(doc().camy);
    }
    const QPoint camera(doc().camx, doc().camy);
    if (camera != m_shownCamera) {
        m_shownCamera = camera;
        m_state.setStatusText(4, cameraText(doc()));
    }
}

void FrmMap::showZoom() {
    {
        // The box shows the zoom; its change rules (camera back to 0, 0)
        // are for typing.
        const QSignalBlocker quiet(m_txtzoom);
        m_txtzoom->setText(QString::number(doc().zoom));
    }
    if (m_canvas.alignText() != m_txtAlign->text()) m_txtAlign->setText(m_canvas.alignText());
}

void FrmMap::showPointerCell(int x, int y) {
    const std::optional<QPoint> cell = mapCellAt(doc(), QPoint(x, y), canvasSize());
    if (!cell || *cell == m_shownCell) return;
    m_shownCell = *cell;
    m_state.setStatusText(3, positionText(*cell));
}

} // namespace varno
