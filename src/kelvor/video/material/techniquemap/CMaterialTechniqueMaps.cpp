/*
 * Stores, for each pair of map and group, a record that tells which technique replaces each
 * technique of each renderer. Records are filled first, as renderers join and rules edit them
 * through getTechniques. buildTable then lays out pointers to them by map and group, and
 * setActiveMap selects one map's row of that table. The table points into the records, so it has
 * to be rebuilt after they change in size.
 */
#include "kelvor/video/material/techniquemap/CMaterialTechniqueMaps.h"

#include "kelvor/video/material/CMaterialRenderer.h"

#include <algorithm>

namespace kelvor::video {

std::int32_t CMaterialTechniqueMaps::getNameID(const char* name, E_MAP_GROUP kind) const {
    const std::vector<std::string>& names = getNames(kind);
    const auto found = name ? std::find(names.begin(), names.end(), name) : names.end();
    return found != names.end() ? static_cast<std::int32_t>(found - names.begin()) : NoName;
}

// An id is the position in the name list, so declaring a known name again returns its first id.
std::int32_t CMaterialTechniqueMaps::declareName(const char* name, E_MAP_GROUP kind) {
    if (getNameID(name, kind) == NoName) m_names[static_cast<std::size_t>(kind)].emplace_back(name);
    return getNameID(name, kind);
}

void CMaterialTechniqueMaps::clearRecords() {
    // The active span views m_table and the table points into the records, so they are dropped in
    // that order.
    m_activeRecords = {};
    m_table.clear();
    m_records.clear();
    m_identity.clear();
}

// Renderers join as rules name them, because the file itself can bring new ones into being.
void CMaterialTechniqueMaps::addRenderer(CMaterialRenderer& renderer) {
    renderer.m_techniqueMaps = this;
    // Bases follow the order of joining: renderers with 3 and 2 techniques get bases 0 and 3, and
    // m_identity becomes 0,1,2,0,1. Each record keeps the same length as m_identity.
    renderer.m_techniqueMapBase = static_cast<std::uint32_t>(m_identity.size());
    for (std::uint8_t technique = 0; technique < renderer.getTechniqueCount(); ++technique) {
        m_identity.push_back(technique);
        // Growing a record can move its data, so buildTable has to run after the last renderer has
        // joined.
        for (auto& [key, record] : m_records) record.push_back(technique);
    }
}

void CMaterialTechniqueMaps::removeRenderer(CMaterialRenderer& renderer) {
    renderer.m_techniqueMaps = nullptr;
}

void CMaterialTechniqueMaps::addRecord(SMapGroupKey key) {
    // A new record starts with each technique mapped to itself; a key that exists keeps its edited
    // record.
    m_records.try_emplace(key, m_identity);
}

std::vector<CMaterialTechniqueMaps::SMapGroupKey> CMaterialTechniqueMaps::getKeys() const {
    std::vector<SMapGroupKey> keys;
    for (const auto& [key, record] : m_records) keys.push_back(key);
    return keys;
}

std::span<std::uint8_t> CMaterialTechniqueMaps::getTechniques(SMapGroupKey key, CMaterialRenderer& renderer) {
    if (!renderer.m_techniqueMaps) addRenderer(renderer);
    // The key must have been added before, otherwise at() throws.
    return std::span(m_records.at(key)).subspan(renderer.m_techniqueMapBase, renderer.getTechniqueCount());
}

void CMaterialTechniqueMaps::buildTable() {
    const std::size_t groupCount = getNames(E_MAP_GROUP::Group).size();
    m_table.assign(getNames(E_MAP_GROUP::Map).size() * groupCount, nullptr);
    for (const auto& [key, record] : m_records) {
        // With 3 groups, map 2 and group 1 land at 2 * 3 + 1 = 7. Pairs without a record stay
        // null.
        m_table[static_cast<std::size_t>(key.Map) * groupCount + static_cast<std::size_t>(key.Group)] = record.data();
    }
}

void CMaterialTechniqueMaps::setActiveMap(std::int32_t map) {
    m_activeRecords = {};
    // An unknown map, or a table not yet built, leaves no map active.
    if (m_table.empty() || map < 0 || map >= getNameCount(E_MAP_GROUP::Map)) return;
    const std::size_t groupCount = getNames(E_MAP_GROUP::Group).size();
    m_activeRecords = std::span(m_table).subspan(static_cast<std::size_t>(map) * groupCount, groupCount);
}

}  // namespace kelvor::video
