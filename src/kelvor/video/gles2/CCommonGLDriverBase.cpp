/*
 * Turns the engine's render state into OpenGL calls, sending only what differs from the cached
 * m_state. A pass is laid over a copy of that cache, and sendState compares the two, sends the
 * differences and stores the result. Viewport and scissor have a second cache in OpenGL's own
 * coordinates, because the same engine rectangle can mean another box after a change of target or
 * orientation. Changing the target therefore sends the winding, viewport, scissor and projection
 * anew, even where the engine's values have stayed the same.
 */
#include "kelvor/video/gles2/CCommonGLDriverBase.h"

#include "kelvor/video/material/pass/SRenderPass.h"

#include <utility>

namespace kelvor::video {
namespace {

using State = SShadowRenderState;

// This table and those below are indexed by the numeric value of an engine enum, so their entries
// must keep the enum's order.
constexpr GLenum BlendFactors[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_CONSTANT_COLOR,
                                   GL_ONE_MINUS_CONSTANT_COLOR,
                                   GL_CONSTANT_ALPHA,
                                   GL_ONE_MINUS_CONSTANT_ALPHA,
                                   GL_SRC_ALPHA_SATURATE};
constexpr GLenum BlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
constexpr GLenum FaceSides[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
constexpr GLenum CompareFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum StencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};

/// A state read from a file may hold a value that OpenGL has no word for; it counts as the first.
template <std::size_t Size, typename Enum>
GLenum toGL(const GLenum (&table)[Size], Enum value) {
    // The cast makes a negative value huge, so one comparison covers both ends: 7 in the five
    // blend equations gives entry 0, GL_FUNC_ADD.
    const auto index = static_cast<std::size_t>(value);
    return table[index < Size ? index : 0];
}

// Pairs a flag of the cached state with the argument for glEnable and glDisable. A further switch
// needs only a row in the table below.
struct SSwitch {
    bool State::*enabled;
    GLenum capability;
};

constexpr SSwitch Switches[] = {
    {&State::blendEnable, GL_BLEND},
    {&State::cullFaceEnable, GL_CULL_FACE},
    {&State::depthTestEnable, GL_DEPTH_TEST},
    {&State::ditherEnable, GL_DITHER},
    {&State::polygonOffsetFillEnable, GL_POLYGON_OFFSET_FILL},
    {&State::sampleAlphaToCoverageEnable, GL_SAMPLE_ALPHA_TO_COVERAGE},
    {&State::sampleCoverageEnable, GL_SAMPLE_COVERAGE},
    {&State::scissorEnable, GL_SCISSOR_TEST},
    {&State::stencilTestEnable, GL_STENCIL_TEST},
};

// glClearColor and glBlendColor share a signature, so either can be passed as the sender.
void sendColor(decltype(&glClearColor) send, SColor color) {
    const SColorf value(color);
    send(value.r, value.g, value.b, value.a);
}

void takeBlending(State& state, const detail::renderpass::SRenderState& pass) {
    state.blendEnable = pass.BlendEnable;
    // With blending off, the equation, factors and color keep their cached values. A later pass
    // that blends the same way as the last one then costs a single glEnable.
    if (!pass.BlendEnable) return;
    state.blendEquation = pass.BlendEquation;
    state.blendSource = pass.BlendFactorSrc;
    state.blendDestination = pass.BlendFactorDest;
    state.blendColor = pass.BlendColor;
}

void takeRasterization(State& state, const detail::renderpass::SRenderState& pass) {
    state.cullFaceEnable = pass.CullFaceEnable;
    if (pass.CullFaceEnable) state.cullFace = pass.CullFace;
    state.frontFace = pass.FrontFace;
    state.lineWidth = pass.LineWidth;
    // Point size and polygon modes stop at the cache: sendState doesn't send them, as OpenGL ES 2
    // has no calls for them.
    state.pointSize = pass.PointSize;
    state.polygonModeFront = pass.PolygonModeFront;
    state.polygonModeBack = pass.PolygonModeBack;

    state.polygonOffsetFillEnable = pass.PolygonOffsetFillEnable;
    // The three offset switches share one factor and one unit value, so any of them brings the
    // values along, though only the fill switch is sent.
    if (pass.PolygonOffsetFillEnable || pass.PolygonOffsetLineEnable || pass.PolygonOffsetPointEnable) {
        state.polygonOffsetFactor = pass.PolygonOffsetFactor;
        state.polygonOffsetUnits = pass.PolygonOffsetUnits;
    }

    state.sampleAlphaToCoverageEnable = pass.SampleAlphaToCoverageEnable;
    state.sampleCoverageEnable = pass.SampleCoverageEnable;
    if (pass.SampleCoverageEnable) {
        state.sampleCoverageValue = pass.SampleCoverageValue;
        state.sampleCoverageInvert = pass.SampleCoverageInvert;
    }
}

void takeDepthAndStencil(State& state, const detail::renderpass::SRenderState& pass) {
    state.depthTestEnable = pass.DepthTestEnable;
    if (pass.DepthTestEnable) state.depthFunc = pass.DepthFunc;
    // Taken even with the depth test off, because the mask also governs whether glClear writes
    // depth.
    state.depthMask = pass.DepthMask;

    state.stencilTestEnable = pass.StencilTestEnable;
    if (!pass.StencilTestEnable) return;
    state.stencilFunc = pass.StencilFunc;
    state.stencilFuncRef = pass.StencilFuncRef;
    state.stencilFuncMask = pass.StencilFuncMask;
    state.stencilOpFail = pass.StencilOpFail;
    state.stencilOpZFail = pass.StencilOpZFail;
    state.stencilOpZPass = pass.StencilOpZPass;
}

}  // namespace

void CCommonGLDriverBase::applyRenderStates(const SRenderPass& pass) {
    // Starting from the cache keeps what a pass doesn't supply, such as the scissor, color mask,
    // stencil mask and clear values.
    State wanted = m_state;
    takeBlending(wanted, pass.RenderState);
    takeRasterization(wanted, pass.RenderState);
    takeDepthAndStencil(wanted, pass.RenderState);
    sendState(wanted, false);
    pass.Changed = false;
}

void CCommonGLDriverBase::restoreRenderState() {
    // sendScissor and setViewportImpl compare with these caches whatever the force flag says. Left
    // filled, they would hold back the very calls that have to be repeated.
    m_glViewport.reset();
    m_glScissor.reset();
    sendState(m_state, true);
    setViewportImpl(getViewport());
}

void CCommonGLDriverBase::sendState(const State& wanted, bool force) {
    // True when forced or when at least one of the named fields differs. Fields that share an
    // OpenGL call are tested together, since that call needs all of them.
    const auto changes = [&](auto... fields) { return force || ((wanted.*fields != m_state.*fields) || ...); };

    for (const auto& [enabled, capability] : Switches)
        if (changes(enabled)) (wanted.*enabled ? glEnable : glDisable)(capability);

    // Without the feature the equation is still recorded in the cache, but no call is made.
    if (changes(&State::blendEquation) && hasFeature(DriverFeature::BlendEquation))
        glBlendEquation(toGL(BlendEquations, wanted.blendEquation));
    if (changes(&State::blendSource, &State::blendDestination))
        glBlendFunc(toGL(BlendFactors, wanted.blendSource), toGL(BlendFactors, wanted.blendDestination));
    if (changes(&State::blendColor)) sendColor(glBlendColor, wanted.blendColor);
    if (changes(&State::colorMask))
        glColorMask(wanted.colorMask.red, wanted.colorMask.green, wanted.colorMask.blue, wanted.colorMask.alpha);

    if (changes(&State::cullFace)) glCullFace(toGL(FaceSides, wanted.cullFace));
    if (changes(&State::frontFace)) sendFrontFace(wanted.frontFace);
    if (changes(&State::lineWidth)) glLineWidth(wanted.lineWidth);
    if (changes(&State::polygonOffsetFactor, &State::polygonOffsetUnits))
        glPolygonOffset(wanted.polygonOffsetFactor, wanted.polygonOffsetUnits);
    if (changes(&State::sampleCoverageValue, &State::sampleCoverageInvert))
        glSampleCoverage(wanted.sampleCoverageValue, wanted.sampleCoverageInvert);
    if (changes(&State::scissor)) sendScissor(wanted.scissor);

    if (changes(&State::depthFunc)) glDepthFunc(toGL(CompareFuncs, wanted.depthFunc));
    if (changes(&State::depthMask)) glDepthMask(wanted.depthMask);
    if (changes(&State::depthNear, &State::depthFar)) glDepthRangef(wanted.depthNear, wanted.depthFar);

    if (changes(&State::stencilFunc, &State::stencilFuncRef, &State::stencilFuncMask))
        glStencilFunc(toGL(CompareFuncs, wanted.stencilFunc), wanted.stencilFuncRef, wanted.stencilFuncMask);
    if (changes(&State::stencilOpFail, &State::stencilOpZFail, &State::stencilOpZPass)) {
        glStencilOp(toGL(StencilOps, wanted.stencilOpFail), toGL(StencilOps, wanted.stencilOpZFail),
                    toGL(StencilOps, wanted.stencilOpZPass));
    }
    if (changes(&State::stencilMask)) glStencilMask(wanted.stencilMask);

    if (changes(&State::clearColor)) sendColor(glClearColor, wanted.clearColor);
    if (changes(&State::clearDepth)) glClearDepthf(wanted.clearDepth);
    if (changes(&State::clearStencil)) glClearStencil(wanted.clearStencil);
    // Has to come last, as every test above compares with the old state. For restoreRenderState,
    // wanted is m_state itself and this assignment changes nothing.
    m_state = wanted;
}

void CCommonGLDriverBase::sendFrontFace(E_FACE_WINDING winding) const {
    // Drawing upside down mirrors the image and so reverses each triangle's winding. Clockwise is
    // sent as GL_CW when upright and as GL_CCW when upside down.
    glFrontFace((winding == E_FACE_WINDING::Clockwise) != m_upsideDown ? GL_CW : GL_CCW);
}

void CCommonGLDriverBase::sendScissor(const core::recti& area) {
    const core::recti box = fixUpScreenArea(area);
    // OpenGL rejects negative sizes. An inverted area, say x from 50 to 20, has width -30 and is
    // sent as 0, which clips everything away.
    if (std::exchange(m_glScissor, box) != box)
        glScissor(box.x0, box.y0, std::max(box.getWidth(), 0), std::max(box.getHeight(), 0));
}

bool CCommonGLDriverBase::setViewportImpl(const core::recti& viewport) {
    // Refused before any cache is touched, so the former viewport stays in force.
    if (viewport.getWidth() <= 0 || viewport.getHeight() <= 0) return false;
    const core::recti box = fixUpScreenArea(viewport);
    if (std::exchange(m_glViewport, box) != box) glViewport(box.x0, box.y0, box.getWidth(), box.getHeight());
    // Compares sizes in the engine's coordinates, so a viewport that only moves doesn't count as
    // resized.
    if (std::exchange(m_viewportSize, viewport.getSize()) != viewport.getSize()) onViewportResized();
    return true;
}

void CCommonGLDriverBase::enterTarget(const core::recti& viewport, bool upsideDown) {
    // The flag must change first, because sendFrontFace reads it. sendState would miss this case,
    // since m_state.frontFace itself is unchanged.
    if (std::exchange(m_upsideDown, upsideDown) != upsideDown) sendFrontFace(m_state.frontFace);
    setViewportImpl(viewport);
    onScreenChanged();
}

void CCommonGLDriverBase::onScreenChanged() {
    // The engine's scissor is the same, but its OpenGL box may not be; sendScissor drops the call
    // if it is.
    sendScissor(m_state.scissor);
    refreshProjection();
}

core::recti CCommonGLDriverBase::fixUpScreenArea(core::recti area) const {
    if (!isDrawingToScreen()) return area;
    screen2Device(area);
    const core::dimension2di total = getFramebuffer()->getTotalSize();
    // The total size is in the engine's orientation. When the orientation swaps the axes, the
    // device's rows run along the engine's width: 800 by 480 then has 800 rows.
    const std::int32_t rows = swapsAxes(getOrientation()) ? total.width : total.height;
    // Counts rows from the bottom instead of the top. With 480 rows, y from 10 to 110 becomes 370
    // to 470; the old lower edge turns into y0, so the height stays positive.
    return {area.x0, rows - area.y1, area.x1, rows - area.y0};
}

void CCommonGLDriverBase::fixUpProjectionMatrix(core::matrix4& projection) const {
    // Depth 0 to 1 becomes -1 to 1: z' = 2z - w, where w is 1 without perspective and z with it.
    const bool orthographic = projection[11] == 0;
    // With perspective, near 1 and far 101, elements 10 and 14 go from 1.01 and -1.01 to 1.02 and
    // -2.02. Depth 1 then gives (1.02 - 2.02) / 1 = -1, and depth 101 gives (103.02 - 2.02) / 101
    // = 1.
    projection[10] = 2 * projection[10] - (orthographic ? 0.0f : 1.0f);
    projection[14] = 2 * projection[14] - (orthographic ? 1.0f : 0.0f);
    if (m_upsideDown) {
        // These four elements produce the clip-space y, so negating them flips the picture.
        // sendFrontFace makes up for the reversed winding.
        for (const std::size_t element : {1, 5, 9, 13}) projection[element] = -projection[element];
    }
    fixUpProjectionMatrixOrientation(projection);
}

}  // namespace kelvor::video
