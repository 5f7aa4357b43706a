#pragma once

#include "app/state/appstate.h"
#include "core/entie/entieset.h"
#include "core/io/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

// A game folder in a temporary directory with the map and set folders, and
// an editor state that uses it.
struct MapFixture {
    QTemporaryDir tmp;
    varno::AppState state;

    MapFixture() {
        for (const char* sub :
             {varno::sub::maps, varno::sub::enties, varno::sub::inos, varno::sub::tileSets,
              varno::sub::spriteSets, varno::sub::tiles, varno::sub::sprites})
            QDir(tmp.path()).mkpath(QString::fromLatin1(sub));
        state.appDir = tmp.path();
    }

    QString mapPath(const QString& name) const {
        return varno::dataPath(tmp.path(), varno::sub::maps, name);
    }
    QString entiePath(const QString& name) const {
        return varno::dataPath(tmp.path(), varno::sub::enties, name);
    }

    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The values of a file, one a line, CR LF taken off.
    static QStringList lines(const QString& path) {
        QStringList out = QString::fromLatin1(readAll(path)).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
};

// An entie with the three flags taken from the bits of `flags` (1 gotId,
// 2 isLauncher, 4 gotSprite), the given stored width and `discr` discriptions.
inline varno::Entie makeEntie(int flags, int16_t width, int discr, int16_t height = 30) {
    varno::Entie e;
    e.name = QStringLiteral("e%1w%2").arg(flags).arg(width);
    e.width = width;
    e.height = height;
    e.gotId = (flags & 1) ? 1 : 0;
    e.isLauncher = (flags & 2) ? 1 : 0;
    e.gotSprite = (flags & 4) ? 1 : 0;
    for (int i = 0; i < discr; ++i) {
        e.discrNames << QStringLiteral("d%1").arg(i);
        e.discrEnums << int16_t(-1);
    }
    return e;
}

// Value lines joined with CR LF, each ended by one.
inline QByteArray valueLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}
