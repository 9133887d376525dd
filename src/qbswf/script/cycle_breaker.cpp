#include "qbswf/script/cycle_breaker.h"

#include "qbswf/script/as_object.h"
#include "qbswf/timeline/player.h"

#include <algorithm>
#include <unordered_map>

namespace qbswf {

bool visited_set::contains(const as_object* object) {
    if (object == m_visiting && !m_entered) return false;
    note(object);
    return true;
}

void visited_set::add(const as_object* object, bool) {
    if (object == m_visiting) m_entered = true;
}

void visited_set::note(const as_object* object) {
    if (!m_cutting) m_links.push_back(object);
}

/// Finds the cycles among the unmarked objects with one walk over their links, then cuts every link that stays inside
/// a cycle. A link that leaves its cycle is kept: whatever it leads to is freed, or kept, on its own merits.
class cycle_breaker {
public:
    explicit cycle_breaker(bool everything) : m_everything(everything) {}

    void run(std::span<as_object* const> doomed) {
        for (as_object* object : doomed) reach(object);
        // The list grows as the links lead to further objects.
        for (int node = 0; node < static_cast<int>(m_nodes.size()); ++node) list_links(node);
        find_cycles();
        cut_cycles();
    }

    bool cuts(const as_object* from, const as_object* to) const {
        const auto source = m_index.find(from);
        const auto destination = m_index.find(to);
        if (source == m_index.end() || destination == m_index.end()) return false;
        const int component = m_component[source->second];
        return component == m_component[destination->second] && m_in_cycle[component];
    }

private:
    bool marked(const as_object* object) const {
        if (m_everything) return false;
        const player* owner = object->get_player();
        return owner && object->get_stamp() == owner->get_garbage_stamp();
    }

    int reach(as_object* object) {
        const auto [entry, added] = m_index.try_emplace(object, static_cast<int>(m_nodes.size()));
        if (added) {
            m_nodes.emplace_back(object);
            m_links.emplace_back();
        }
        return entry->second;
    }

    void list_links(int node) {
        visited_set visit;
        visit.m_visiting = m_nodes[node].get_ptr();
        m_nodes[node]->clear_refs(&visit, nullptr);
        for (const as_object* linked : visit.m_links) {
            if (!marked(linked)) {
                const int next = reach(const_cast<as_object*>(linked));
                m_links[node].push_back(next);
            }
        }
    }

    /// Strongly connected components, found by Tarjan's method with an explicit stack of calls.
    void find_cycles() {
        const int count = static_cast<int>(m_nodes.size());
        std::vector<int> order(count, -1);
        std::vector<int> low(count, 0);
        std::vector<char> on_stack(count, 0);
        std::vector<int> stack;
        std::vector<std::pair<int, int>> calls;  // node, index of its next link
        m_component.assign(count, -1);
        int counter = 0;
        const auto enter = [&](int node) {
            order[node] = low[node] = counter++;
            stack.push_back(node);
            on_stack[node] = 1;
            calls.emplace_back(node, 0);
        };
        for (int start = 0; start < count; ++start) {
            if (order[start] >= 0) continue;
            enter(start);
            while (!calls.empty()) {
                const auto [node, next] = calls.back();
                if (next < static_cast<int>(m_links[node].size())) {
                    ++calls.back().second;
                    const int linked = m_links[node][next];
                    if (order[linked] < 0)
                        enter(linked);
                    else if (on_stack[linked])
                        low[node] = std::min(low[node], order[linked]);
                    continue;
                }
                calls.pop_back();
                if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[node]);
                if (low[node] == order[node]) close_component(node, stack, on_stack);
            }
        }
    }

    void close_component(int root, std::vector<int>& stack, std::vector<char>& on_stack) {
        const int component = static_cast<int>(m_in_cycle.size());
        int size = 0;
        int member = -1;
        do {
            member = stack.back();
            stack.pop_back();
            on_stack[member] = 0;
            m_component[member] = component;
            ++size;
        } while (member != root);
        const std::vector<int>& own = m_links[root];
        const bool loops = std::find(own.begin(), own.end(), root) != own.end();
        m_in_cycle.push_back(size > 1 || loops);
    }

    void cut_cycles() {
        for (int node = 0; node < static_cast<int>(m_nodes.size()); ++node) {
            if (!m_in_cycle[m_component[node]]) continue;
            visited_set visit;
            visit.m_visiting = m_nodes[node].get_ptr();
            visit.m_cutting = this;
            m_nodes[node]->clear_refs(&visit, nullptr);
        }
    }

    bool m_everything;
    std::unordered_map<const as_object*, int> m_index;
    /// Held, so that cutting a link frees nothing that is still to be visited.
    std::vector<smart_ptr<as_object>> m_nodes;
    std::vector<std::vector<int>> m_links;
    std::vector<int> m_component;
    std::vector<bool> m_in_cycle;
};

bool visited_set::is_target(const as_object* object, const as_object* target) {
    if (!object) return false;
    note(object);
    return object == target || (m_cutting && m_cutting->cuts(m_visiting, object));
}

void break_cycles(std::span<as_object* const> doomed, bool everything) {
    cycle_breaker breaker(everything);
    breaker.run(doomed);
}

}  // namespace qbswf
