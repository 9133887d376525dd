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
/// nothing: the object is made on its first use, as every service is. The table is one of the running application's
/// services, so that it ends with it. Renderer thread only.
namespace ports {

/// Finds the object that answers a port; it must stay valid until the next call.
template <class Port>
using Finder = Port& (*)();

/// What the running application has answered, by port.
class Table {
public:
    using Erased = void* (*)();

    Erased find(std::size_t kind) const { return kind < m_byKind.size() ? m_byKind[kind] : nullptr; }
    void set(std::size_t kind, Erased finder) {
        if (m_byKind.size() <= kind) m_byKind.resize(kind + 1, nullptr);
        m_byKind[kind] = finder;
    }
    void clear() { m_byKind.assign(m_byKind.size(), nullptr); }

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
    std::vector<Erased> m_byKind;
};

/// The object that answers `Port`, or its neutral one.
template <class Port>
Port& get() {
    if (const Table* table = Table::running()) {
        if (const Table::Erased finder = table->find(Table::kindOf<Port>())) return *static_cast<Port*>(finder());
    }
    static Port neutral;
    return neutral;
}

/// From now until `clear`, `Port` is answered by what `Find` returns.
template <class Port, Finder<Port> Find>
void answer() {
    Table::ofTheRunningApplication().set(Table::kindOf<Port>(), []() -> void* { return &Find(); });
}

/// Every port gives its neutral answer again.
void clear();

}  // namespace ports
