/*
 * Caches the fixed-function state and leaves the hardware to two hooks that a derived driver
 * supplies. A setter names one or two fields and their new values; if these differ from the cache,
 * pending draws are flushed under the old state and a changed copy of the whole state goes to
 * applyState. That hook must also update the cache, or getters would stay stale and the same value
 * would be sent again. The part of the state outside the render passes can be saved and restored
 * as a block.
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/video/material/pass/RenderStateTypes.h"

#include <cstdint>

namespace kelvor::video {

namespace detail::driver {

// Groups the four flags into one comparable value, so that setColorMask changes them in a single
// step.
struct SColorMask {
    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;

    bool operator==(const SColorMask&) const = default;
};

/// The part of the driver's state that no render pass sets: what to save and restore around foreign drawing.
struct SRenderState {
    // Selects the stencil bits that may be written, whereas stencilFuncMask selects those that
    // take part in the comparison.
    std::uint8_t stencilMask = 0xFF;
    std::uint8_t clearStencil = 0;
    SColorMask colorMask;
    bool ditherEnable = false;
    bool scissorEnable = false;
    SColor clearColor{0, 0, 0, 255};
    float clearDepth = 1.0f;
    float depthNear = 0.0f;
    float depthFar = 1.0f;
    // Empty until an area is set, so turning the scissor test on before that would cut away all
    // drawing.
    core::recti scissor{0, 0, 0, 0};
};

}  // namespace detail::driver

/// All the fixed-function state, as the driver believes the hardware to have it.
struct SShadowRenderState : detail::driver::SRenderState {
    bool blendEnable = false;
    E_BLEND_EQUATION blendEquation = E_BLEND_EQUATION::Add;
    // One and Zero give source * 1 + destination * 0, so blending that is switched on with the
    // default factors and equation still just overwrites.
    E_BLEND_FACTOR blendSource = E_BLEND_FACTOR::One;
    E_BLEND_FACTOR blendDestination = E_BLEND_FACTOR::Zero;
    SColor blendColor{0, 0, 0, 0};

    bool cullFaceEnable = false;
    E_FACE_SIDE cullFace = E_FACE_SIDE::Back;
    E_FACE_WINDING frontFace = E_FACE_WINDING::Counterclockwise;

    // OpenGL ES itself starts with the depth test off and Less as its function. A fresh context
    // therefore matches these defaults only after they have been sent to it.
    bool depthTestEnable = true;
    bool depthMask = true;
    E_COMPARE_FUNC depthFunc = E_COMPARE_FUNC::LessOrEqual;

    E_POLYGON_MODE polygonModeFront = E_POLYGON_MODE::Fill;
    E_POLYGON_MODE polygonModeBack = E_POLYGON_MODE::Fill;
    bool polygonOffsetFillEnable = false;
    float polygonOffsetFactor = 0.0f;
    float polygonOffsetUnits = 1.0f;
    float lineWidth = 1.0f;
    float pointSize = 1.0f;

    bool sampleAlphaToCoverageEnable = false;
    bool sampleCoverageEnable = false;
    bool sampleCoverageInvert = false;
    float sampleCoverageValue = 1.0f;

    bool stencilTestEnable = false;
    E_COMPARE_FUNC stencilFunc = E_COMPARE_FUNC::Always;
    // Reference and stored value are both masked before they are compared: with a mask of 0x0F, a
    // reference of 0x12 counts as 0x02.
    std::uint8_t stencilFuncRef = 0;
    std::uint8_t stencilFuncMask = 0xFF;
    // The three outcomes in turn: the stencil test fails, it passes but the depth test fails, or
    // both pass.
    E_STENCIL_OP stencilOpFail = E_STENCIL_OP::Keep;
    E_STENCIL_OP stencilOpZFail = E_STENCIL_OP::Keep;
    E_STENCIL_OP stencilOpZPass = E_STENCIL_OP::Keep;
};

/// The driver's render states, one by one. Getters read a cached copy. Setting the cached value again costs nothing;
/// any other value first draws the pending batch. What a render pass holds lasts until the next pass is applied.
class IRenderStates {
protected:
    using State = SShadowRenderState;

public:
    bool getBlendEnable() const { return m_state.blendEnable; }
    void setBlendEnable(bool on) { change(&State::blendEnable, on); }
    SColor getBlendColor() const { return m_state.blendColor; }
    void setBlendColor(SColor color) { change(&State::blendColor, color); }
    E_BLEND_EQUATION getBlendEquation() const { return m_state.blendEquation; }
    void setBlendEquation(E_BLEND_EQUATION equation) { change(&State::blendEquation, equation); }
    void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const {
        source = m_state.blendSource;
        destination = m_state.blendDestination;
    }
    void setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination) {
        // Both factors travel in one change, so the batch is flushed once at most and the hardware
        // never sees a new source factor paired with an old destination factor.
        change(&State::blendSource, source, &State::blendDestination, destination);
    }

    detail::driver::SColorMask getColorMask() const { return m_state.colorMask; }
    void setColorMask(bool red, bool green, bool blue, bool alpha) {
        change(&State::colorMask, detail::driver::SColorMask{red, green, blue, alpha});
    }
    SColor getClearColor() const { return m_state.clearColor; }
    void setClearColor(SColor color) { change(&State::clearColor, color); }
    bool getDitherEnable() const { return m_state.ditherEnable; }
    void setDitherEnable(bool on) { change(&State::ditherEnable, on); }

    bool getCullFaceEnable() const { return m_state.cullFaceEnable; }
    void setCullFaceEnable(bool on) { change(&State::cullFaceEnable, on); }
    E_FACE_SIDE getCullFace() const { return m_state.cullFace; }
    void setCullFace(E_FACE_SIDE side) { change(&State::cullFace, side); }
    E_FACE_WINDING getFrontFace() const { return m_state.frontFace; }
    void setFrontFace(E_FACE_WINDING winding) { change(&State::frontFace, winding); }

    bool getDepthTestEnable() const { return m_state.depthTestEnable; }
    void setDepthTestEnable(bool on) { change(&State::depthTestEnable, on); }
    E_COMPARE_FUNC getDepthFunc() const { return m_state.depthFunc; }
    void setDepthFunc(E_COMPARE_FUNC func) { change(&State::depthFunc, func); }
    bool getDepthMask() const { return m_state.depthMask; }
    void setDepthMask(bool write) { change(&State::depthMask, write); }
    float getClearDepth() const { return m_state.clearDepth; }
    void setClearDepth(float depth) { change(&State::clearDepth, depth); }
    void getDepthRange(float& nearDepth, float& farDepth) const {
        nearDepth = m_state.depthNear;
        farDepth = m_state.depthFar;
    }
    void setDepthRange(float nearDepth, float farDepth) {
        // Near and far change together, so no half-updated range is applied in between.
        change(&State::depthNear, nearDepth, &State::depthFar, farDepth);
    }

    float getLineWidth() const { return m_state.lineWidth; }
    void setLineWidth(float width) { change(&State::lineWidth, width); }
    float getPointSize() const { return m_state.pointSize; }
    void setPointSize(float size) { change(&State::pointSize, size); }
    E_POLYGON_MODE getPolygonModeFront() const { return m_state.polygonModeFront; }
    void setPolygonModeFront(E_POLYGON_MODE mode) { change(&State::polygonModeFront, mode); }
    E_POLYGON_MODE getPolygonModeBack() const { return m_state.polygonModeBack; }
    void setPolygonModeBack(E_POLYGON_MODE mode) { change(&State::polygonModeBack, mode); }

    bool getPolygonOffsetFillEnable() const { return m_state.polygonOffsetFillEnable; }
    void setPolygonOffsetFillEnable(bool on) { change(&State::polygonOffsetFillEnable, on); }
    /// OpenGL ES offsets filled polygons only.
    bool getPolygonOffsetLineEnable() const { return false; }
    void setPolygonOffsetLineEnable(bool) {}
    bool getPolygonOffsetPointEnable() const { return false; }
    void setPolygonOffsetPointEnable(bool) {}
    void getPolygonOffset(float& factor, float& units) const {
        factor = m_state.polygonOffsetFactor;
        units = m_state.polygonOffsetUnits;
    }
    void setPolygonOffset(float factor, float units) {
        change(&State::polygonOffsetFactor, factor, &State::polygonOffsetUnits, units);
    }

    bool getSampleAlphaToCoverageEnable() const { return m_state.sampleAlphaToCoverageEnable; }
    void setSampleAlphaToCoverageEnable(bool on) { change(&State::sampleAlphaToCoverageEnable, on); }
    bool getSampleCoverageEnable() const { return m_state.sampleCoverageEnable; }
    void setSampleCoverageEnable(bool on) { change(&State::sampleCoverageEnable, on); }
    bool getSampleCoverageInvert() const { return m_state.sampleCoverageInvert; }
    void setSampleCoverageInvert(bool invert) { change(&State::sampleCoverageInvert, invert); }
    float getSampleCoverageValue() const { return m_state.sampleCoverageValue; }
    void setSampleCoverageValue(float value) { change(&State::sampleCoverageValue, value); }

    bool getScissorEnable() const { return m_state.scissorEnable; }
    void setScissorEnable(bool on) { change(&State::scissorEnable, on); }
    /// In the upright pixels of the current render target.
    virtual core::recti getScissor() const { return m_state.scissor; }
    // Compares with the cached rectangle and not with getScissor, which a derived class may
    // override. The area is passed on as given, without being cut to the render target.
    void setScissor(const core::recti& area) { change(&State::scissor, area); }

    bool getStencilTestEnable() const { return m_state.stencilTestEnable; }
    void setStencilTestEnable(bool on) { change(&State::stencilTestEnable, on); }
    E_COMPARE_FUNC getStencilFunc() const { return m_state.stencilFunc; }
    // OpenGL takes function, reference and mask in one call. They can still be set singly here,
    // because applyState receives the complete state and finds the other two in it.
    void setStencilFunc(E_COMPARE_FUNC func) { change(&State::stencilFunc, func); }
    std::uint8_t getStencilFuncRef() const { return m_state.stencilFuncRef; }
    void setStencilFuncRef(std::uint8_t reference) { change(&State::stencilFuncRef, reference); }
    std::uint8_t getStencilFuncMask() const { return m_state.stencilFuncMask; }
    void setStencilFuncMask(std::uint8_t mask) { change(&State::stencilFuncMask, mask); }
    E_STENCIL_OP getStencilOpFail() const { return m_state.stencilOpFail; }
    void setStencilOpFail(E_STENCIL_OP op) { change(&State::stencilOpFail, op); }
    E_STENCIL_OP getStencilOpZFail() const { return m_state.stencilOpZFail; }
    void setStencilOpZFail(E_STENCIL_OP op) { change(&State::stencilOpZFail, op); }
    E_STENCIL_OP getStencilOpZPass() const { return m_state.stencilOpZPass; }
    void setStencilOpZPass(E_STENCIL_OP op) { change(&State::stencilOpZPass, op); }
    std::uint8_t getStencilMask() const { return m_state.stencilMask; }
    void setStencilMask(std::uint8_t mask) { change(&State::stencilMask, mask); }
    std::uint8_t getClearStencil() const { return m_state.clearStencil; }
    void setClearStencil(std::uint8_t value) { change(&State::clearStencil, value); }

    // The assignment slices: it copies the SRenderState part and leaves out the fields that belong
    // to render passes.
    void getRenderState(detail::driver::SRenderState& state) const { state = m_state; }
    /// Unlike the single setters, this leaves the pending batch alone.
    void setRenderState(const detail::driver::SRenderState& state) {
        // Starting from the cached state keeps the pass fields equal to it, so applyState finds no
        // difference in them. A caller whose pending draws need the old values has to flush them
        // first.
        State wanted = m_state;
        // The cast limits the assignment to the base part of the copy.
        static_cast<detail::driver::SRenderState&>(wanted) = state;
        applyState(wanted);
    }

protected:
    // Protected and not virtual: an object cannot be deleted through this interface, so its
    // lifetime is managed through the derived type.
    ~IRenderStates() = default;

    /// Draws what still relies on the present state.
    virtual void beforeStateChange() = 0;
    /// Sends whatever differs from m_state to the hardware and to m_state.
    virtual void applyState(const SShadowRenderState& wanted) = 0;

    // The setters here never write to it; they hand a changed copy to applyState, which brings it
    // up to date.
    SShadowRenderState m_state;

private:
    // Owner is deduced apart from State because a pointer to an inherited field, such as
    // &State::scissor, has the base struct as its class.
    template <typename T, typename Owner>
    void change(T Owner::*field, const T& value) {
        // Naming the same field twice reuses the comparison and the order of steps below; the
        // second assignment just repeats the first.
        change(field, value, field, value);
    }

    template <typename T, typename Owner>
    void change(T Owner::*first, const T& firstValue, T Owner::*second, const T& secondValue) {
        // Both values have to match for the call to be free. A NaN equals nothing, itself
        // included, so setting one would flush and apply every time.
        if (m_state.*first == firstValue && m_state.*second == secondValue) return;
        // The flush comes before the copy is taken, because drawing the batch may itself change
        // m_state. An older copy would then bring outdated values back.
        beforeStateChange();
        State wanted = m_state;
        wanted.*first = firstValue;
        wanted.*second = secondValue;
        applyState(wanted);
    }
};

}  // namespace kelvor::video
