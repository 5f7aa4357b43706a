#pragma once

#include "core/io/paths.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// A game folder in a temporary directory with the tile and tile set folders.
struct TileFixture {
    QTemporaryDir tmp;

    TileFixture() {
        QDir(tmp.path()).mkpath(varno::sub::tiles);
        QDir(tmp.path()).mkpath(varno::sub::tileSets);
    }
    QString appDir() const { return tmp.path(); }
    QString bitmapDir() const { return varno::dataPath(tmp.path(), varno::sub::tiles); }
    QString setPath(const QString& name) const {
        return varno::dataPath(tmp.path(), varno::sub::tileSets, name);
    }

    // An 8 x 8 tile of one colour, saved in the tile folder (format from the name).
    static QImage tileImage(QColor color) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    bool addBitmap(const QString& name, QColor color = Qt::darkGreen) const {
        return tileImage(color).save(QDir(bitmapDir()).filePath(name));
    }
    bool writeFile(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Value lines joined with CR LF, each ended by one.
inline QByteArray valueLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}
