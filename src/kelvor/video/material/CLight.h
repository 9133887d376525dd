#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/material/ISharedMemoryBlockHeader.h"

#include <limits>

namespace kelvor::io {
class IAttributes;
struct SAttributeReadWriteOptions;
}  // namespace kelvor::io

namespace kelvor::video {

enum class E_LIGHT_TYPE : std::uint16_t { Point, Spot, Directional, Ambient };

/// Names in code order, ended by a null entry. The argument only selects the overload.
const char* const* getStringsInternal(E_LIGHT_TYPE*);

/// Where a light gets its place in the world: someone else's matrix while attached, otherwise its own.
struct STransformationSource {
    STransformationSource() = default;
    STransformationSource(const STransformationSource&) = delete;
    STransformationSource& operator=(const STransformationSource&) = delete;
    ~STransformationSource();

    /// Follows `matrix`, which must stay alive until `detach`. Null reads as the identity.
    void attach(const core::matrix4* matrix);
    /// Keeps a copy of the matrix followed so far.
    void detach();
    bool isAttached() const { return m_owned == nullptr; }

    const core::matrix4& get() const { return *m_matrix; }
    /// False while attached.
    bool set(const core::matrix4& matrix);

private:
    const core::matrix4* m_matrix = &core::IdentityMatrix;
    core::matrix4* m_owned = nullptr;  ///< From the matrix pool.
};

/// A light as shaders see it. Its position is the translation of its transformation, its direction the third axis.
class CLight final : public ISharedMemoryBlockHeader<CLight> {
public:
    /// With `source` the light starts attached and the caller receives the source, to point it at its own matrix.
    /// Without, the light owns an identity matrix. A clone never takes over the transformation.
    static boost::intrusive_ptr<CLight> allocate(STransformationSource** source = nullptr);
    boost::intrusive_ptr<CLight> clone(STransformationSource** source = nullptr) const;

    E_LIGHT_TYPE getType() const { return m_settings.Type; }
    void setType(E_LIGHT_TYPE type) { m_settings.Type = type; }
    const SColorf& getAmbientColor() const { return m_settings.AmbientColor; }
    void setAmbientColor(const SColorf& color) { m_settings.AmbientColor = color; }
    const SColorf& getDiffuseColor() const { return m_settings.DiffuseColor; }
    void setDiffuseColor(const SColorf& color) { m_settings.DiffuseColor = color; }
    const SColorf& getSpecularColor() const { return m_settings.SpecularColor; }
    void setSpecularColor(const SColorf& color) { m_settings.SpecularColor = color; }
    /// The constant, linear and quadratic terms.
    const core::vector3d<float>& getAttenuation() const { return m_settings.Attenuation; }
    void setAttenuation(const core::vector3d<float>& attenuation) { m_settings.Attenuation = attenuation; }
    float getRadius() const { return m_settings.Radius; }
    void setRadius(float radius) { m_settings.Radius = radius; }
    float getInnerConeAngle() const { return m_settings.InnerConeAngle; }
    void setInnerConeAngle(float degrees) { m_settings.InnerConeAngle = degrees; }
    float getOuterConeAngle() const { return m_settings.OuterConeAngle; }
    void setOuterConeAngle(float degrees) { m_settings.OuterConeAngle = degrees; }
    float getFalloff() const { return m_settings.Falloff; }
    void setFalloff(float falloff) { m_settings.Falloff = falloff; }
    bool getCastShadows() const { return m_settings.CastShadows; }
    void setCastShadows(bool castShadows) { m_settings.CastShadows = castShadows; }

    const core::matrix4& getAbsoluteTransformation() const { return m_transformation.get(); }
    /// Fails, with a log line, while the light is attached.
    bool setAbsoluteTransformation(const core::matrix4& matrix);

    /// Everything but the transformation.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

private:
    friend class ISharedMemoryBlockHeader<CLight>;

    struct SSettings {
        SColorf AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
        SColorf DiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
        SColorf SpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
        core::vector3d<float> Attenuation{1.0f, 0.0f, 0.0f};
        float Radius = std::numeric_limits<float>::max();
        float InnerConeAngle = 0.0f;
        float OuterConeAngle = 45.0f;
        float Falloff = 2.0f;
        E_LIGHT_TYPE Type = E_LIGHT_TYPE::Point;
        bool CastShadows = true;
    };

    explicit CLight(STransformationSource** source);
    CLight(const CLight& other, STransformationSource** source);
    ~CLight() = default;

    SSettings m_settings;
    STransformationSource m_transformation;
};

}  // namespace kelvor::video
