#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class IGameBase;

/// Finds game objects by id and by name. It owns none of them: they enter and leave by themselves.
class CBaseObjectIndex {
public:
    static CBaseObjectIndex* GetInstance();

    /// Null for id 0, a destroyed object or an unknown id.
    IGameBase* FindByID(uint32_t id) const { return id < m_objects.size() ? m_objects[id] : nullptr; }
    IGameBase* FindByName(std::string_view name) const;
    /// Indexed by id, with nulls where there is no object. Creating an object invalidates it.
    std::span<IGameBase* const> GetObjects() const { return m_objects; }

    /// Forgets every object, alive or not; the next one gets id 1.
    void ClearAll();

private:
    friend class IGameBase;

    CBaseObjectIndex();

    uint32_t Add(IGameBase* object);
    void AddName(const std::string& name, IGameBase* object);
    /// These leave alone an entry that belongs to another object.
    void Remove(uint32_t id, const IGameBase* object);
    void RemoveName(const std::string& name, const IGameBase* object);

    std::vector<IGameBase*> m_objects;
    std::map<std::string, IGameBase*, std::less<>> m_names;
};
