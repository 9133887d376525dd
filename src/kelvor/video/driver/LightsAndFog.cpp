/*
 * Keeps the dynamic lights, the scene's ambient light and the fog as global shader parameters,
 * which are found by name once and by id arithmetic from then on. Registration stores the first
 * light's id and each fog slot's colour id; the neighbouring ids are reached by counting on from
 * these. The ids come either from registering the parameters here or from looking up ones that
 * exist already, and no light can be added before that. m_dynamicLightCount tells how many light
 * slots are in use, filled from the lowest up.
 */
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CLight.h"

namespace kelvor::video {
namespace {

using Type = E_SHADER_PARAMETER_TYPE;

/// Colour, density and range have consecutive ids.
constexpr unsigned ParametersPerFogSlot = 3;

/// Loud, so that fog which nobody has set up is noticed.
constexpr SColor UnsetFogColor{255, 0, 128, 255};

std::string numbered(const char* prefix, unsigned number) {
    return prefix + std::to_string(number);
}

/// Adds the parameter unless an earlier registration left it behind, and holds it against removal.
template <typename Value>
std::uint16_t acquire(CGlobalMaterialParameterManager& globals, const std::string& name, Type type, const Value& value,
                      std::uint8_t subId = NoSubID) {
    std::uint16_t id = globals.getId(name.c_str());
    // Type and subId matter only for a new parameter; one found by name is taken as it is.
    if (id == InvalidParameterID) id = globals.addParameter(name.c_str(), type, detail::valueTypeOf<Value>(), 1, subId);
    globals.grabInternal(id);
    // Written for a found parameter too, so that a value left from an earlier registration does
    // not survive.
    globals.setParameter(id, 0, value);
    return id;
}

}  // namespace

// The order of the calls matters, because ids must run on without gaps through the lights and
// within each fog slot. If a slot's colour has id 12, its density must be 13 and its start and end
// 14, since only 12 is stored.
void IVideoDriver::registerGlobalParameters() {
    CGlobalMaterialParameterManager& globals = *m_globalParameters;
    for (unsigned light = 0; light < m_maxDynamicLights; ++light) {
        const std::uint16_t id = acquire(globals, numbered(DynamicLightParameterNamePrefix, light), Type::Light,
                                         m_defaultLight, static_cast<std::uint8_t>(light));
        if (light == 0) m_firstLightId = id;
    }
    m_ambientLightId = acquire(globals, SceneAmbientLightParameterName, Type::SceneAmbientLight, SColorf(0, 0, 0, 0));
    for (unsigned slot = 0; slot < FogSlotCount; ++slot) {
        m_fogColorIds[slot] =
            acquire(globals, numbered(FogColorParameterNamePrefix, slot), Type::FogColor, UnsetFogColor);
        acquire(globals, numbered(FogDensityParameterNamePrefix, slot), Type::FogDensity, 1.0f);
        acquire(globals, numbered(FogStartEndParameterNamePrefix, slot), Type::FogStartEnd, core::vector2df(0, 1));
    }
}

void IVideoDriver::releaseGlobalParameters() {
    const auto release = [this](std::uint16_t& firstId, unsigned count) {
        // NoParameter ends the loop at once, so a range that is unregistered or already released
        // drops nothing.
        for (unsigned i = 0; firstId != NoParameter && i < count; ++i)
            m_globalParameters->dropInternal(static_cast<std::uint16_t>(firstId + i));
        firstId = NoParameter;
    };
    release(m_firstLightId, m_maxDynamicLights);
    release(m_ambientLightId, 1);
    for (std::uint16_t& id : m_fogColorIds) release(id, ParametersPerFogSlot);
    m_dynamicLightCount = 0;
    // Comes after the drops, since a parameter that is still held would withstand removal.
    m_globalParameters->clearParameters();
}

void IVideoDriver::findSharedParameters() {
    m_firstLightId = m_globalParameters->getId(numbered(DynamicLightParameterNamePrefix, 0).c_str());
    if (m_firstLightId == NoParameter) return;
    for (unsigned slot = 0; slot < FogSlotCount; ++slot)
        m_fogColorIds[slot] = m_globalParameters->getId(numbered(FogColorParameterNamePrefix, slot).c_str());
    m_ambientLightId = m_globalParameters->getId(SceneAmbientLightParameterName);
}

std::uint16_t IVideoDriver::getFogParameterId(unsigned slot, unsigned distance) const {
    // Only the slot is checked. A distance of 0 gives the colour, 1 the density and 2 the start
    // and end.
    if (slot >= FogSlotCount || m_fogColorIds[slot] == NoParameter) return NoParameter;
    return static_cast<std::uint16_t>(m_fogColorIds[slot] + distance);
}

void IVideoDriver::addDynamicLight(const boost::intrusive_ptr<CLight>& light) {
    if (m_firstLightId == NoParameter || m_dynamicLightCount >= m_maxDynamicLights) return;
    // With a first id of 5 and two lights in use, the light goes to id 7 and the count becomes 3.
    m_globalParameters->setParameter(static_cast<std::uint16_t>(m_firstLightId + m_dynamicLightCount++), 0, light);
}

void IVideoDriver::deleteAllDynamicLights() {
    while (m_dynamicLightCount != 0) {
        const auto id = static_cast<std::uint16_t>(m_firstLightId + --m_dynamicLightCount);
        // The slot gets the default light back, so the shader no longer sees the deleted one.
        m_globalParameters->setParameter(id, 0, m_defaultLight);
    }
}

boost::intrusive_ptr<CLight> IVideoDriver::getDynamicLight(std::uint16_t index) const {
    boost::intrusive_ptr<CLight> light;
    // Unused slots hold the default light, yet callers get null for them.
    if (index < m_dynamicLightCount)
        m_globalParameters->getParameter(static_cast<std::uint16_t>(m_firstLightId + index), 0, light);
    return light;
}

void IVideoDriver::resetDefaultDynamicLight() {
    constexpr SColorf Nothing(0, 0, 0, 0);
    CLight& light = *m_defaultLight;
    light.setType(E_LIGHT_TYPE::Ambient);
    light.setAmbientColor(Nothing);
    light.setDiffuseColor(Nothing);
    light.setSpecularColor(Nothing);
    light.setAttenuation({1, 0, 0});
    light.setRadius(0);
    light.setInnerConeAngle(0);
    light.setOuterConeAngle(0);
    light.setFalloff(0);
    light.setCastShadows(false);
}

}  // namespace kelvor::video
