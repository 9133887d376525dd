#include "kelvor/io/CAttributes.h"

namespace kelvor::io {

CAttributes::CAttributes(video::IVideoDriver* driver) {
    if (driver && VideoHooks.retainDriver) m_driver = VideoHooks.retainDriver(driver);
}

uint32_t CAttributes::getAttributeCount() const {
    return static_cast<uint32_t>(m_current->attributes.size());
}

int32_t CAttributes::findAttribute(const char* name) const {
    for (uint32_t i = 0; name && i < getAttributeCount(); ++i) {
        if (m_current->attributes[i]->getName() == name) return static_cast<int32_t>(i);
    }
    return -1;
}

IAttribute* CAttributes::getAttribute(AttributeKey key) const {
    const int64_t index = key.name ? findAttribute(key.name) : key.index;
    return index >= 0 && index < getAttributeCount() ? m_current->attributes[index].get() : nullptr;
}

IAttribute& CAttributes::append(boost::intrusive_ptr<IAttribute> attribute) {
    return *m_current->attributes.emplace_back(std::move(attribute));
}

void CAttributes::remove(const char* name) {
    const int32_t index = findAttribute(name);
    if (index >= 0) m_current->attributes.erase(m_current->attributes.begin() + index);
}

void CAttributes::clear() {
    m_root = {};
    m_current = &m_root;
}

void CAttributes::push(const char* name) {
    if (!name) name = "";
    for (const auto& child : m_current->children) {
        if (child->name == name) {
            m_current = child.get();
            return;
        }
    }
    m_current = m_current->children.emplace_back(new SContext{name, {}, {}, m_current}).get();
}

void CAttributes::pop() {
    if (m_current->parent) m_current = m_current->parent;
}

uint32_t CAttributes::getGroupsCount() const {
    return static_cast<uint32_t>(m_current->children.size());
}

void CAttributes::setGroup(uint32_t index) {
    if (index < getGroupsCount()) m_current = m_current->children[index].get();
}

const char* CAttributes::getGroupName() const {
    return m_current->name.c_str();
}

}  // namespace kelvor::io
