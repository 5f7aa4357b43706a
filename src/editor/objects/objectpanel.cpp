/*
 * Backs the object panel: the list of enties to create from, the text boxes, the place and size
 * fields, the discription lines with their enum choices, and the sprite with its animated preview.
 * The boxes' texts live in m_boxes, and putBox writes each one through to the selected object as a
 * document step. loadSelected fills the panel from a picked object and locks the entie choice
 * until resetForNewObject unlocks it. followDocument brings the boxes, sheet and lines back in
 * line after an undo or redo. createObject and placeObject both end in addObject, which appends a
 * new object built from the chosen entie.
 */
#include "editor/objects/objectpanel.h"

#include "core/entie/entieset.h"
#include "core/io/cp1252.h"
#include "core/io/imageload.h"
#include "core/io/textconv.h"
#include "core/sprites/spriteframes.h"
#include "editor/session/editorstate.h"
#include "editor/ui/dialogs.h"

#include <QPainter>
#include <climits>
#include <cmath>
#include <optional>

namespace varno {

namespace {

// Stored as the id and target of objects whose entie has no ID or is no launcher, and shown in the
// boxes for them.
const QString kNoId = QStringLiteral("<No_ID_obj>");
const QString kNoTarget = QStringLiteral("<No_Target_obj>");

// Rounds half to even into a 16-bit field; nothing when it does not fit.
std::optional<int16_t> fit16(double v) {
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || r < -32768 || r > 32767) return std::nullopt;
    return int16_t(r);
}

// A box's number, when its text is one that fits 16 bits.
std::optional<int16_t> boxNumber(const QString& text) {
    // Text that does not convert, or converts outside 16 bits, gives nothing; callers then keep
    // the old value or use 0.
    const Conv<int16_t> c = to16(text);
    if (!c.ok()) return std::nullopt;
    return c.value;
}

// Indexed by a Box value, so the order follows that enum.
const char* const kBoxUndoText[] = {"edit ID", "edit state", "edit target", "edit action"};

} // namespace

ObjectPanel::ObjectPanel(MapDocument& document, const EditorState& state, Dialogs& dialogs)
    : m_document(document), m_state(state), m_dialogs(dialogs) {}

const Entie* ObjectPanel::chosenEntieRecord() const {
    // Null when no entie is chosen (-1) or when the chosen index is not in the loaded set.
    return m_state.entieLib.hasEntie(m_chosen) ? &m_state.entieLib.entie(m_chosen) : nullptr;
}

const Entie* ObjectPanel::entieOf(const MapObj& obj) const {
    return m_state.entieLib.hasEntie(obj.entie) ? &m_state.entieLib.entie(obj.entie) : nullptr;
}

QImage ObjectPanel::sheetOf(int sprite) const {
    const QList<QImage>& pics = m_state.spriteLib.spritePics;
    // An index outside the loaded sheets gives a null image.
    return sprite >= 0 && sprite < pics.size() ? pics[sprite] : QImage();
}

const MapObj* ObjectPanel::selectedObject() const {
    const MapDoc& doc = m_document.map();
    const int sel = doc.OBJselected;
    // Both counts are checked, so an index left stale by a removal or an undo gives null.
    if (sel < 0 || sel >= doc.objCount() || sel >= int(doc.objs.size())) return nullptr;
    return &doc.objs[sel];
}

bool ObjectPanel::refused(const QString& text) const {
    const QString problem = fileTextProblem(text);
    if (problem.isEmpty()) return false;
    // Shows the problem to the user; true tells the caller to drop the text.
    m_dialogs.message(problem, QString(), MsgIcon::Exclamation);
    return true;
}

// Entie list and object type ---------------------------------------------

void ObjectPanel::refreshEntieList() {
    // Item i is entie i of the loaded set and nothing more: a name left over
    // from a larger set would make objects of an entie that does not exist.
    m_items = entieNames(m_state.entieLib);
    // The choice survives a reload only while its index is still in the list.
    if (m_chosen >= m_items.size()) m_chosen = -1;
}

void ObjectPanel::chooseEntie(int index) {
    // Locked by loadSelected while a picked object is shown, until resetForNewObject.
    if (!m_choiceEnabled) return;
    // An out-of-range choice becomes -1, which refreshObjectType then ignores.
    const int chosen = index >= 0 && index < m_items.size() ? index : -1;
    // A new object stays selected after "Create object" with the list still
    // open to choices; another kind chosen there is the form for the next
    // object, and must not show or edit the last one under other names.
    if (chosen != m_chosen && selectedObject()) m_document.viewState().OBJselected = -1;
    m_chosen = chosen;
    refreshObjectType();
}

QString ObjectPanel::lineFor(int k) const {
    // The caller must have a chosen entie record, because it is dereferenced here. The line starts
    // as the name, gets " = value" from the selected object, then " | name" for each enum value
    // equal to it as a number. Example: discription speed, value "2", enum values 1 and 2 named
    // slow and fast gives "speed = 2 | fast"; "2.0" matches too.
    const Entie& e = *chosenEntieRecord();
    QString line = e.discrNames[k];
    const MapDoc& doc = m_document.map();
    const int sel = doc.OBJselected;
    // With no selected object, the line is the discription name alone.
    if (sel < 0 || sel >= doc.objCount()) return line;
    const QStringList& values = doc.objs[sel].values;
    if (k >= values.size()) return line;
    line += QStringLiteral(" = ") + values[k];
    const Conv<double> number = toReal(values[k]);
    if (!number.ok() || k >= e.discrEnums.size()) return line;
    const EntieSet& set = m_state.entieLib;
    if (!set.hasEnum(e.discrEnums[k])) return line;
    const EntieEnum& en = set.enumAt(e.discrEnums[k]);
    for (qsizetype j = 0; j < en.valueCount() && j < en.values.size(); ++j)
        if (double(en.values[j]) == number.value) line += QStringLiteral(" | ") + en.valueNames[j];
    return line;
}

void ObjectPanel::rebuildLines() {
    m_lines.clear();
    const Entie* e = chosenEntieRecord();
    if (!e) return;
    for (int k = 0; k < e->discrCount(); ++k)
        m_lines << lineFor(k);
}

void ObjectPanel::refreshObjectType() {
    // With nothing chosen, the flags and lines keep their last state.
    if (m_chosen < 0) return;
    // The discription row choice is dropped because the lines are rebuilt.
    m_row = -1;
    rebuildLines();
    const Entie* e = chosenEntieRecord();
    m_idEnabled = e && e->gotId == 1;
    m_launcherEnabled = e && e->isLauncher == 1;
    m_spriteShown = e && e->gotSprite == 1;
}

// Creating ------------------------------------------------------------------

bool ObjectPanel::createObject(QSize canvas) {
    const MapDoc& doc = m_document.map();
    // The corner at the centre of the view; a position outside 16 bits
    // leaves it at 0.
    QPoint corner;
    // Example: camx 3, an 800-pixel-wide canvas and zoom 16 give 300 + 800 / 16 / 2 x 100 = 2800.
    // With zoom 0 the corner stays at (0, 0).
    if (doc.zoom > 0) {
        corner.setX(
            fit16(doc.camx * 100.0 + canvas.width() / double(doc.zoom) / 2 * 100).value_or(0));
        corner.setY(
            fit16(doc.camy * 100.0 + canvas.height() / double(doc.zoom) / 2 * 100).value_or(0));
    }
    return addObject(corner, true, QStringLiteral("create object"));
}

bool ObjectPanel::placeObject(double x, double y) {
    const MapDoc& doc = m_document.map();
    if (doc.zoom == 0) return false;
    // Canvas pixels become map hundredths with the camera added; a point out of range places
    // nothing.
    const std::optional<int16_t> cx = fit16(doc.camx * 100.0 + x / doc.zoom * 100);
    const std::optional<int16_t> cy = fit16(doc.camy * 100.0 + y / doc.zoom * 100);
    if (!cx || !cy) return false;
    return addObject(QPoint(*cx, *cy), false, QStringLiteral("place object"));
}

bool ObjectPanel::addObject(QPoint corner, bool select, const QString& text) {
    if (m_items.isEmpty()) {
        m_dialogs.message(QStringLiteral("There are no enties! Open entieSet first or make it "
                                         "yourself using <entieEditor>! You can run it from "
                                         "menubar -> enties -> entie editor"),
                          QStringLiteral("Please open entieSet!"), MsgIcon::Information);
        return false;
    }
    const Entie* e = chosenEntieRecord();
    if (!e) return false;
    const MapDoc& doc = m_document.map();
    // The object count is a 16-bit number.
    if (doc.objCount() >= 32767) return false;

    MapObj obj;
    obj.entie = int16_t(m_chosen);
    // Every discription starts at "1".
    for (int k = 0; k < e->discrCount(); ++k)
        obj.values << QStringLiteral("1");
    // Only enties with an ID take the ID and state boxes; the others get the placeholder id.
    if (e->gotId == 1) {
        obj.id = m_boxes[ObjName];
        obj.state = boxNumber(m_boxes[State]).value_or(0);
    } else {
        obj.id = kNoId;
    }
    if (e->isLauncher == 1) {
        obj.target = m_boxes[Target];
        obj.action = boxNumber(m_boxes[Action]).value_or(0);
    } else {
        obj.target = kNoTarget;
    }
    obj.x = int16_t(corner.x());
    obj.y = int16_t(corner.y());
    // A width of kSizableAdd or more marks a sizable entie, whose default size is the stored size
    // less kSizableAdd.
    const bool fixed = e->width < kSizableAdd;
    obj.w = int16_t(fixed ? e->width : e->width - kSizableAdd);
    obj.h = int16_t(fixed ? e->height : e->height - kSizableAdd);

    // The boxes for the next object write through into the new one, which
    // is selected by then: one step holds the object as they leave it.
    const int n = doc.objCount();
    // The next object's ID is "Obj:" followed by n, the count before this append.
    const std::array<std::pair<Box, QString>, 4> next{{{ObjName, QStringLiteral("Obj:%1").arg(n)},
                                                       {Target, QStringLiteral("vakuum")},
                                                       {Action, QStringLiteral("5")},
                                                       {State, QStringLiteral("5")}}};
    // These texts are applied now, so the later putBox calls find each field already holding its
    // text. writeBack then returns false and no second step is made.
    for (const auto& [box, boxText] : next)
        writeBack(obj, box, boxText);
    m_document.appendObjects(text, {obj});

    if (!select) {
        // Nothing is selected: the boxes only get ready for the next object.
        for (const auto& [box, boxText] : next)
            m_boxes[box] = boxText;
        return true;
    }
    MapViewState& view = m_document.viewState();
    view.OBJcontrol = MapDoc::kMoving;
    // n was the count before the append, so it indexes the appended object.
    view.OBJselected = int16_t(n);
    for (const auto& [box, boxText] : next)
        putBox(box, boxText);
    // The lines and the preview show the new object, as for any selected
    // one.
    rebuildLines();
    // The preview sheet follows the new object's sprite, for sprite enties only.
    if (e->gotSprite == 1) m_sheet = sheetOf(obj.sprite);
    return true;
}

// Write-back of the text boxes ---------------------------------------------

bool ObjectPanel::writeBack(MapObj& obj, Box box, const QString& text) const {
    // Returns whether obj changed. Empty text, or an object whose entie is not loaded, writes
    // nothing.
    if (text.isEmpty()) return false;
    const Entie* e = entieOf(obj);
    if (!e) return false;
    switch (box) {
    case ObjName:
        // The ID is written only for enties that have one, and only when it differs.
        if (e->gotId != 1 || obj.id == text) return false;
        obj.id = text;
        return true;
    case Target:
        if (e->isLauncher != 1 || obj.target == text) return false;
        obj.target = text;
        return true;
    case State:
    case Action: {
        // The state is stored for every object, the action only for launchers.
        if (box == Action && e->isLauncher != 1) return false;
        // A number box takes only text that converts to 16 bits; a bad number or an equal one
        // leaves the field as it is.
        const std::optional<int16_t> number = boxNumber(text);
        int16_t& field = box == State ? obj.state : obj.action;
        if (!number || field == *number) return false;
        field = *number;
        return true;
    }
    case BoxCount:
        break;
    }
    return false;
}

void ObjectPanel::writeSelected(Box box, const QString& text) {
    const MapObj* selected = selectedObject();
    if (!selected) return;
    MapObj obj = *selected;
    // Nothing is recorded when the text writes nothing, for example a box that already holds the
    // field's own value.
    if (!writeBack(obj, box, text)) return;
    // Typing into one box is one step until another box or object is edited.
    m_document.modifyObjects(QString::fromLatin1(kBoxUndoText[box]),
                             {{m_document.map().OBJselected, std::move(obj)}}, int(box));
}

void ObjectPanel::putBox(Box box, const QString& text) {
    // A box raises its change only when its text really changes.
    if (m_boxes[box] == text) return;
    m_boxes[box] = text;
    writeSelected(box, text);
}

bool ObjectPanel::setBoxText(Box box, const QString& text) {
    if (box < 0 || box >= BoxCount) return false;
    // An unchanged text is accepted without the refusal check.
    if (text == m_boxes[box]) return true;
    // A refused text leaves the box as it was.
    if (refused(text)) return false;
    putBox(box, text);
    return true;
}

// Place and size -------------------------------------------------------------

namespace {

// Maps each extent to its 16-bit member of MapObj. ExtentCount gives null, which the callers test.
int16_t MapObj::*extentField(ObjectPanel::Extent extent) {
    switch (extent) {
    case ObjectPanel::PosX:
        return &MapObj::x;
    case ObjectPanel::PosY:
        return &MapObj::y;
    case ObjectPanel::SizeW:
        return &MapObj::w;
    case ObjectPanel::SizeH:
        return &MapObj::h;
    case ObjectPanel::ExtentCount:
        break;
    }
    return nullptr;
}

} // namespace

bool ObjectPanel::extentEnabled(Extent extent) const {
    const MapObj* obj = selectedObject();
    if (!obj || !extentField(extent)) return false;
    // Positions are editable for any selected object; sizes only when its entie is sizable.
    if (extent == PosX || extent == PosY) return true;
    const Entie* e = entieOf(*obj);
    return e && isSizable(*e);
}

QString ObjectPanel::extentText(Extent extent) const {
    const MapObj* obj = selectedObject();
    int16_t MapObj::*field = extentField(extent);
    // Shows the raw field in hundredths: x 550 shows as "550".
    return obj && field ? textOf(int(obj->*field)) : QString();
}

bool ObjectPanel::setExtent(Extent extent, const QString& text) {
    if (!extentEnabled(extent)) return false;
    const std::optional<int16_t> value = boxNumber(text);
    if (!value) return false;
    // extentEnabled returned true above only with a selected object and a known extent.
    MapObj obj = *selectedObject();
    int16_t& field = obj.*extentField(extent);
    // An equal value counts as done and records no step.
    if (field == *value) return true;
    field = *value;
    m_document.modifyObjects(extent == PosX || extent == PosY ? QStringLiteral("move object")
                                                              : QStringLiteral("resize object"),
                             {{m_document.map().OBJselected, std::move(obj)}});
    return true;
}

// Picking and resetting ----------------------------------------------------

void ObjectPanel::loadSelected() {
    const MapObj* selected = selectedObject();
    if (!selected) return;
    const MapObj obj = *selected;
    // Locks the entie list, so chooseEntie cannot change the kind under the loaded object.
    m_choiceEnabled = false;
    // The list choice follows the object's entie when the list has that index.
    m_chosen = obj.entie >= 0 && obj.entie < m_items.size() ? obj.entie : -1;
    if (const Entie* e = entieOf(obj)) {
        if (e->gotSprite == 1) m_sheet = sheetOf(obj.sprite);
        if (e->gotId == 1) {
            // Each text put here either equals the field it came from or goes to a box that
            // writeBack ignores for this entie, so the write-through records no step.
            putBox(ObjName, obj.id);
            putBox(State, textOf(int(obj.state)));
        } else {
            putBox(ObjName, kNoId);
        }
        if (e->isLauncher == 1) {
            putBox(Target, obj.target);
            putBox(Action, textOf(int(obj.action)));
        } else {
            putBox(Target, kNoTarget);
            putBox(Action, QStringLiteral("5"));
        }
    }
    // Rebuilds the lines and flags for the loaded object's entie; does nothing when that entie is
    // not in the list.
    refreshObjectType();
}

void ObjectPanel::resetForNewObject() {
    putBox(ObjName, QStringLiteral("unnamed"));
    putBox(Target, QStringLiteral("vakuum"));
    putBox(State, QStringLiteral("5"));
    putBox(Action, QStringLiteral("1"));
    // m_custom is the custom discription value that customEnter applies.
    m_custom = QStringLiteral("1");
    // Unlocks the entie list that loadSelected locked.
    m_choiceEnabled = true;
}

// Discriptions ----------------------------------------------------------------

void ObjectPanel::chooseDiscription(int k) {
    // The enum choice list belongs to the row, so it is emptied on every row change.
    m_row = k >= 0 && k < m_lines.size() ? k : -1;
    m_enumItems.clear();
    m_enumRow = -1;
    const Entie* e = chosenEntieRecord();
    // Rows with no entry in discrEnums, or with an enum the set lacks, get no choices.
    if (!e || m_row < 0 || m_row >= e->discrEnums.size()) return;
    const EntieSet& set = m_state.entieLib;
    if (set.hasEnum(e->discrEnums[m_row]))
        m_enumItems = set.enumAt(e->discrEnums[m_row]).valueNames;
}

void ObjectPanel::setValue(int k, const QString& value, const QString& line,
                           const QString& undoText) {
    // Callers check that an object is selected and that k is within its values before calling.
    MapObj obj = *selectedObject();
    obj.values[k] = value;
    m_document.modifyObjects(undoText, {{m_document.map().OBJselected, std::move(obj)}});
    // The line is set from the new value directly rather than rebuilt by lineFor.
    if (k < m_lines.size()) m_lines[k] = line;
}

void ObjectPanel::typeValue() {
    const MapObj* obj = selectedObject();
    if (!obj) return;
    const Entie* e = chosenEntieRecord();
    const auto fail = [this] {
        m_dialogs.message(QStringLiteral("Error in value or entie"),
                          QStringLiteral("Can't apply value"), MsgIcon::Critical);
    };
    // fail() shows the error and returns void, so returning it ends this function.
    if (!e || m_row < 0 || m_row >= e->discrCount()) return fail();
    const QString name = e->discrNames[m_row];
    const QString answer = m_dialogs.input(QStringLiteral("Please enter value for <") + e->name +
                                               QStringLiteral("> _ ") + name,
                                           QStringLiteral("Setting options for objects"));
    // An empty answer, as from a cancel, changes nothing and shows no error.
    if (answer.isEmpty() || refused(answer)) return;
    // Read again after the dialog, so the write goes to the object selected when the answer
    // arrives and its values are checked anew.
    obj = selectedObject();
    if (!obj || m_row >= obj->values.size()) return fail();
    setValue(m_row, answer, name + QStringLiteral(" = ") + answer, QStringLiteral("edit value"));
}

void ObjectPanel::chooseEnumValue(int j) {
    const MapObj* obj = selectedObject();
    const Entie* e = chosenEntieRecord();
    // Each index is checked against every list it reads.
    if (!obj || !e || m_row < 0 || m_row >= obj->values.size() || m_row >= e->discrCount() ||
        m_row >= e->discrEnums.size())
        return;
    const EntieSet& set = m_state.entieLib;
    if (!set.hasEnum(e->discrEnums[m_row])) return;
    const EntieEnum& en = set.enumAt(e->discrEnums[m_row]);
    if (j < 0 || j >= en.valueCount() || j >= en.values.size()) return;
    m_enumRow = j;
    // The stored value is the enum value as text: with values 0 and 3 and j = 1, "3" is stored.
    const QString number = textOf(int(en.values[j]));
    setValue(m_row, number,
             e->discrNames[m_row] + QStringLiteral(" = ") + number + QStringLiteral(" | ") +
                 en.valueNames[j],
             QStringLiteral("edit value"));
}

void ObjectPanel::customEnter() {
    const MapObj* obj = selectedObject();
    const Entie* e = chosenEntieRecord();
    // A custom text of a single space is not applied.
    if (!obj || !e || m_row < 0 || m_custom == QStringLiteral(" ")) return;
    if (m_row >= obj->values.size() || m_row >= e->discrCount()) return;
    if (refused(m_custom)) return;
    setValue(m_row, m_custom, e->discrNames[m_row] + QStringLiteral(" = ") + m_custom,
             QStringLiteral("edit value"));
}

// Sprite ----------------------------------------------------------------------

void ObjectPanel::assignSprite() {
    const MapObj* selected = selectedObject();
    if (!selected) return;
    const Entie* e = entieOf(*selected);
    const SpriteLibrary& lib = m_state.spriteLib;
    const int s = m_state.selSprite;
    // Only sprite enties store a sprite, and only one the set has can be
    // read back.
    if (!e || e->gotSprite != 1 || !lib.hasSprite(s)) return;
    MapObj obj = *selected;
    obj.sprite = int16_t(s);
    m_sheet = sheetOf(s);
    const SpriteRec& rec = lib.sprites[s];
    // A fixed-size object takes the size of one frame: the sheet in
    // hundredths of a millimetre, per column or row, over 20. A sheet without
    // columns or rows has no frame size.
    if (e->width < kSizableAdd && rec.cols > 0 && rec.rows > 0 && !m_sheet.isNull()) {
        // Example: a sheet 12800 hundredths of a millimetre wide with 4 columns gives 12800 / 4 /
        // 20 = 160.
        const auto w = fit16(double(himetricWidth(m_sheet)) / rec.cols / 20.0);
        const auto h = fit16(double(himetricHeight(m_sheet)) / rec.rows / 20.0);
        // A frame size outside 16 bits keeps the old size; the sprite is assigned anyway.
        if (w && h) {
            obj.w = *w;
            obj.h = *h;
        }
    }
    m_document.modifyObjects(QStringLiteral("assign sprite"),
                             {{m_document.map().OBJselected, obj}});
}

// Following undo and redo -------------------------------------------------------

void ObjectPanel::followDocument() {
    const MapObj* obj = selectedObject();
    // With nothing selected, or with its entie not loaded, the panel is left as it is.
    if (!obj) return;
    const Entie* e = entieOf(*obj);
    if (!e) return;
    // A box whose text would write a value the object does not hold shows
    // the object's value; texts that write nothing stay as typed.
    for (int b = 0; b < BoxCount; ++b) {
        const Box box = Box(b);
        // A pick leaves the state box alone for enties without ID; so does this.
        if (box == State && e->gotId != 1) continue;
        // writeBack on a copy tells whether the box text differs from the object's field; only
        // then is the box reset. Example: a box holding "Obj:3" after an undo restored id "Obj:2"
        // shows "Obj:2".
        MapObj probe = *obj;
        if (!writeBack(probe, box, m_boxes[box])) continue;
        switch (box) {
        case ObjName:
            m_boxes[box] = obj->id;
            break;
        case State:
            m_boxes[box] = textOf(int(obj->state));
            break;
        case Target:
            m_boxes[box] = obj->target;
            break;
        case Action:
            m_boxes[box] = textOf(int(obj->action));
            break;
        case BoxCount:
            break;
        }
    }
    // The preview sheet is reloaded from the object's current sprite.
    if (e->gotSprite == 1) m_sheet = sheetOf(obj->sprite);
    // A line shows the value it was made with; one whose value changed
    // under it is made anew.
    if (obj->entie != m_chosen || !chosenEntieRecord()) return;
    const int count = std::min<int>(int(m_lines.size()), int(e->discrCount()));
    for (int k = 0; k < count; ++k) {
        const QString value = k < obj->values.size() ? obj->values[k] : QString();
        const QString shownPrefix = e->discrNames[k] + QStringLiteral(" = ") + value;
        const QString& line = m_lines[k];
        // A line counts as current when it is exactly "name = value", or that followed by an enum
        // name.
        const bool shows =
            line == shownPrefix || line.startsWith(shownPrefix + QStringLiteral(" | "));
        // Lines still showing the object's value keep their text; the others are rebuilt by
        // lineFor.
        if (!shows && k < obj->values.size()) m_lines[k] = lineFor(k);
    }
}

// Preview -----------------------------------------------------------------------

bool ObjectPanel::tick() {
    const MapDoc& doc = m_document.map();
    const int sel = doc.OBJselected;
    const SpriteLibrary& lib = m_state.spriteLib;
    if (sel < 0 || sel >= doc.objCount() || !lib.hasSprite(doc.objs[sel].sprite)) {
        // Nothing to show: the counter only counts.
        m_frame = m_frame < INT_MAX ? m_frame + 1 : 0;
        // Returns true only when a sprite frame advanced.
        return false;
    }
    const SpriteRec& rec = lib.sprites[doc.objs[sel].sprite];
    // The frame count comes from the selected sprite's columns and rows.
    m_frame = nextFrame(m_frame, rec.cols, rec.rows);
    return true;
}

bool ObjectPanel::drawPreview(QImage& box) const {
    const MapDoc& doc = m_document.map();
    const int sel = doc.OBJselected;
    const SpriteLibrary& lib = m_state.spriteLib;
    // A null box image, no selection, or a sprite the set lacks draws nothing.
    if (box.isNull() || sel < 0 || sel >= doc.objCount() || !lib.hasSprite(doc.objs[sel].sprite))
        return false;
    const SpriteRec& rec = lib.sprites[doc.objs[sel].sprite];
    QPainter painter(&box);
    // The frame is drawn from m_sheet, the sheet loaded when the object was picked, created, given
    // a sprite or followed. It goes into a rectangle 10 pixels wider and taller than the box.
    return drawFrame(painter, QRectF(0, 0, box.width() + 10, box.height() + 10), m_sheet, rec.cols,
                     rec.rows, m_frame);
}

} // namespace varno
