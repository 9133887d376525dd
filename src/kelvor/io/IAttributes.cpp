/*
 * Builds the typed interface of the attribute container on the few operations that a concrete
 * container supplies: look up, append, remove and give its driver. Adding creates an attribute of
 * the wanted kind, appends it, and then sets the value through the appended object. Setting looks
 * the key up first and appends only for a name that is not there, so an existing attribute keeps
 * its kind and converts the value. Reading forwards to the attribute's own conversion, or gives a
 * fixed fallback when the key finds nothing.
 */
#include "kelvor/io/IAttributes.h"

#include "kelvor/io/attribute/LiteralIndex.h"
#include "kelvor/io/attribute/ReferenceAttributes.h"
#include "kelvor/io/attribute/ScalarAttributes.h"
#include "kelvor/io/attribute/ShapedAttributes.h"
#include "kelvor/io/attribute/TextAttributes.h"

#include <utility>

namespace kelvor::io {
namespace {

// These fallbacks have names because they are passed as macro arguments: braces do not protect
// commas from the preprocessor, so a list such as {0, 1, 0, 0} would be split into four arguments.
constexpr core::quaternion MissingQuaternion(0, 1, 0, 0);
constexpr core::aabbox3df MissingBox(0, 0, 0, 0, 0, 0);
// The distance is negative zero. It compares equal to 0 but keeps its sign bit, which can show
// when the plane is printed or its bytes are compared.
constexpr core::plane3df MissingPlane({0, 1, 0}, -0.0f);

// Makes an attribute that does not hold the caller's value yet. The kind alone decides the class,
// and with it how later texts and numbers are converted.
boost::intrusive_ptr<IAttribute> createAttribute(E_ATTRIBUTE_KIND kind, const char* name, bool flag,
                                                 const DriverRef& driver) {
    switch (kind) {
    case ATTRIBUTE_INT: return makeRef<CIntAttribute>(name, flag);
    case ATTRIBUTE_FLOAT: return makeRef<CFloatAttribute>(name, flag);
    case ATTRIBUTE_BOOL: return makeRef<CBoolAttribute>(name, flag);
    case ATTRIBUTE_ENUM: return makeRef<CEnumAttribute>(name, flag);
    case ATTRIBUTE_COLOR: return makeRef<CColorAttribute>(name, flag);
    case ATTRIBUTE_COLORF: return makeRef<CColorfAttribute>(name, flag);
    case ATTRIBUTE_VECTOR2D: return makeRef<CVector2DAttribute>(name, flag);
    case ATTRIBUTE_VECTOR3D: return makeRef<CVector3DAttribute>(name, flag);
    case ATTRIBUTE_VECTOR4D: return makeRef<CVector4DAttribute>(name, flag);
    case ATTRIBUTE_VECTOR2DI: return makeRef<CVector2DIAttribute>(name, flag);
    case ATTRIBUTE_VECTOR3DI: return makeRef<CVector3DIAttribute>(name, flag);
    case ATTRIBUTE_VECTOR4DI: return makeRef<CVector4DIAttribute>(name, flag);
    case ATTRIBUTE_POSITION2D: return makeRef<CPosition2DAttribute>(name, flag);
    case ATTRIBUTE_RECT: return makeRef<CRectAttribute>(name, flag);
    case ATTRIBUTE_MATRIX: return makeRef<CMatrixAttribute>(name, flag);
    case ATTRIBUTE_QUATERNION: return makeRef<CQuaternionAttribute>(name, flag);
    case ATTRIBUTE_BOX3D: return makeRef<CBBoxAttribute>(name, flag);
    case ATTRIBUTE_PLANE: return makeRef<CPlaneAttribute>(name, flag);
    case ATTRIBUTE_TRIANGLE: return makeRef<CTriangleAttribute>(name, flag);
    case ATTRIBUTE_LINE2D: return makeRef<CLine2dAttribute>(name, flag);
    case ATTRIBUTE_LINE3D: return makeRef<CLine3dAttribute>(name, flag);
    case ATTRIBUTE_STRINGW_ARRAY: return makeRef<CStringWArrayAttribute>(name, flag);
    case ATTRIBUTE_BINARY: return makeRef<CBinaryAttribute>(name, flag);
    case ATTRIBUTE_LIGHT: return makeRef<CLightAttribute>(name, flag);
    case ATTRIBUTE_USER_POINTER: return makeRef<CUserPointerAttribute>(name, flag);
    // The only kind that takes the driver, which it needs to turn a texture into text and back.
    case ATTRIBUTE_TEXTURE: return makeRef<CTextureAttribute>(name, flag, driver);
    // Takes `ATTRIBUTE_STRING` as well as every kind without a case above, so an unknown kind
    // still keeps its text. The list kinds would end here too, which is why `addStringAs` handles
    // them before it calls this.
    default: return makeRef<CStringAttribute>(name, flag, true);
    }
}

}  // namespace

// Does no lookup: adding a name twice leaves two entries, and a key with that name then finds the
// first. The result is the appended attribute, so callers can set the value in the same
// expression.
IAttribute& IAttributes::appendKind(E_ATTRIBUTE_KIND kind, const char* name, bool flag) {
    return append(createAttribute(kind, name, flag, getDriver()));
}

// `kind` matters only for a new attribute. Setting the float 2.5 on an existing integer attribute
// calls `setFloat` on that integer attribute and does not replace it. The result is null when the
// key has no name and its index finds nothing, since there is no name to append under; callers
// must test for that.
IAttribute* IAttributes::findOrAppend(AttributeKey key, E_ATTRIBUTE_KIND kind) {
    if (IAttribute* attribute = getAttribute(key)) return attribute;
    return key.name ? &appendKind(kind, key.name, false) : nullptr;
}

const char* IAttributes::getAttributeName(int32_t index) const {
    const IAttribute* attribute = getAttribute(index);
    return attribute ? attribute->getName().c_str() : nullptr;
}

E_ATTRIBUTE_KIND IAttributes::getAttributeType(AttributeKey key) const {
    const IAttribute* attribute = getAttribute(key);
    return attribute ? attribute->getType() : ATTRIBUTE_UNKNOWN;
}

// A missing attribute needs no test here, because it is looked up as `ATTRIBUTE_UNKNOWN`.
const wchar_t* IAttributes::getAttributeTypeString(AttributeKey key) const {
    return getAttributeKindName(getAttributeType(key));
}

// `push("room", 3)` enters "room3", and a null name leaves the number alone, "3". The joined text
// is a temporary that lives only until the inner `push` returns, so an implementation must copy
// the name if it keeps it.
void IAttributes::push(const char* name, int32_t number) {
    push(((name ? name : "") + core::int2stringc(number)).c_str());
}

void IAttributes::push(int32_t number) {
    push("group", number);
}

void IAttributes::addStringAs(E_ATTRIBUTE_KIND kind, const char* name, const wchar_t* text, bool flag) {
    // A list gets its length when it is constructed, so the text is read once to count its numbers
    // and then again by `setString` to store them. A text with three numbers makes a list of
    // three.
    if (kind == ATTRIBUTE_FLOAT_LIST || kind == ATTRIBUTE_INT_LIST) {
        const size_t count = readNumbers(core::stringw2stringc(text).c_str()).size();
        append(makeRef<CNumbersAttribute>(name, flag, count, kind == ATTRIBUTE_FLOAT_LIST)).setString(text);
    } else {
        appendKind(kind, name, flag).setString(text);
    }
}

// The four operations that most types share differ only in their names, which no template can produce.
#define KELVOR_TYPED_OPERATIONS(Name, kind, Parameter, getter, setter, missing)                           \
    void IAttributes::add##Name(const char* name, Parameter value, bool flag) {                           \
        appendKind(kind, name, flag).setter(value);                                                       \
    }                                                                                                     \
    void IAttributes::addStringAs##Name(const char* name, const wchar_t* text, bool flag) {               \
        addStringAs(kind, name, text, flag);                                                              \
    }                                                                                                     \
    void IAttributes::setAttribute(AttributeKey key, Parameter value) {                                   \
        if (IAttribute* attribute = findOrAppend(key, kind)) attribute->setter(value);                    \
    }                                                                                                     \
    auto IAttributes::get##Name(AttributeKey key) const->decltype(std::declval<IAttribute&>().getter()) { \
        if (const IAttribute* attribute = getAttribute(key)) return attribute->getter();                  \
        return missing;                                                                                   \
    }

// This line produces `addInt`, `addStringAsInt`, the `setAttribute` overload for `int32_t`, and
// `getInt`. The parameter type must differ on each line, as it alone tells the `setAttribute`
// overloads apart. The getter's return type is taken from `IAttribute`, so a change there must be
// repeated in this class's declaration. A fallback of {} value-initialises that return type.
KELVOR_TYPED_OPERATIONS(Int, ATTRIBUTE_INT, int32_t, getInt, setInt, 0)
KELVOR_TYPED_OPERATIONS(Float, ATTRIBUTE_FLOAT, float, getFloat, setFloat, 0)
KELVOR_TYPED_OPERATIONS(Bool, ATTRIBUTE_BOOL, bool, getBool, setBool, false)
KELVOR_TYPED_OPERATIONS(Color, ATTRIBUTE_COLOR, video::SColor, getColor, setColor, {})
KELVOR_TYPED_OPERATIONS(Colorf, ATTRIBUTE_COLORF, const video::SColorf&, getColorf, setColor, {})
KELVOR_TYPED_OPERATIONS(Vector2di, ATTRIBUTE_VECTOR2DI, const core::vector2di&, getVector2di, setVector2di, {})
KELVOR_TYPED_OPERATIONS(Vector3di, ATTRIBUTE_VECTOR3DI, const core::vector3di&, getVector3di, setVector3di, {})
KELVOR_TYPED_OPERATIONS(Vector4di, ATTRIBUTE_VECTOR4DI, const core::vector4di&, getVector4di, setVector4di, {})
KELVOR_TYPED_OPERATIONS(Vector2d, ATTRIBUTE_VECTOR2D, const core::vector2df&, getVector2d, setVector2d, {})
KELVOR_TYPED_OPERATIONS(Vector3d, ATTRIBUTE_VECTOR3D, const core::vector3df&, getVector3d, setVector3d, {})
KELVOR_TYPED_OPERATIONS(Vector4d, ATTRIBUTE_VECTOR4D, const core::vector4df&, getVector4d, setVector4d, {})
KELVOR_TYPED_OPERATIONS(Position2d, ATTRIBUTE_POSITION2D, const core::position2di&, getPosition, setPosition, {})
KELVOR_TYPED_OPERATIONS(Rect, ATTRIBUTE_RECT, const core::recti&, getRect, setRect, {})
KELVOR_TYPED_OPERATIONS(Matrix, ATTRIBUTE_MATRIX, const core::matrix4&, getMatrix, setMatrix, {})
KELVOR_TYPED_OPERATIONS(Quaternion, ATTRIBUTE_QUATERNION, const core::quaternion&, getQuaternion, setQuaternion,
                        MissingQuaternion)
KELVOR_TYPED_OPERATIONS(Box3d, ATTRIBUTE_BOX3D, const core::aabbox3df&, getBBox, setBBox, MissingBox)
KELVOR_TYPED_OPERATIONS(Plane3d, ATTRIBUTE_PLANE, const core::plane3df&, getPlane, setPlane, MissingPlane)
KELVOR_TYPED_OPERATIONS(Triangle3d, ATTRIBUTE_TRIANGLE, const core::triangle3df&, getTriangle, setTriangle, {})
KELVOR_TYPED_OPERATIONS(Line2d, ATTRIBUTE_LINE2D, const core::line2df&, getLine2d, setLine2d, {})
KELVOR_TYPED_OPERATIONS(Line3d, ATTRIBUTE_LINE3D, const core::line3df&, getLine3d, setLine3d, {})
KELVOR_TYPED_OPERATIONS(Texture, ATTRIBUTE_TEXTURE, const TextureRef&, getTexture, setTexture, nullptr)
KELVOR_TYPED_OPERATIONS(Light, ATTRIBUTE_LIGHT, const LightRef&, getLight, setLight, nullptr)
KELVOR_TYPED_OPERATIONS(UserPointer, ATTRIBUTE_USER_POINTER, void*, getUserPointer, setUserPointer, nullptr)

#undef KELVOR_TYPED_OPERATIONS

void IAttributes::addString(const char* name, const char* text, bool flag) {
    // Does not go through `appendKind`, which would construct the string attribute with a third
    // argument of true; the wide overload below takes that path.
    append(makeRef<CStringAttribute>(name, flag)).setString(text);
}

void IAttributes::addString(const char* name, const wchar_t* text, bool flag) {
    addStringAs(ATTRIBUTE_STRING, name, text, flag);
}

// Shared by the narrow and wide setters. It does not use `findOrAppend`, because a new attribute
// has to come from the `addString` overload that matches `Char`.
template <class Char>
void IAttributes::setText(AttributeKey key, const Char* text) {
    // Tested first, so that a null text for a named attribute removes it and does not reach
    // `setString`. Removal works by name, so a key that holds an index never removes anything.
    if (key.name && !text) {
        remove(key.name);
    } else if (IAttribute* attribute = getAttribute(key)) {
        attribute->setString(text);
    } else if (key.name) {
        addString(key.name, text);
    }
}

// The exact match on a character pointer matters: without this overload a string literal would
// convert to bool and select that setter.
void IAttributes::setAttribute(AttributeKey key, const char* text) {
    setText(key, text);
}

void IAttributes::setAttribute(AttributeKey key, const wchar_t* text) {
    setText(key, text);
}

// A missing attribute and one with an empty text look the same here; `existsAttribute` tells them
// apart.
std::string IAttributes::getString(AttributeKey key) const {
    const IAttribute* attribute = getAttribute(key);
    return attribute ? attribute->getString() : "";
}

std::wstring IAttributes::getStringW(AttributeKey key) const {
    const IAttribute* attribute = getAttribute(key);
    return attribute ? attribute->getStringW() : L"";
}

void IAttributes::getString(AttributeKey key, std::span<char> buffer) const {
    copyText(getString(key), buffer);
}

void IAttributes::getStringW(AttributeKey key, std::span<wchar_t> buffer) const {
    copyText(getStringW(key), buffer);
}

// Binary data is a pointer with a size, which does not fit the single value of the macro above, so
// its operations are written out.
void IAttributes::addBinary(const char* name, const void* data, int32_t size, bool flag) {
    appendKind(ATTRIBUTE_BINARY, name, flag).setBinary(data, size);
}

void IAttributes::addStringAsBinary(const char* name, const wchar_t* text, bool flag) {
    addStringAs(ATTRIBUTE_BINARY, name, text, flag);
}

void IAttributes::setAttribute(AttributeKey key, const void* data, int32_t size) {
    if (IAttribute* attribute = findOrAppend(key, ATTRIBUTE_BINARY)) attribute->setBinary(data, size);
}

// Leaves `out` untouched when the attribute is missing, so the caller has to give the buffer a
// known content beforehand.
void IAttributes::getBinaryData(AttributeKey key, void* out, int32_t size) const {
    if (const IAttribute* attribute = getAttribute(key)) attribute->getBinary(out, size);
}

void IAttributes::addArray(const char* name, const std::vector<std::wstring>& texts, bool flag) {
    appendKind(ATTRIBUTE_STRINGW_ARRAY, name, flag).setArray(texts);
}

void IAttributes::setAttribute(AttributeKey key, const std::vector<std::wstring>& texts) {
    if (IAttribute* attribute = findOrAppend(key, ATTRIBUTE_STRINGW_ARRAY)) attribute->setArray(texts);
}

std::vector<std::wstring> IAttributes::getArray(AttributeKey key) const {
    const IAttribute* attribute = getAttribute(key);
    return attribute ? attribute->getArray() : std::vector<std::wstring>();
}

void IAttributes::addEnum(const char* name, const char* value, EnumLiterals literals, bool flag) {
    appendKind(ATTRIBUTE_ENUM, name, flag).setEnum(value, literals);
}

void IAttributes::addEnum(const char* name, int32_t index, EnumLiterals literals, bool flag) {
    IAttribute& attribute = appendKind(ATTRIBUTE_ENUM, name, flag);
    // The literals go in first, with an empty value, because `setInt` needs them to turn the index
    // into a text. With the literals "low" and "high", index 1 gives "high", while index 5 gives
    // the empty text.
    attribute.setEnum("", literals);
    attribute.setInt(index);
}

void IAttributes::setAttribute(AttributeKey key, const char* value, EnumLiterals literals) {
    if (IAttribute* attribute = findOrAppend(key, ATTRIBUTE_ENUM)) attribute->setEnum(value, literals);
}

const char* IAttributes::getEnum(AttributeKey key) const {
    const IAttribute* attribute = getAttribute(key);
    return attribute ? attribute->getEnum() : nullptr;
}

// Searches the caller's list, not the one stored in the attribute. A value of "high" gives 1 for
// "low", "high" but 0 for "high", "low". The result -1 stands for a missing attribute, one that is
// no enumeration, and a text that is not in the list.
int32_t IAttributes::getEnum(AttributeKey key, EnumLiterals literals) const {
    const char* value = getEnum(key);
    return value ? literalIndex(value, literals, LiteralMatch::Exact) : -1;
}

void IAttributes::getAttributeEnumerationLiteralsOfEnumeration(AttributeKey key, std::vector<std::string>& out) const {
    // The kind must be checked before the cast, which verifies nothing itself. A missing attribute
    // reports `ATTRIBUTE_UNKNOWN`, so a null pointer does not get as far as the cast.
    if (getAttributeType(key) == ATTRIBUTE_ENUM) out = static_cast<CEnumAttribute*>(getAttribute(key))->getLiterals();
}

}  // namespace kelvor::io
