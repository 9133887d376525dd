#pragma once

#include "kelvor/io/IAttributes.h"

#include <memory>

namespace kelvor::io {

/// The attribute container. It may be held by value, as long as nobody drops its first reference.
class CAttributes final : public IAttributes {
public:
    /// The driver is kept, for turning textures into text and back.
    explicit CAttributes(video::IVideoDriver* driver = nullptr);
    CAttributes(const CAttributes&) = delete;
    CAttributes& operator=(const CAttributes&) = delete;

    uint32_t getAttributeCount() const override;
    int32_t findAttribute(const char* name) const override;
    IAttribute* getAttribute(AttributeKey key) const override;
    void clear() override;

    using IAttributes::push;
    void push(const char* name) override;
    void pop() override;
    uint32_t getGroupsCount() const override;
    void setGroup(uint32_t index) override;
    const char* getGroupName() const override;

private:
    /// A group.
    struct SContext {
        std::string name;
        std::vector<boost::intrusive_ptr<IAttribute>> attributes;
        std::vector<std::unique_ptr<SContext>> children;
        SContext* parent = nullptr;
    };

    IAttribute& append(boost::intrusive_ptr<IAttribute> attribute) override;
    void remove(const char* name) override;
    const DriverRef& getDriver() const override { return m_driver; }

    DriverRef m_driver;  ///< First, so that it outlives the textures.
    SContext m_root;
    SContext* m_current = &m_root;
};

}  // namespace kelvor::io
