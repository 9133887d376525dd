/*
 * Draws a material by walking the passes of its current technique: for each one it selects the
 * render states and the program, sends the uniforms, sets up the vertex inputs and issues the draw
 * call. m_appliedPass and m_currentShader remember what was committed last, so consecutive draws
 * of one pass skip the states, the program and the plain values. Transforms are kept twice, in
 * m_transforms as the caller gave them and in m_matrices as shaders receive them.
 */
#include "kelvor/video/gles2/CProgrammableGLDriver.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/GLGeometry.h"
#include "kelvor/video/gles2/glsl/CGLSLShader.h"
#include "kelvor/video/material/CMaterial.h"
#include "platform/Memory.h"

namespace kelvor::video {
namespace {

using enum E_TRANSFORMATION_STATE;

// The cast is unchecked: it relies on the shaders coming from the CGLSLShaderManager that the
// constructor installs.
CGLSLShader& getProgram(const SRenderPass& pass) {
    return static_cast<CGLSLShader&>(*pass.Shader);
}

}  // namespace

CProgrammableGLDriver::CProgrammableGLDriver(IDevice* device)
    : CCommonGLDriver(device, std::make_unique<CGLSLShaderManager>()) {
    // What the GL implementation allocates to draw a frame is freed at the frame's end; the next frame finds it in
    // the heap rather than faulting it in again.
    platform::keepFreedMemoryForTheNextFrame();
}

void CProgrammableGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) {
    // The pending batch is in world space, but still to be seen through the old camera.
    if (state != World) flush();
    m_transforms[static_cast<std::size_t>(state)] = matrix;
    // refreshProjection reads the projection back through getTransform, so the store above has to
    // come first.
    if (state == Projection)
        refreshProjection();
    else
        m_matrices.set(state, matrix);
}

void CProgrammableGLDriver::refreshProjection() {
    // Starting from the caller's matrix each time keeps the fix-up from being applied on top of
    // its own earlier result.
    core::matrix4 projection = getTransform(Projection);
    fixUpProjectionMatrix(projection);
    m_matrices.set(Projection, projection);
}

const core::matrix4& CProgrammableGLDriver::getTransformForShader(E_TRANSFORMATION_STATE state) {
    // Listed in the order of E_TRANSFORMATION_STATE, whose value is the index.
    constexpr E_SHADER_PARAMETER_TYPE Types[] = {E_SHADER_PARAMETER_TYPE::View, E_SHADER_PARAMETER_TYPE::Model,
                                                 E_SHADER_PARAMETER_TYPE::Projection};
    return m_matrices.get(Types[static_cast<std::size_t>(state)]);
}

std::span<const SRenderPass> CProgrammableGLDriver::getCurrentPasses() const {
    return m_current.material->getMaterialRenderer()->getTechnique(m_current.technique).Passes;
}

void CProgrammableGLDriver::commitCurrentMaterial() {
    commitCurrentMaterialImpl(getCurrentPasses().front());
}

void CProgrammableGLDriver::commitCurrentMaterialImpl(const SRenderPass& pass) {
    if (&pass != m_appliedPass || pass.Changed) applyRenderStates(pass);
    m_appliedPass = &pass;
    // The plain values are sent even if the program was already current, because another material
    // that shares it may have left its own there. Uniforms go to the program in use, hence
    // commitShader first.
    if (commitShader(getProgram(pass))) commitCurrentMaterialDirectParameters(pass);
}

// On failure the previous program stays in use and in m_currentShader, which is how
// commitPassParameters notices.
bool CProgrammableGLDriver::commitShader(CGLSLShader& program) {
    if (m_currentShader == &program) return true;
    // A program that has failed is tried again only by reloadShaders.
    if (!program.isValid() || !program.compileAndLink()) return false;
    glUseProgram(program.getGLObject());
    m_currentShader = &program;
    return true;
}

bool CProgrammableGLDriver::drawImpl(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                                     CDriverBinding**) {
    if (!m_current.material) return false;
    m_drawing = true;
    // Counted once per call, not per pass: a material with two passes adds one draw call, and its
    // primitives once.
    ++(isIn2DMode() ? m_frameCounters.drawCalls2D : m_frameCounters.drawCalls);
    m_frameCounters.primitives += primitives.getPrimitiveCount();

    // A failing pass turns the result false, but the passes after it are still drawn.
    bool drawn = true;
    const auto passes = getCurrentPasses();
    for (unsigned pass = 0; pass < passes.size(); ++pass)
        drawn &= drawPass(passes[pass], streams, primitives, getAttributeTable(streams, pass));
    m_drawing = false;
    return drawn;
}

bool CProgrammableGLDriver::drawPass(const SRenderPass& pass, const CVertexStreams& streams,
                                     const CPrimitiveStream& primitives, const VertexAttributeTable& attributes) {
    if (!commitPassParameters(pass, streams, attributes)) return false;
    detail::setupArrays(m_context, getProgram(pass), streams, attributes);
    return detail::drawPrimitives(m_context, primitives, m_state.polygonModeFront);
}

bool CProgrammableGLDriver::commitPassParameters(const SRenderPass& pass, const CVertexStreams& streams,
                                                 const VertexAttributeTable& attributes) {
    // setMaterial has committed the first pass, unless a later one or a lost context has come between.
    CGLSLShader& program = getProgram(pass);
    // With two passes A and B, a draw ends with B applied, so the next draw of the same material
    // commits A again and then B.
    if (&pass != m_appliedPass || m_currentShader != &program) commitCurrentMaterialImpl(pass);
    // Without this test, a pass whose program failed would be drawn with the one selected before
    // it.
    if (m_currentShader != &program) return false;
    commitCurrentMaterialIndirectParameters(pass, streams, attributes);
    return true;
}

void CProgrammableGLDriver::restoreShadowState() {
    CCommonGLDriver::restoreShadowState();
    // The next draw then selects its program and sends its material's values again.
    m_currentShader = nullptr;
}

// Regenerates one shader per call and returns whether more remain, so false means the end and not
// a failure. With three shaders, successive calls from position 0 return true, true and false.
bool CProgrammableGLDriver::reloadShaders(IShaderManager::SIterator& iterator) {
    const IShaderManager::ShaderCollection& shaders = getShaderManager()->getShaders();
    os::Printer::print("COUNT SHADERS ---> %d", shaders.size());
    if (iterator.position >= shaders.size()) return false;

    auto id = shaders.idBegin();
    for (std::uint32_t skipped = 0; skipped < iterator.position; ++skipped) ++id;
    static_cast<CGLSLShader&>(*shaders.get(*id)).rmRegenerateShader();
    return ++iterator.position < shaders.size();
}

}  // namespace kelvor::video
