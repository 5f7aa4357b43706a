/*
 * Owns the open map documents through unique pointers kept in opening order. open appends a new
 * document, close destroys the one at a given address, and all lists raw pointers to each of them.
 */
#include "editor/map/mapdocuments.h"

#include <algorithm>

namespace varno {

MapDocument& MapDocuments::open() {
    return *m_documents.emplace_back(std::make_unique<MapDocument>());
}

void MapDocuments::close(const MapDocument& document) {
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&](const auto& d) { return d.get() == &document; });
    // An address that is not in the list matches nothing and leaves the list as it is.
    if (it != m_documents.end()) m_documents.erase(it);
}

QList<MapDocument*> MapDocuments::all() const {
    QList<MapDocument*> list;
    list.reserve(qsizetype(m_documents.size()));
    for (const auto& d : m_documents)
        list << d.get();
    return list;
}

} // namespace varno
