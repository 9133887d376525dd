#pragma once

#include "kelvor/io/IAttribute.h"

#include <concepts>
#include <optional>
#include <span>

namespace kelvor::io {

/// Picks an attribute of the current group: by its index, or the first one of a name. Only ever a parameter.
struct AttributeKey {
    AttributeKey(const char* text) : name(text) {}
    AttributeKey(const std::string& text) : name(text.c_str()) {}
    AttributeKey(std::integral auto position) : index(static_cast<int64_t>(position)) {}

    const char* name = nullptr;
    int64_t index = -1;
};

/// An ordered bag of named, typed values in a tree of groups; every operation works on the current group. Any value
/// can be read or set as any type, as far as `IAttribute` converts it.
class IAttributes : public IReferenceCounted {
public:
    virtual uint32_t getAttributeCount() const = 0;
    /// The index of the first attribute of that name, or -1.
    virtual int32_t findAttribute(const char* name) const = 0;
    /// Null when missing. The container keeps the attribute.
    virtual IAttribute* getAttribute(AttributeKey key) const = 0;
    bool existsAttribute(const char* name) const { return findAttribute(name) >= 0; }
    /// Null when missing.
    const char* getAttributeName(int32_t index) const;
    E_ATTRIBUTE_KIND getAttributeType(AttributeKey key) const;
    const wchar_t* getAttributeTypeString(AttributeKey key) const;
    /// Empties the whole tree and returns to its root.
    virtual void clear() = 0;

    /// Enters the child group of that name, creating it when there is none. A number is appended to the name,
    /// which defaults to "group".
    virtual void push(const char* name) = 0;
    void push(const char* name, int32_t number);
    void push(int32_t number);
    /// Returns to the parent group; does nothing at the root.
    virtual void pop() = 0;
    virtual uint32_t getGroupsCount() const = 0;
    /// Enters a child group; does nothing when there is no such child.
    virtual void setGroup(uint32_t index) = 0;
    virtual const char* getGroupName() const = 0;

    // Adding always appends, even when the name is taken.
    void addInt(const char* name, int32_t value, bool flag = false);
    void addFloat(const char* name, float value, bool flag = false);
    void addBool(const char* name, bool value, bool flag = false);
    void addColor(const char* name, video::SColor value, bool flag = false);
    void addColorf(const char* name, const video::SColorf& value, bool flag = false);
    void addVector2di(const char* name, const core::vector2di& value, bool flag = false);
    void addVector3di(const char* name, const core::vector3di& value, bool flag = false);
    void addVector4di(const char* name, const core::vector4di& value, bool flag = false);
    void addVector2d(const char* name, const core::vector2df& value, bool flag = false);
    void addVector3d(const char* name, const core::vector3df& value, bool flag = false);
    void addVector4d(const char* name, const core::vector4df& value, bool flag = false);
    void addPosition2d(const char* name, const core::position2di& value, bool flag = false);
    void addRect(const char* name, const core::recti& value, bool flag = false);
    void addMatrix(const char* name, const core::matrix4& value, bool flag = false);
    void addQuaternion(const char* name, const core::quaternion& value, bool flag = false);
    void addBox3d(const char* name, const core::aabbox3df& value, bool flag = false);
    void addPlane3d(const char* name, const core::plane3df& value, bool flag = false);
    void addTriangle3d(const char* name, const core::triangle3df& value, bool flag = false);
    void addLine2d(const char* name, const core::line2df& value, bool flag = false);
    void addLine3d(const char* name, const core::line3df& value, bool flag = false);
    void addTexture(const char* name, const TextureRef& value, bool flag = false);
    void addLight(const char* name, const LightRef& value, bool flag = false);
    void addUserPointer(const char* name, void* value, bool flag = false);
    void addString(const char* name, const char* text, bool flag = false);
    void addString(const char* name, const wchar_t* text, bool flag = false);
    void addBinary(const char* name, const void* data, int32_t size, bool flag = false);
    void addArray(const char* name, const std::vector<std::wstring>& texts, bool flag = false);
    void addEnum(const char* name, const char* value, EnumLiterals literals, bool flag = false);
    /// An index outside the list gives the empty text.
    void addEnum(const char* name, int32_t index, EnumLiterals literals, bool flag = false);

    // Adding from the text form that `getStringW` gives. A list is as long as its text; an unknown kind is a string.
    void addStringAs(E_ATTRIBUTE_KIND kind, const char* name, const wchar_t* text, bool flag = false);
    void addStringAsInt(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsFloat(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsBool(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsColor(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsColorf(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsVector2di(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsVector3di(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsVector4di(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsVector2d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsVector3d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsVector4d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsPosition2d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsRect(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsMatrix(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsQuaternion(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsBox3d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsPlane3d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsTriangle3d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsLine2d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsLine3d(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsTexture(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsLight(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsUserPointer(const char* name, const wchar_t* text, bool flag = false);
    void addStringAsBinary(const char* name, const wchar_t* text, bool flag = false);

    // Setting converts to the attribute's own kind. A missing name is added; a missing index is ignored.
    void setAttribute(AttributeKey key, int32_t value);
    void setAttribute(AttributeKey key, float value);
    void setAttribute(AttributeKey key, bool value);
    void setAttribute(AttributeKey key, video::SColor value);
    void setAttribute(AttributeKey key, const video::SColorf& value);
    void setAttribute(AttributeKey key, const core::vector2di& value);
    void setAttribute(AttributeKey key, const core::vector3di& value);
    void setAttribute(AttributeKey key, const core::vector4di& value);
    void setAttribute(AttributeKey key, const core::vector2df& value);
    void setAttribute(AttributeKey key, const core::vector3df& value);
    void setAttribute(AttributeKey key, const core::vector4df& value);
    void setAttribute(AttributeKey key, const core::position2di& value);
    void setAttribute(AttributeKey key, const core::recti& value);
    void setAttribute(AttributeKey key, const core::matrix4& value);
    void setAttribute(AttributeKey key, const core::quaternion& value);
    void setAttribute(AttributeKey key, const core::aabbox3df& value);
    void setAttribute(AttributeKey key, const core::plane3df& value);
    void setAttribute(AttributeKey key, const core::triangle3df& value);
    void setAttribute(AttributeKey key, const core::line2df& value);
    void setAttribute(AttributeKey key, const core::line3df& value);
    void setAttribute(AttributeKey key, const TextureRef& value);
    void setAttribute(AttributeKey key, const LightRef& value);
    void setAttribute(AttributeKey key, void* value);
    /// A null text removes the attribute of that name.
    void setAttribute(AttributeKey key, const char* text);
    void setAttribute(AttributeKey key, const wchar_t* text);
    void setAttribute(AttributeKey key, const void* data, int32_t size);
    void setAttribute(AttributeKey key, const std::vector<std::wstring>& texts);
    void setAttribute(AttributeKey key, const char* value, EnumLiterals literals);

    // A missing attribute reads as zero, empty or null, except: opaque black for `getColorf`, the identity matrix, the
    // plane y = 0 and the quaternion (0, 1, 0, 0). Textures and lights stay referenced by the container.
    int32_t getInt(AttributeKey key) const;
    float getFloat(AttributeKey key) const;
    bool getBool(AttributeKey key) const;
    video::SColor getColor(AttributeKey key) const;
    video::SColorf getColorf(AttributeKey key) const;
    core::vector2di getVector2di(AttributeKey key) const;
    core::vector3di getVector3di(AttributeKey key) const;
    core::vector4di getVector4di(AttributeKey key) const;
    core::vector2df getVector2d(AttributeKey key) const;
    core::vector3df getVector3d(AttributeKey key) const;
    core::vector4df getVector4d(AttributeKey key) const;
    core::position2di getPosition2d(AttributeKey key) const;
    core::recti getRect(AttributeKey key) const;
    core::matrix4 getMatrix(AttributeKey key) const;
    core::quaternion getQuaternion(AttributeKey key) const;
    core::aabbox3df getBox3d(AttributeKey key) const;
    core::plane3df getPlane3d(AttributeKey key) const;
    core::triangle3df getTriangle3d(AttributeKey key) const;
    core::line2df getLine2d(AttributeKey key) const;
    core::line3df getLine3d(AttributeKey key) const;
    video::ITexture* getTexture(AttributeKey key) const;
    video::CLight* getLight(AttributeKey key) const;
    void* getUserPointer(AttributeKey key) const;
    std::string getString(AttributeKey key) const;
    std::wstring getStringW(AttributeKey key) const;
    /// Both cut the text to fit the buffer, terminator included.
    void getString(AttributeKey key, std::span<char> buffer) const;
    void getStringW(AttributeKey key, std::span<wchar_t> buffer) const;
    void getBinaryData(AttributeKey key, void* out, int32_t size) const;
    std::vector<std::wstring> getArray(AttributeKey key) const;
    /// The value's text; null unless the attribute is an enumeration.
    const char* getEnum(AttributeKey key) const;
    /// The position of that text in `literals`, matched exactly, or -1.
    int32_t getEnum(AttributeKey key, EnumLiterals literals) const;
    /// Leaves `out` alone unless the attribute is an enumeration.
    void getAttributeEnumerationLiteralsOfEnumeration(AttributeKey key, std::vector<std::string>& out) const;

protected:
    virtual IAttribute& append(boost::intrusive_ptr<IAttribute> attribute) = 0;
    virtual void remove(const char* name) = 0;
    virtual const DriverRef& getDriver() const = 0;

private:
    IAttribute& appendKind(E_ATTRIBUTE_KIND kind, const char* name, bool flag);
    IAttribute* findOrAppend(AttributeKey key, E_ATTRIBUTE_KIND kind);
    template <class Char>
    void setText(AttributeKey key, const Char* text);
};

}  // namespace kelvor::io
