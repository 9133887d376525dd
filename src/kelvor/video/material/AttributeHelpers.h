#pragma once

#include "kelvor/io/IAttributes.h"

namespace kelvor::video::detail {

/// Stays inside a group of an attribute container for a scope.
class CAttributeGroup {
public:
    CAttributeGroup(io::IAttributes& attributes, const char* name) : m_attributes(attributes) {
        attributes.push(name ? name : "");
    }
    CAttributeGroup(const CAttributeGroup&) = delete;
    CAttributeGroup& operator=(const CAttributeGroup&) = delete;
    ~CAttributeGroup() { m_attributes.pop(); }

private:
    io::IAttributes& m_attributes;
};

template <class Enum>
void addEnum(io::IAttributes& out, const char* name, Enum value, bool flag = false) {
    out.addEnum(name, static_cast<std::int32_t>(value), getStringsInternal(static_cast<Enum*>(nullptr)), flag);
}

/// `fallback` when the attribute is missing or names no value.
template <class Enum>
Enum getEnum(const io::IAttributes& in, const char* name, Enum fallback) {
    const std::int32_t code = in.getEnum(name, getStringsInternal(static_cast<Enum*>(nullptr)));
    return code < 0 ? fallback : static_cast<Enum>(code);
}

}  // namespace kelvor::video::detail
