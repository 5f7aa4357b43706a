#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace varno {

// What a catalogue held when it was last loaded or saved, and that file, so
// that the catalogue can tell whether it changed since. `Contents` is the
// part of the catalogue that its file stores, comparable with ==.
template <class Contents> class SavedMark {
public:
    SavedMark() = default;
    explicit SavedMark(Contents start) : m_saved(std::move(start)) {}

    // The catalogue now equals the file at `path` (empty: no file yet).
    void set(Contents now, const QString& path) {
        m_saved = std::move(now);
        m_path = path;
    }
    // The catalogue holds changes that no file has; `path` is where it
    // belongs (a copy recovered after a crash).
    void setUnsaved(const QString& path) {
        m_saved.reset();
        m_path = path;
    }
    bool differs(const Contents& now) const { return !m_saved || !(*m_saved == now); }
    // The file last loaded or saved, empty when there is none.
    const QString& path() const { return m_path; }

private:
    std::optional<Contents> m_saved;
    QString m_path;
};

} // namespace varno
