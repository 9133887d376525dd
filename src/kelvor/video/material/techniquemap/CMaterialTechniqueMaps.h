#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include <vector>

namespace kelvor::video {

class CMaterialRenderer;

/// Switches the techniques of all materials at once. The application picks a map, each material a group, and the
/// record of that pair says which technique is drawn for each technique of each renderer.
class CMaterialTechniqueMaps {
public:
    enum class E_MAP_GROUP { Map, Group };

    struct SMapGroupKey {
        std::int32_t Map;
        std::int32_t Group;

        auto operator<=>(const SMapGroupKey&) const = default;
    };

    static constexpr std::int32_t NoName = -1;

    /// Ids count up from 0 in the order of declaration.
    std::int32_t getNameID(const char* name, E_MAP_GROUP kind) const;
    std::int32_t declareName(const char* name, E_MAP_GROUP kind);
    std::int32_t getNameCount(E_MAP_GROUP kind) const { return static_cast<std::int32_t>(getNames(kind).size()); }
    void clearNames(E_MAP_GROUP kind) { m_names[static_cast<std::size_t>(kind)].clear(); }

    /// Forgets all records and the active map. Every renderer must be removed as well.
    void clearRecords();
    static void removeRenderer(CMaterialRenderer& renderer);
    /// A record that changes nothing, unless the key has one already.
    void addRecord(SMapGroupKey key);
    std::vector<SMapGroupKey> getKeys() const;
    /// The renderer's part of an existing record, one byte for each technique, to be edited.
    std::span<std::uint8_t> getTechniques(SMapGroupKey key, CMaterialRenderer& renderer);
    /// Ends the editing: only now can a map be made active.
    void buildTable();

    void setActiveMap(std::int32_t map);
    /// The active map's record for a group; null when it has none.
    const std::uint8_t* getActiveRecord(std::uint8_t group) const {
        return group < m_activeRecords.size() ? m_activeRecords[group] : nullptr;
    }

private:
    using Record = std::vector<std::uint8_t>;

    const std::vector<std::string>& getNames(E_MAP_GROUP kind) const { return m_names[static_cast<std::size_t>(kind)]; }

    void addRenderer(CMaterialRenderer& renderer);

    std::array<std::vector<std::string>, 2> m_names;
    Record m_identity;
    std::map<SMapGroupKey, Record> m_records;
    /// A row for each map and a column for each group, so that a material finds its record without a search.
    std::vector<const std::uint8_t*> m_table;
    std::span<const std::uint8_t* const> m_activeRecords;
};

}  // namespace kelvor::video
