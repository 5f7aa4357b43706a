#pragma once

#include "editor/map/mapdocument.h"

#include <QList>
#include <memory>
#include <vector>

namespace varno {

// The open map documents of the editor, in the order they were opened. The
// editor owns its documents here; a map window shows one while it is open,
// and the autosaver and the commands find them here.
class MapDocuments {
public:
    MapDocuments() = default;
    MapDocuments(const MapDocuments&) = delete;
    MapDocuments& operator=(const MapDocuments&) = delete;
    // Moving keeps the documents, not the leases on them: move only a list
    // that no window shows.
    MapDocuments(MapDocuments&&) = default;
    MapDocuments& operator=(MapDocuments&&) = default;

    // A document held open for as long as the lease lives: made when it is
    // taken, closed when it goes.
    class Lease {
    public:
        explicit Lease(MapDocuments& documents)
            : m_documents(documents), m_document(documents.open()) {}
        ~Lease() { m_documents.close(m_document); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        MapDocument& document() const { return m_document; }

    private:
        MapDocuments& m_documents;
        MapDocument& m_document;
    };

    // A new, empty document.
    MapDocument& open();
    // Closes (destroys) a document of this list; others are ignored.
    void close(const MapDocument& document);

    QList<MapDocument*> all() const;
    int count() const { return int(m_documents.size()); }

private:
    std::vector<std::unique_ptr<MapDocument>> m_documents;
};

} // namespace varno
