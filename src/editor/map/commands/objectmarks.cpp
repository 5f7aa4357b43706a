/*
 * Helpers that let the object steps ignore marks: a mark stays on the object in place and does not
 * travel with before and after values.
 */
#include "editor/map/commands/objectmarks.h"

namespace varno {

int marksOf(const MapContent& doc) {
    int marked = 0;
    for (int i = 0; i < doc.objCount() && i < int(doc.objs.size()); ++i)
        marked += doc.objs[i].marked ? 1 : 0;
    return marked;
}

void assignKeepingMark(MapObj& obj, const MapObj& value) {
    const bool marked = obj.marked;
    obj = value;
    obj.marked = marked;
}

bool sameButMark(MapObj a, const MapObj& b) {
    // `a` is a copy, so giving it b's mark makes the comparison ignore marks without touching the
    // caller's object.
    a.marked = b.marked;
    return a == b;
}

} // namespace varno
