// What is drawn in place of a broken effect.

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"

namespace kelvor::video {
namespace {

// Needs nothing but the vertex position and the combined matrix, so it can stand in whatever the
// broken effect expected.
constexpr const char* PinkVertexSource =
    "attribute highp   vec4 Vertex;\n"
    "uniform   mediump mat4 WorldViewProjectionMatrix;\n"
    "void main(void)\n"
    "{\n"
    "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
    "}\n";

constexpr const char* PinkFragmentSource =
    "void main(void)\n"
    "{\n"
    "    gl_FragColor = vec4(0.8, 0.3, 0.5, 1.0);\n"
    "}\n";

}  // namespace

// Gives null on a driver that is neither the null driver nor programmable, as the sources above
// need a programmable one.
boost::intrusive_ptr<IShader> CMaterialRendererManager::createPinkWireFrameShader() {
    const E_DRIVER_TYPE type = m_driver->getDriverType();
    if (type != E_DRIVER_TYPE::Null && !isProgrammable(type)) return nullptr;
    return m_driver->getShaderManager()->createShader("Pink Bad Shader", PinkVertexSource, "", PinkFragmentSource, "");
}

bool CMaterialRendererManager::createPinkWireFrameRenderPass() {
    detail::renderpass::SRenderState state;
    state.PolygonModeFront = E_POLYGON_MODE::Line;
    state.PolygonModeBack = E_POLYGON_MODE::Line;
    const auto shader = createPinkWireFrameShader();
    // The null check also ends a recursion: addRenderPass answers a null shader by calling this
    // method, which must not hand it a null shader again.
    if (!shader || !addRenderPass(shader, state)) return false;

    const std::uint16_t uniform = shader->getParameterID(E_SHADER_PARAMETER_TYPE::DiffuseColor, E_SHADER_STAGE::Vertex);
    if (uniform != InvalidParameterID) {
        // Several broken passes share the one parameter.
        const ParameterID color = addParameterInternal(PinkParameterName, E_SHADER_PARAMETER_TYPE::Unknown,
                                                       E_SHADER_PARAMETER_VALUE_TYPE::Unknown, UnknownArraySize, false);
        // The pass was just appended, so it is the last one. At most 255 passes fit in a
        // technique, which keeps this index at 254 or below.
        const auto pass = static_cast<std::uint8_t>(m_creation->OpenTechnique->Passes.size() - 1);
        // Binding needs a technique id, and that exists only once endTechnique has moved the open
        // technique into the list.
        m_creation->PendingPinkBindings.push_back({color.record, pass, uniform});
    }
    return true;
}

CMaterialRendererManager::TechniqueID CMaterialRendererManager::createPinkWireFrameTechnique(const char* name) {
    if (!beginTechnique(name, true)) return {};
    // A failure needs no check here: the technique then has no pass, and endTechnique returns an
    // empty id for it.
    createPinkWireFrameRenderPass();
    return endTechnique(false);
}

boost::intrusive_ptr<CMaterialRenderer> CMaterialRendererManager::createPinkWireFrameMaterialRenderer(
    const char* name) {
    // A refusal without a construction in progress can mean that the name is registered already;
    // endMaterialRenderer then returns the id of that renderer.
    if (beginMaterialRenderer(name, true)) {
        createPinkWireFrameTechnique("invalid");
    } else if (m_creation) {
        return nullptr;  // The renderer under construction is someone else's to finish.
    }
    return get(endMaterialRenderer());
}

}  // namespace kelvor::video
