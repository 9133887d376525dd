#pragma once

#include "game/data/ApplicationServices.h"

#include <cstddef>
#include <vector>

/// The environment of the game's ports. A floor of the game that asks something of the floors above it declares a
/// small interface for it, named after its role (dialogue, party, screens...), whose virtuals have neutral bodies: they
/// do nothing and answer nothing. The running application answers each port as it starts (Application::Create) and
/// takes the answers back as it is destroyed; a port that has no answer, in a program that runs a floor alone or
/// after the game has ended, gives its neutral object, never null.
///
/// An answer is a function that finds the answering object when the port is asked, so that answering a port makes
/// nothing: the object is made on its first use, as every service is; or it is an object lent for as long as its
/// owner keeps it (an adapter that is itself a service, a test's fake). The table is one of the running application's
/// services, so that it ends with it. Renderer thread only.
namespace ports {

/// Finds the object that answers a port; it must stay valid until the next call.
template <class Port>
using Finder = Port& (*)();

/// What the running application has answered, by port.
class Table {
public:
    using Erased = void* (*)();

    /// The object that answers `kind` now; null when none does.
    void* find(std::size_t kind) const {
        if (kind >= m_byKind.size()) return nullptr;
        const Entry& entry = m_byKind[kind];
        return entry.lent ? entry.lent : entry.finder ? entry.finder() : nullptr;
    }
    /// What answers `kind` from now on, in place of what answered it before.
    void set(std::size_t kind, Erased finder) { entry(kind) = {finder, nullptr}; }
    void lend(std::size_t kind, void* object) { entry(kind) = {nullptr, object}; }
    /// Whether `object` is what answers `kind`.
    bool lends(std::size_t kind, const void* object) const {
        return kind < m_byKind.size() && m_byKind[kind].lent == object;
    }
    void clear(std::size_t kind) {
        if (kind < m_byKind.size()) m_byKind[kind] = {};
    }
    void clear() { m_byKind.assign(m_byKind.size(), Entry{}); }

    /// Each port has a number of its own, given at its first use in the process.
    static std::size_t newKind();
    template <class Port>
    static std::size_t kindOf() {
        static const std::size_t kind = newKind();
        return kind;
    }

    /// The running application's; null when no application runs or none has answered a port.
    static Table* running() { return ApplicationServices::Find<Table>(); }
    /// The running application's, made on first use. Needs a running application.
    static Table& ofTheRunningApplication();

private:
    struct Entry {
        Erased finder = nullptr;
        void* lent = nullptr;
    };
    Entry& entry(std::size_t kind) {
        if (m_byKind.size() <= kind) m_byKind.resize(kind + 1);
        return m_byKind[kind];
    }

    std::vector<Entry> m_byKind;
};

/// The object that answers `Port`, or its neutral one.
template <class Port>
Port& get() {
    if (const Table* table = Table::running()) {
        if (void* answer = table->find(Table::kindOf<Port>())) return *static_cast<Port*>(answer);
    }
    static Port neutral;
    return neutral;
}

/// From now until `clear`, `Port` is answered by what `Find` returns.
template <class Port, Finder<Port> Find>
void answer() {
    Table::ofTheRunningApplication().set(Table::kindOf<Port>(), []() -> void* { return &Find(); });
}

/// From now until `clear`, or until another answer, `Port` is answered by `object`, which its owner keeps alive until
/// then.
template <class Port>
void lend(Port& object) {
    Table::ofTheRunningApplication().lend(Table::kindOf<Port>(), &object);
}

/// `Port` gives its neutral answer again.
template <class Port>
void clear() {
    if (Table* table = Table::running()) table->clear(Table::kindOf<Port>());
}

/// `Port` gives its neutral answer again if `object` is what answers it; an answer given since is left.
template <class Port>
void takeBack(const Port& object) {
    Table* table = Table::running();
    if (table && table->lends(Table::kindOf<Port>(), &object)) table->clear(Table::kindOf<Port>());
}

/// Every port gives its neutral answer again.
void clear();

}  // namespace ports
