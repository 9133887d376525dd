#pragma once

#include "qbswf/base/memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace qbswf {

inline constexpr std::uint32_t HASH_SEED = 5381;

/// Mixes an integer, an enumerator or a pointer into a hash, from its most significant byte down.
template <class T>
std::uint32_t hash_field(std::uint32_t h, T field) {
    std::uint64_t bits = 0;
    if constexpr (std::is_pointer_v<T>) {
        bits = reinterpret_cast<std::uintptr_t>(field);
    } else {
        static_assert(!std::is_floating_point_v<T> && !std::is_class_v<T>, "hash a record with hash_fields");
        bits = static_cast<std::uint64_t>(field);
    }
    for (int byte = sizeof(T) - 1; byte >= 0; --byte) h = h * 65599 + static_cast<std::uint8_t>(bits >> (8 * byte));
    return h;
}

/// Hashes a record by its fields, so that padding never counts.
template <class... Fields>
std::uint32_t hash_fields(Fields... fields) {
    std::uint32_t h = HASH_SEED;
    ((h = hash_field(h, fields)), ...);
    return h;
}

template <class T>
struct fixed_size_hash {
    std::uint32_t operator()(T key) const { return hash_fields(key); }
};

/// A hash table in one block, with its chains threaded through the slots. Every chain starts in the home slot of its
/// keys. Iteration is in slot order, which scripts see as the order of `for..in`.
///
/// Adding an entry moves others: it invalidates iterators and pointers to values. Erasing does not.
template <class K, class V, class F = fixed_size_hash<K>>
class hash : public swf_allocated {
public:
    struct entry {
        K first;
        V second;
    };

    template <class Table, class Entry>
    class basic_iterator {
    public:
        basic_iterator(Table* table, int index) : m_table(table), m_index(index) { skip_unused(); }
        Entry& operator*() const { return m_table->m_slots[m_index].item; }
        Entry* operator->() const { return &**this; }
        basic_iterator& operator++() {
            ++m_index;
            skip_unused();
            return *this;
        }
        /// All iterators past the last slot are equal, also when the table has changed size since they were made.
        bool operator==(const basic_iterator& other) const {
            return is_end() ? other.is_end() : m_index == other.m_index;
        }
        bool is_end() const { return m_index < 0 || m_index >= m_table->slot_count(); }

    private:
        friend class hash;
        void skip_unused() {
            while (!is_end() && !m_table->m_slots[m_index].is_live()) ++m_index;
        }
        Table* m_table;
        int m_index;
    };
    using iterator = basic_iterator<hash, entry>;
    using const_iterator = basic_iterator<const hash, const entry>;

    hash() = default;
    hash(const hash& other) : swf_allocated() { *this = other; }
    hash(hash&& other) noexcept { swap(other); }
    ~hash() { destroy_slots(); }

    hash& operator=(const hash& other) {
        if (this == &other) return *this;
        clear();
        set_raw_capacity(other.size() * 3 / 2);
        for (const entry& item : other) add(item.first, item.second);
        return *this;
    }
    hash& operator=(hash&& other) noexcept {
        hash(std::move(other)).swap(*this);
        return *this;
    }

    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    int slot_count() const { return m_mask + 1; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, NONE}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, NONE}; }

    /// The key's slot, or -1.
    int find_index(const K& key) const {
        if (!m_slots) return NONE;
        const std::uint32_t h = hash_of(key);
        int index = home_of(h);
        const slot& head = m_slots[index];
        if (head.is_empty() || (head.is_live() && home_of(head.hash_value) != index)) return NONE;
        while (index != NONE && !(m_slots[index].hash_value == h && m_slots[index].item.first == key)) {
            index = m_slots[index].next;
        }
        return index;
    }

    iterator find(const K& key) { return {this, find_index(key)}; }
    const_iterator find(const K& key) const { return {this, find_index(key)}; }
    bool contains(const K& key) const { return find_index(key) != NONE; }

    /// The stored value, or null.
    V* lookup(const K& key) { return const_cast<V*>(std::as_const(*this).lookup(key)); }
    const V* lookup(const K& key) const {
        const int index = find_index(key);
        return index == NONE ? nullptr : &m_slots[index].item.second;
    }

    /// Copies the value into `out`, when that is not null. False when the key is absent.
    bool get(const K& key, V* out) const {
        const V* value = lookup(key);
        if (value && out) *out = *value;
        return value != nullptr;
    }

    /// The key must be absent.
    V& add(K key, V value) {
        check_expand();
        const std::uint32_t h = hash_of(key);
        return place(h, entry{std::move(key), std::move(value)});
    }

    void set(const K& key, const V& value) {
        if (V* stored = lookup(key)) {
            *stored = value;
        } else {
            add(key, value);
        }
    }

    V& operator[](const K& key) {
        V* stored = lookup(key);
        return stored ? *stored : add(key, V());
    }

    void erase(const K& key) { erase(find(key)); }

    void erase(const iterator& position) {
        if (position.m_table != this || position.is_end() || !m_slots[position.m_index].is_live()) return;
        const int index = position.m_index;
        slot& erased = m_slots[index];
        const bool is_head = home_of(erased.hash_value) == index;
        // The value dies last, when the table is whole again.
        [[maybe_unused]] const entry removed(std::move(erased.item));
        erased.item.~entry();
        if (!is_head) predecessor_of(index).next = erased.next;
        if (!is_head || erased.next == NONE) erased.next = EMPTY;
        erased.hash_value = REMOVED;
        --m_count;
    }

    void clear() { hash().swap(*this); }

    /// Makes room for one more entry: the table doubles once more than two thirds of it are in use.
    void check_expand() {
        if (!m_slots) {
            rehash(FIRST_SLOT_COUNT);
        } else if (3 * m_count > 2 * slot_count()) {
            rehash(2 * slot_count());
        }
    }

    /// Sets the slot count to the power of two that holds `slots`; less than 1 clears the table.
    void set_raw_capacity(int slots) {
        if (slots < 1) return clear();
        const auto rounded = static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(slots, MIN_SLOT_COUNT))));
        if (rounded != slot_count()) rehash(rounded);
    }

    void swap(hash& other) noexcept {
        std::swap(m_slots, other.m_slots);
        std::swap(m_count, other.m_count);
        std::swap(m_mask, other.m_mask);
    }

private:
    static constexpr int NONE = -1;
    static constexpr int EMPTY = -2;
    static constexpr int MIN_SLOT_COUNT = 4;
    static constexpr int FIRST_SLOT_COUNT = 8;
    /// The hash value of a slot without an entry. An erased head of a chain stays in it, so that the rest is found.
    static constexpr std::uint32_t REMOVED = 0xFFFFFFFF;
    static constexpr std::uint32_t STAND_IN_FOR_REMOVED = 0xFFFF7FFF;

    struct slot {
        slot() {}
        ~slot() {}
        bool is_empty() const { return next == EMPTY; }
        bool is_live() const { return hash_value != REMOVED; }

        int next = EMPTY;
        std::uint32_t hash_value = REMOVED;
        union {
            entry item;
        };
    };

    static std::uint32_t hash_of(const K& key) {
        const std::uint32_t h = F()(key);
        return h == REMOVED ? STAND_IN_FOR_REMOVED : h;
    }

    int home_of(std::uint32_t h) const { return static_cast<int>(h & static_cast<std::uint32_t>(m_mask)); }

    slot& predecessor_of(int index) {
        int at = home_of(m_slots[index].hash_value);
        while (m_slots[at].next != index) at = m_slots[at].next;
        return m_slots[at];
    }

    int empty_slot_after(int home) const {
        for (int index = (home + 1) & m_mask; index != home; index = (index + 1) & m_mask) {
            if (m_slots[index].is_empty()) return index;
        }
        return NONE;
    }

    /// Moves the occupant of `home` to `vacant`, and returns the successor for the entry that takes its place.
    int evict(int home, int vacant) {
        slot& occupant = m_slots[home];
        const bool same_chain = home_of(occupant.hash_value) == home;
        if (!same_chain) predecessor_of(home).next = vacant;
        m_slots[vacant].next = occupant.next;
        m_slots[vacant].hash_value = occupant.hash_value;
        std::construct_at(&m_slots[vacant].item, std::move(occupant.item));
        occupant.item.~entry();
        return same_chain ? vacant : NONE;
    }

    V& place(std::uint32_t h, entry&& item) {
        const int home = home_of(h);
        if (m_slots[home].is_empty()) {
            m_slots[home].next = NONE;
        } else if (m_slots[home].is_live()) {
            const int vacant = empty_slot_after(home);
            if (vacant == NONE) {
                // Erased heads have taken every free slot; rebuilding drops them.
                rehash(slot_count());
                return place(h, std::move(item));
            }
            m_slots[home].next = evict(home, vacant);
        }
        m_slots[home].hash_value = h;
        ++m_count;
        return std::construct_at(&m_slots[home].item, std::move(item))->second;
    }

    void rehash(int slots) {
        hash rebuilt;
        rebuilt.m_slots = static_cast<slot*>(malloc_internal(sizeof(slot) * static_cast<std::size_t>(slots)));
        rebuilt.m_mask = slots - 1;
        std::uninitialized_default_construct_n(rebuilt.m_slots, slots);
        for (int index = 0; index < slot_count(); ++index) {
            if (!m_slots[index].is_live()) continue;
            rebuilt.check_expand();
            rebuilt.place(m_slots[index].hash_value, std::move(m_slots[index].item));
        }
        swap(rebuilt);
    }

    void destroy_slots() {
        if (!m_slots) return;
        for (int index = 0; index < slot_count(); ++index) {
            if (m_slots[index].is_live()) m_slots[index].item.~entry();
        }
        free_internal(m_slots);
    }

    slot* m_slots = nullptr;
    int m_count = 0;
    int m_mask = -1;
};

}  // namespace qbswf
