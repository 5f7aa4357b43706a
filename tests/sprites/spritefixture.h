#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

// A throw-away game folder with the sprite sheet and sprite set folders.
struct GameDir {
    QTemporaryDir tmp;

    GameDir() {
        QDir(tmp.path()).mkpath("graph/sprites/standart");
        QDir(tmp.path()).mkpath("graph/spritesets");
    }
    QString appDir() const { return tmp.path(); }
    QString sheetDir() const { return tmp.path() + "/graph/sprites/standart/"; }
    QString setPath(const QString& name) const { return tmp.path() + "/graph/spritesets/" + name; }

    // A sheet of cols x rows cells, each cell filled with cellColor(k) for
    // frame k, saved as a Windows bitmap.
    static QColor cellColor(int k) {
        return QColor((10 + 15 * k) % 256, (200 + 37 * k) % 256, (7 * k) % 256);
    }
    static QImage sheet(int cols, int rows, int cellW = 8, int cellH = 6) {
        QImage img(cols * cellW, rows * cellH, QImage::Format_RGB32);
        for (int k = 0; k < cols * rows; ++k)
            for (int y = 0; y < cellH; ++y)
                for (int x = 0; x < cellW; ++x)
                    img.setPixelColor((k % cols) * cellW + x, (k / cols) * cellH + y, cellColor(k));
        return img;
    }
    QString writeSheet(const QString& name, int cols = 1, int rows = 1) const {
        const QString path = sheetDir() + name;
        sheet(cols, rows).save(path, "BMP");
        return path;
    }
    // A bitmap whose pixel rows stop halfway.
    QString writeTruncatedSheet(const QString& name) const {
        const QString path = writeSheet(name, 4, 4);
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.resize(f.size() / 2);
        return path;
    }
    void writeSet(const QString& name, const QByteArray& bytes) const {
        QFile f(setPath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray readSet(const QString& name) const {
        QFile f(setPath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Joins values into file lines ending with CR LF.
inline QByteArray lines(std::initializer_list<const char*> values) {
    QByteArray out;
    for (const char* v : values)
        out += QByteArray(v) + "\r\n";
    return out;
}
