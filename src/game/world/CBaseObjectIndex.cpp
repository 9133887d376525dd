/*
 * Turns ids and names into object pointers, an id being the object's slot in a vector whose slot 0
 * is filled with null at construction and after ClearAll, so that no object gets id 0.
 */
#include "game/world/CBaseObjectIndex.h"

#include "game/data/ApplicationServices.h"

namespace {

constexpr size_t ReservedSlots = 50;

}  // namespace

CBaseObjectIndex* CBaseObjectIndex::GetInstance() {
    return &ApplicationServices::Get<CBaseObjectIndex>([] { return new CBaseObjectIndex(); },
                                                       [](CBaseObjectIndex* made) { delete made; });
}

CBaseObjectIndex::CBaseObjectIndex() {
    m_objects.reserve(ReservedSlots);
    m_objects.push_back(nullptr);
}

IGameBase* CBaseObjectIndex::FindByName(std::string_view name) const {
    const auto found = m_names.find(name);
    return found == m_names.end() ? nullptr : found->second;
}

void CBaseObjectIndex::ClearAll() {
    m_objects.clear();
    m_names.clear();
    m_objects.push_back(nullptr);
}

// A slot emptied by Remove is not filled again, so an old id finds null and not a newer object
// until ClearAll restarts the count.
uint32_t CBaseObjectIndex::Add(IGameBase* object) {
    m_objects.push_back(object);
    return static_cast<uint32_t>(m_objects.size() - 1);
}

// A name already taken keeps its first object.
void CBaseObjectIndex::AddName(const std::string& name, IGameBase* object) {
    m_names.emplace(name, object);
}

void CBaseObjectIndex::Remove(uint32_t id, const IGameBase* object) {
    if (id < m_objects.size() && m_objects[id] == object) m_objects[id] = nullptr;
}

void CBaseObjectIndex::RemoveName(const std::string& name, const IGameBase* object) {
    const auto found = m_names.find(name);
    if (found != m_names.end() && found->second == object) m_names.erase(found);
}
