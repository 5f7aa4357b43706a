#pragma once

#include "core/io/status.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace varno {

// One picture may hold at most this many pixels (256 MB at 32 bits each).
inline constexpr qint64 kMaxPicturePixels = 64ll * 1024 * 1024;
// All pictures of one set may decode to at most this many bytes in all.
inline constexpr qint64 kMaxSetPictureBytes = 512ll * 1024 * 1024;

// Loads a bitmap for a tile or sprite sheet: a Windows bitmap of any common
// depth or a PNG; any other format is refused. The size is read from the
// header and checked before anything is decoded: more than kMaxPicturePixels
// fails, and a Windows bitmap shorter than its header promises fails (Qt
// alone would fill the missing rows with garbage). Qt's own allocation limit
// per image stays as a second line. On failure `why` says what went wrong.
bool loadImageFile(const QString& path, QImage& out, QString* why = nullptr);
// The same for bytes already in memory; `name` stands for the file in `why`.
bool loadImageBytes(const QByteArray& data, const QString& name, QImage& out,
                    QString* why = nullptr);

// The pictures of one set: each file is decoded once, however many entries
// name it, and every entry shares that one image. The pictures together may
// decode to at most `budget` bytes, checked from each header before decoding.
class PictureCache {
public:
    explicit PictureCache(qint64 budget = kMaxSetPictureBytes) : m_budget(budget) {}

    // Loads `path`, or gives the image already loaded from it.
    bool load(const QString& path, QImage& out, QString* why = nullptr);
    // Loads the file `name` of the folder `dir` (pathInFolder), or gives
    // what loading it gave before: a name that many entries give is looked
    // up in the folder once.
    bool load(const QString& dir, const QString& name, QImage& out, QString* why = nullptr);
    // Bytes the loaded pictures take.
    qint64 bytesUsed() const { return m_used; }

private:
    qint64 m_budget;
    qint64 m_used = 0;
    QHash<QString, QImage> m_loaded;
    // The path of each name that load(dir, name) looked up, in m_dir.
    QString m_dir;
    QHash<QString, QString> m_paths;
};

// Checks what a picture file's header says, as loadImageFile does before
// it decodes anything, and decodes nothing: only the first bytes are read.
bool checkImageHeader(const QString& path, QString* why = nullptr);

// For a set being saved: whether each picture file it names loads again
// when the set is read. A picture the set holds was decoded from its file
// when it was loaded and is not decoded again: only its file's header is
// checked. Any other picture is decoded. Each file is looked at once,
// however many entries name it.
class SavedPictures {
public:
    // `held` is the entry's loaded picture, null when it has none.
    bool loadsAgain(const QString& path, const QImage& held, QString* why = nullptr);

private:
    // What each file looked at gave: empty when it loads, else why not.
    QHash<QString, QString> m_checked;
};

// Encodes `image` in `format` ("PNG", "BMP") and writes it by
// writeFileAtomically; an image that cannot be encoded writes nothing.
Status writeImageAtomically(const QImage& image, const QString& path, const char* format);

// The size of an image in hundredths of a millimetre at 96 pixels per inch.
int himetricWidth(const QImage& image);
int himetricHeight(const QImage& image);

} // namespace varno
