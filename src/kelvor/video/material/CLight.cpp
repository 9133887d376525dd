/*
 * Implements lights and the source that places them. A source either follows a matrix owned
 * elsewhere or owns a pooled copy, and a null m_owned tells the first case from the second: attach
 * frees the copy, detach makes one, and set writes only to the copy. The light's other settings
 * are plain values, copied by clone and exchanged with attribute containers.
 */
#include "kelvor/video/material/CLight.h"

#include "kelvor/memory/Pools.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/material/AttributeHelpers.h"

#include <new>

namespace kelvor::video {

const char* const* getStringsInternal(E_LIGHT_TYPE*) {
    // The position is the code: "Spot" is entry 1, as E_LIGHT_TYPE::Spot is 1. A new type needs
    // its name at the matching place, before the null.
    static constexpr const char* Names[] = {"Point", "Spot", "Directional", "Ambient", nullptr};
    return Names;
}

STransformationSource::~STransformationSource() {
    // Gives an owned matrix back to the pool.
    attach(nullptr);
}

void STransformationSource::attach(const core::matrix4* matrix) {
    memory::Matrix4Pool.destroy(m_owned);
    m_owned = nullptr;
    m_matrix = matrix ? matrix : &core::IdentityMatrix;
}

void STransformationSource::detach() {
    // The copy is made from the followed matrix before m_matrix is redirected to it. A second call
    // changes nothing, as the source is then no longer attached.
    if (isAttached()) m_matrix = m_owned = memory::Matrix4Pool.construct(*m_matrix);
}

bool STransformationSource::set(const core::matrix4& matrix) {
    if (isAttached()) return false;
    *m_owned = matrix;
    return true;
}

// The pointer handed out leads into this light, so it is valid only as long as the light lives.
CLight::CLight(STransformationSource** source) {
    if (source) {
        *source = &m_transformation;
    } else {
        m_transformation.detach();
    }
}

CLight::CLight(const CLight& other, STransformationSource** source) : CLight(source) {
    m_settings = other.m_settings;
}

boost::intrusive_ptr<CLight> CLight::allocate(STransformationSource** source) {
    // The storage comes from operator new[], so whatever frees the light has to run the destructor
    // and then operator delete[].
    return new (::operator new[](sizeof(CLight))) CLight(source);
}

boost::intrusive_ptr<CLight> CLight::clone(STransformationSource** source) const {
    return new (::operator new[](sizeof(CLight))) CLight(*this, source);
}

bool CLight::setAbsoluteTransformation(const core::matrix4& matrix) {
    if (m_transformation.set(matrix)) return true;
    os::Printer::log("Can not set absolute transform on light attached to a transformation source", ELL_ERROR);
    return false;
}

void CLight::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    detail::addEnum(*out, "Type", m_settings.Type);
    out->addColorf("AmbientColor", m_settings.AmbientColor);
    out->addColorf("DiffuseColor", m_settings.DiffuseColor);
    out->addColorf("SpecularColor", m_settings.SpecularColor);
    out->addVector3d("Attenuation", m_settings.Attenuation);
    out->addFloat("Radius", m_settings.Radius);
    out->addFloat("InnerConeAngle", m_settings.InnerConeAngle);
    out->addFloat("OuterConeAngle", m_settings.OuterConeAngle);
    out->addFloat("Falloff", m_settings.Falloff);
    out->addBool("CastShadows", m_settings.CastShadows);
}

void CLight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    // Only the type falls back to its present value; the other fields take whatever the container
    // returns for their names.
    m_settings.Type = detail::getEnum(*in, "Type", m_settings.Type);
    m_settings.AmbientColor = in->getColorf("AmbientColor");
    m_settings.DiffuseColor = in->getColorf("DiffuseColor");
    m_settings.SpecularColor = in->getColorf("SpecularColor");
    m_settings.Attenuation = in->getVector3d("Attenuation");
    m_settings.Radius = in->getFloat("Radius");
    m_settings.InnerConeAngle = in->getFloat("InnerConeAngle");
    m_settings.OuterConeAngle = in->getFloat("OuterConeAngle");
    m_settings.Falloff = in->getFloat("Falloff");
    m_settings.CastShadows = in->getBool("CastShadows");
}

}  // namespace kelvor::video
