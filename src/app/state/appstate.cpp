/*
 * Keeps AppState's toolbar toggles and status-bar texts. Its accessors ignore numbers out of range
 * and report changes through the optional toolbarChanged and statusChanged callbacks.
 * overlayToggles turns the toolbar state into drawing flags.
 */
#include "app/state/appstate.h"

namespace varno {

AppState::AppState() {
    // These four buttons start down; all others start up.
    for (int b : {toolbar::DrawEntieName, toolbar::DrawObjectsFrame, toolbar::FillObjectsRect,
                  toolbar::AlignToGrid})
        m_toolbar[b] = 1;
    // Panels 3 and 4 start with zero positions. m_status has five slots, so panels run 1 to 4 and
    // slot 0 is unused.
    m_status[3] = QStringLiteral("Pos: 0 | 0");
    m_status[4] = QStringLiteral("Cam.Pos: 0 | 0");
}

OverlayToggles overlayToggles(const AppState& state) {
    OverlayToggles t;
    t.drawName = state.toolbarState(toolbar::DrawEntieName) == 1;
    t.drawFrame = state.toolbarState(toolbar::DrawObjectsFrame) == 1;
    t.fillRect = state.toolbarState(toolbar::FillObjectsRect) == 1;
    t.sameSize = state.toolbarState(toolbar::AllFramesSameSize) == 1;
    t.drawId = state.toolbarState(toolbar::DrawObjectsId) == 1;
    t.drawSprites = state.drawSprites;
    return t;
}

int AppState::toolbarState(int button) const {
    // Button 0 or 13 reads as up, not as out of range.
    if (button < 1 || button > toolbar::Count) return 0;
    return m_toolbar[button];
}

void AppState::setToolbarState(int button, int down) {
    if (button < 1 || button > toolbar::Count) return;
    // Any nonzero value counts as down; 5 is stored as 1.
    const int value = down ? 1 : 0;
    // Setting the same state again sends no callback.
    if (m_toolbar[button] == value) return;
    m_toolbar[button] = value;
    if (toolbarChanged) toolbarChanged(button, value);
}

QString AppState::statusText(int panel) const {
    // Panel 5 or above gives an empty text.
    if (panel < 1 || panel >= int(m_status.size())) return QString();
    return m_status[panel];
}

void AppState::setStatusText(int panel, const QString& text) {
    if (panel < 1 || panel >= int(m_status.size())) return;
    m_status[panel] = text;
    // Unlike the toolbar, a status panel calls back even when the text is unchanged.
    if (statusChanged) statusChanged(panel, text);
}

} // namespace varno
