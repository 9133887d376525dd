/*
 * Decides which variables of a function live in registers and which flags the function carries.
 * Names first walks the syntax tree, then the constructor hands out registers to "this",
 * "arguments", the parameters and the declared variables. A declared name that a nested function
 * mentions is left out.
 */
#include "tools/actionscript/Scope.h"

#include "qbswf/script/action_code.h"

#include <set>

namespace actionscript {
namespace {

struct Names {
    std::vector<std::string> declared;
    std::set<std::string> used;
    std::set<std::string> usedByInnerFunctions;

    explicit Names(const Node& function) {
        for (const Node& parameter : function[0].children) declared.push_back(parameter.text);
        collect(function[1]);
    }

    void collect(const Node& node) {
        if (node.kind == Node::Kind::Function) return collectFreeNames(Names(node));
        if (node.kind == Node::Kind::Declare) declared.push_back(node.text);
        if (node.kind == Node::Kind::Name) used.insert(node.text);
        for (const Node& child : node.children) collect(child);
    }

    void collectFreeNames(Names inner) {
        // Names from deeper functions join the inner function's own, so a variable used two levels
        // down still reaches its owner. Erasing the declared names stops each one at the function
        // that owns it.
        inner.used.merge(inner.usedByInnerFunctions);
        for (const std::string& name : inner.declared) inner.used.erase(name);
        usedByInnerFunctions.merge(inner.used);
    }
};

}  // namespace

Scope::Scope(const Node& function) : m_flags(qbswf::SUPPRESS_THIS | qbswf::SUPPRESS_ARGUMENTS) {
    const Names names(function);
    if (names.used.contains("this")) {
        m_flags |= qbswf::PRELOAD_THIS;
        assignRegister("this");
    }
    if (names.used.contains("arguments")) {
        m_flags |= qbswf::PRELOAD_ARGUMENTS;
        assignRegister("arguments");
    }
    if (!names.used.contains("super")) m_flags |= qbswf::SUPPRESS_SUPER;

    for (const std::string& name : names.declared) {
        if (!names.usedByInnerFunctions.contains(name)) assignRegister(name);
    }
}

// Register 0 is the scratch register, so the first name gets 1 and the last possible one 254. A
// repeated name keeps its first register.
void Scope::assignRegister(const std::string& name) {
    // Once the registers run out, the remaining variables go by name.
    if (registerCount() < UINT8_MAX) m_registers.try_emplace(name, registerCount());
}

std::optional<uint8_t> Scope::registerOf(const std::string& name) const {
    const auto found = m_registers.find(name);
    if (found == m_registers.end()) return std::nullopt;
    return found->second;
}

}  // namespace actionscript
