#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace kiru {

/// Owns objects by id, in the order of their creation.
template <typename Object>
class HandlableContainer {
public:
    /// Ids start at 1 and are never used twice.
    int64_t GetFreeHandleId() { return m_nextId++; }

    void Add(std::unique_ptr<Object> object) {
        const int64_t id = object->GetId();
        m_objects[id] = std::move(object);
    }

    Object* Find(int64_t id) const {
        const auto found = m_objects.find(id);
        return found == m_objects.end() ? nullptr : found->second.get();
    }

    std::unique_ptr<Object> Detach(int64_t id) {
        auto node = m_objects.extract(id);
        return node ? std::move(node.mapped()) : nullptr;
    }

    void Erase(int64_t id) { m_objects.erase(id); }
    /// Takes over all of the other's objects.
    void Merge(HandlableContainer& other) { m_objects.merge(other.m_objects); }
    void Clear() { m_objects.clear(); }

    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

private:
    std::map<int64_t, std::unique_ptr<Object>> m_objects;
    std::atomic<int64_t> m_nextId = 1;
};

}  // namespace kiru
