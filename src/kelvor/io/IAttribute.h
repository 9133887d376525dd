#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/line2d.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/core/math/plane3d.h"
#include "kelvor/core/math/position2d.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/core/math/triangle3d.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/core/math/vector4d.h"
#include "kelvor/io/VideoHooks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::io {

enum E_ATTRIBUTE_KIND : int32_t {
    ATTRIBUTE_INT,
    ATTRIBUTE_FLOAT,
    ATTRIBUTE_STRING,
    ATTRIBUTE_BOOL,
    ATTRIBUTE_ENUM,
    ATTRIBUTE_COLOR,
    ATTRIBUTE_COLORF,
    ATTRIBUTE_VECTOR2D,
    ATTRIBUTE_VECTOR3D,
    ATTRIBUTE_VECTOR4D,
    ATTRIBUTE_VECTOR2DI,
    ATTRIBUTE_VECTOR3DI,
    ATTRIBUTE_VECTOR4DI,
    ATTRIBUTE_POSITION2D,
    ATTRIBUTE_RECT,
    ATTRIBUTE_MATRIX,
    ATTRIBUTE_QUATERNION,
    ATTRIBUTE_BOX3D,
    ATTRIBUTE_PLANE,
    ATTRIBUTE_TRIANGLE,
    ATTRIBUTE_LINE2D,
    ATTRIBUTE_LINE3D,
    ATTRIBUTE_STRINGW_ARRAY,
    ATTRIBUTE_FLOAT_LIST,
    ATTRIBUTE_INT_LIST,
    ATTRIBUTE_BINARY,
    ATTRIBUTE_TEXTURE,
    ATTRIBUTE_LIGHT,
    ATTRIBUTE_USER_POINTER,
    ATTRIBUTE_KIND_COUNT,
    ATTRIBUTE_UNKNOWN,  ///< What a container reports for a missing attribute.
};

/// The kind's name, which is also its tag in XML; "unknown" for any other value.
const wchar_t* getAttributeKindName(E_ATTRIBUTE_KIND kind);

/// A null-terminated array of the texts that an enumeration can take.
using EnumLiterals = const char* const*;

/// One named value. Every kind answers every getter and setter, converting where that has a meaning; where it has
/// none, a getter gives the default written here and a setter does nothing.
class IAttribute : public IReferenceCounted {
public:
    const std::string& getName() const { return m_name; }
    /// Stored for whoever added the attribute; the engine gives it no meaning.
    bool getFlag() const { return m_flag; }

    virtual E_ATTRIBUTE_KIND getType() const = 0;
    const wchar_t* getTypeString() const { return getAttributeKindName(getType()); }

    virtual int32_t getInt() const { return 0; }
    virtual float getFloat() const { return 0; }
    virtual bool getBool() const { return false; }
    virtual video::SColorf getColorf() const { return {1, 1, 1, 1}; }
    virtual video::SColor getColor() const { return {255, 255, 255, 255}; }
    /// By default the wide text, narrowed.
    virtual std::string getString() const;
    virtual std::wstring getStringW() const { return {}; }
    virtual std::vector<std::wstring> getArray() const { return {}; }
    virtual void getBinary(void* /*out*/, int32_t /*size*/) const {}
    virtual core::vector2df getVector2d() const { return {0, 0}; }
    virtual core::vector3df getVector3d() const { return {0, 0, 0}; }
    virtual core::vector4df getVector4d() const { return {0, 0, 0, 0}; }
    virtual core::vector2di getVector2di() const { return {0, 0}; }
    virtual core::vector3di getVector3di() const { return {0, 0, 0}; }
    virtual core::vector4di getVector4di() const { return {0, 0, 0, 0}; }
    virtual core::position2di getPosition() const { return {0, 0}; }
    virtual core::dimension2di getDimension2d() const { return {0, 0}; }
    virtual core::recti getRect() const { return {0, 0, 0, 0}; }
    virtual core::quaternion getQuaternion() const { return {0, 0, 0, 1}; }
    virtual core::matrix4 getMatrix() const { return core::IdentityMatrix; }
    virtual core::triangle3df getTriangle() const { return {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}; }
    virtual core::line2df getLine2d() const { return {{0, 0}, {1, 1}}; }
    virtual core::line2di getLine2di() const { return {{0, 0}, {1, 1}}; }
    virtual core::line3df getLine3d() const { return {{0, 0, 0}, {1, 1, 1}}; }
    virtual core::line3d<int32_t> getLine3di() const { return {{0, 0, 0}, {1, 1, 1}}; }
    virtual core::aabbox3df getBBox() const { return {{-1, -1, -1}, {1, 1, 1}}; }
    virtual core::plane3df getPlane() const { return {{0, 1, 0}, -0.0f}; }
    /// The attribute keeps its reference to the texture or the light.
    virtual video::ITexture* getTexture() const { return nullptr; }
    virtual video::CLight* getLight() const { return nullptr; }
    virtual const char* getEnum() const { return nullptr; }
    virtual void* getUserPointer() const { return nullptr; }

    virtual void setInt(int32_t) {}
    virtual void setFloat(float) {}
    virtual void setBool(bool) {}
    virtual void setColor(const video::SColorf&) {}
    virtual void setColor(video::SColor) {}
    /// A null text counts as empty. By default the wide form narrows its text and calls the other.
    virtual void setString(const char*) {}
    virtual void setString(const wchar_t* text);
    virtual void setArray(const std::vector<std::wstring>&) {}
    virtual void setBinary(const void* /*data*/, int32_t /*size*/) {}
    virtual void setVector2d(const core::vector2df&) {}
    virtual void setVector3d(const core::vector3df&) {}
    virtual void setVector4d(const core::vector4df&) {}
    virtual void setVector2di(const core::vector2di&) {}
    virtual void setVector3di(const core::vector3di&) {}
    virtual void setVector4di(const core::vector4di&) {}
    virtual void setPosition(const core::position2di&) {}
    virtual void setDimension2d(const core::dimension2di&) {}
    virtual void setRect(const core::recti&) {}
    virtual void setQuaternion(const core::quaternion&) {}
    virtual void setMatrix(const core::matrix4&) {}
    virtual void setTriangle(const core::triangle3df&) {}
    virtual void setLine2d(const core::line2df&) {}
    virtual void setLine2d(const core::line2di&) {}
    virtual void setLine3d(const core::line3df&) {}
    virtual void setLine3d(const core::line3d<int32_t>&) {}
    virtual void setBBox(const core::aabbox3df&) {}
    virtual void setPlane(const core::plane3df&) {}
    virtual void setTexture(const TextureRef&) {}
    virtual void setLight(const LightRef&) {}
    virtual void setEnum(const char* /*value*/, EnumLiterals) {}
    virtual void setUserPointer(void*) {}

protected:
    IAttribute(const char* name, bool flag) : m_name(name ? name : ""), m_flag(flag) {}

private:
    std::string m_name;
    bool m_flag;
};

}  // namespace kelvor::io
