#pragma once

#include <QString>
#include <QWidget>

namespace varno {

// Names a control with its design name and puts it at its design place,
// in pixels of its parent.
template <typename W> W* place(W* widget, const QString& name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Makes a control of type W in `parent`, named and placed.
template <typename W> W* place(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    return place(new W(parent), name, x, y, w, h);
}

} // namespace varno
