/*
 * Connects the technique-maps reader to the tables of CMaterialRendererManager. The reader's
 * callbacks declare map and group names, add a record for each key, apply rules to the records and
 * finally build the lookup table. The manager's load functions create a temporary loader for one
 * file, and the path overload opens the file first.
 */
#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/techniquemap/IMaterialTechniqueMapsReader.h"

#include <algorithm>

namespace kelvor::video {

/// Reads a technique-maps file into its manager's tables.
class CMaterialRendererManager::CMaterialTechniqueMapLoadState final : public IMaterialTechniqueMapsReader {
public:
    explicit CMaterialTechniqueMapLoadState(CMaterialRendererManager& manager)
        : IMaterialTechniqueMapsReader(manager, *manager.m_driver),
          m_renderers(manager.m_renderers),
          m_maps(manager.m_techniqueMaps) {}

private:
    std::int32_t getIDCount(E_MAP_GROUP kind) const override { return m_maps.getNameCount(kind); }
    std::int32_t getID(E_MAP_GROUP kind, const char* name) override { return m_maps.declareName(name, kind); }
    void clearIDs(E_MAP_GROUP kind) override { m_maps.clearNames(kind); }
    void insert(SMapGroupKey key) override { m_maps.addRecord(key); }
    void postLoad() override { m_maps.buildTable(); }

    void clear() override {
        m_maps.clearRecords();
        // Each renderer's base points into the records just dropped. Detaching makes getTechniques
        // assign a new base when a rule next names the renderer.
        for (const std::uint16_t id : m_renderers) CMaterialTechniqueMaps::removeRenderer(*m_renderers.get(id));
    }

    void processRule(const SRule& rule) override {
        const auto matches = [](std::int32_t wanted, std::int32_t id) { return wanted == AnyID || wanted == id; };
        // Rules change just the records inserted before them; a wildcard does not create keys.
        for (const SMapGroupKey key : m_maps.getKeys()) {
            if (!matches(rule.Key.Map, key.Map) || !matches(rule.Key.Group, key.Group)) continue;
            std::span<std::uint8_t> techniques = m_maps.getTechniques(key, *rule.Renderer);
            // With 4 techniques, From 2 and To 0 turn 0,1,2,3 into 0,1,0,3; without From, all four
            // become To. Entries are indexed by the original technique, so a later rule from 0 to
            // 5 does not affect entry 2.
            if (rule.From) techniques = techniques.subspan(*rule.From, 1);
            std::fill(techniques.begin(), techniques.end(), rule.To);
        }
    }

    const RendererCollection& m_renderers;
    CMaterialTechniqueMaps& m_maps;
};

bool CMaterialRendererManager::loadMaterialTechniqueMaps(io::IReadFile* file, collada::CColladaFactory* factory) {
    return CMaterialTechniqueMapLoadState(*this).load(file, factory);
}

bool CMaterialRendererManager::loadMaterialTechniqueMaps(const char* path, collada::CColladaFactory* factory) {
    const auto file = m_driver->getFileSystem()->createAndOpenFile(path);
    return file && loadMaterialTechniqueMaps(file.get(), factory);
}

}  // namespace kelvor::video
