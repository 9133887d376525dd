/*
 * Builds a pass's render state from a video::SRenderState and moves it to and from attributes.
 * Both directions run through one field list, exchangeFields. Writing runs it on a copy with a
 * lambda that emits each value and hands it back; reading runs it on the object itself with a
 * lambda that returns the value fetched. The type of each field picks the kind of attribute at
 * compile time. A new field therefore needs a line in the list and one in the constructor.
 */
#include "kelvor/video/material/pass/SRenderState.h"

#include "kelvor/video/material/AttributeHelpers.h"

#include <type_traits>

namespace kelvor::video::detail::renderpass {
namespace {

/// Replaces every field, in the order of their attributes, by what `exchange(key, value)` makes of it.
/// Bit-fields cannot be passed by reference; assigning to them cuts a value to its field.
template <class Exchange>
void exchangeFields(SRenderState& s, Exchange exchange) {
    // Each key is the link between stored attributes and a field: once a key is renamed, values
    // written under the old one are no longer found.
    s.BlendEnable = exchange("BlendEnable", s.BlendEnable);
    s.BlendColor = exchange("BlendColor", s.BlendColor);
    s.BlendEquation = exchange("BlendEquation", s.BlendEquation);
    s.BlendFactorSrc = exchange("BlendFactorSrc", s.BlendFactorSrc);
    s.BlendFactorDest = exchange("BlendFactorDest", s.BlendFactorDest);
    s.CullFaceEnable = exchange("CullFaceEnable", s.CullFaceEnable);
    s.CullFace = exchange("CullFace", s.CullFace);
    s.FrontFace = exchange("FrontFace", s.FrontFace);
    s.DepthTestEnable = exchange("DepthTestEnable", s.DepthTestEnable);
    // Comparison codes run from 0 (Never) to 7 (Always) and fill three bits. Cutting a value of 8
    // to such a field would leave 0, which is Never.
    s.DepthFunc = exchange("DepthFunc", s.DepthFunc);
    s.DepthMask = exchange("DepthMask", s.DepthMask);
    s.LineWidth = exchange("LineWidth", s.LineWidth);
    s.PointSize = exchange("PointSize", s.PointSize);
    s.PolygonModeFront = exchange("PolygonModeFront", s.PolygonModeFront);
    s.PolygonModeBack = exchange("PolygonModeBack", s.PolygonModeBack);
    s.PolygonOffsetFillEnable = exchange("PolygonOffsetFillEnable", s.PolygonOffsetFillEnable);
    s.PolygonOffsetLineEnable = exchange("PolygonOffsetLineEnable", s.PolygonOffsetLineEnable);
    s.PolygonOffsetPointEnable = exchange("PolygonOffsetPointEnable", s.PolygonOffsetPointEnable);
    s.PolygonOffsetFactor = exchange("PolygonOffsetFactor", s.PolygonOffsetFactor);
    s.PolygonOffsetUnits = exchange("PolygonOffsetUnits", s.PolygonOffsetUnits);
    s.SampleAlphaToCoverageEnable = exchange("SampleAlphaToCoverageEnable", s.SampleAlphaToCoverageEnable);
    s.SampleCoverageEnable = exchange("SampleCoverageEnable", s.SampleCoverageEnable);
    s.SampleCoverageInvert = exchange("SampleCoverageInvert", s.SampleCoverageInvert);
    s.SampleCoverageValue = exchange("SampleCoverageValue", s.SampleCoverageValue);
    s.StencilTestEnable = exchange("StencilTestEnable", s.StencilTestEnable);
    s.StencilFunc = exchange("StencilFunc", s.StencilFunc);
    // The casts make T an 8-bit integer whatever type the bit-field is declared with. Both stencil
    // values thus take the integer branch of the lambdas and are narrowed to 0 to 255 on reading.
    s.StencilFuncRef = exchange("StencilFuncRef", static_cast<std::uint8_t>(s.StencilFuncRef));
    s.StencilFuncMask = exchange("StencilFuncMask", static_cast<std::uint8_t>(s.StencilFuncMask));
    s.StencilOpFail = exchange("StencilOpFail", s.StencilOpFail);
    s.StencilOpZFail = exchange("StencilOpZFail", s.StencilOpZFail);
    s.StencilOpZPass = exchange("StencilOpZPass", s.StencilOpZPass);
}

}  // namespace

// The two state types are distinct, so the fields are copied one by one. A field missing from this
// list would not take over the value in `state`, and nothing here would report it. Members are
// initialised in the order of their declaration, whatever the order of this list.
SRenderState::SRenderState(const video::SRenderState& state)
    : BlendFactorSrc(state.BlendFactorSrc),
      BlendFactorDest(state.BlendFactorDest),
      StencilFuncRef(state.StencilFuncRef),
      StencilFuncMask(state.StencilFuncMask),
      BlendEquation(state.BlendEquation),
      DepthFunc(state.DepthFunc),
      CullFace(state.CullFace),
      StencilFunc(state.StencilFunc),
      StencilOpFail(state.StencilOpFail),
      StencilOpZFail(state.StencilOpZFail),
      StencilOpZPass(state.StencilOpZPass),
      PolygonModeFront(state.PolygonModeFront),
      PolygonModeBack(state.PolygonModeBack),
      BlendEnable(state.BlendEnable),
      CullFaceEnable(state.CullFaceEnable),
      FrontFace(state.FrontFace),
      DepthTestEnable(state.DepthTestEnable),
      DepthMask(state.DepthMask),
      PolygonOffsetFillEnable(state.PolygonOffsetFillEnable),
      PolygonOffsetLineEnable(state.PolygonOffsetLineEnable),
      PolygonOffsetPointEnable(state.PolygonOffsetPointEnable),
      SampleAlphaToCoverageEnable(state.SampleAlphaToCoverageEnable),
      SampleCoverageEnable(state.SampleCoverageEnable),
      SampleCoverageInvert(state.SampleCoverageInvert),
      StencilTestEnable(state.StencilTestEnable),
      BlendColor(state.BlendColor),
      LineWidth(state.LineWidth),
      PointSize(state.PointSize),
      PolygonOffsetFactor(state.PolygonOffsetFactor),
      PolygonOffsetUnits(state.PolygonOffsetUnits),
      SampleCoverageValue(state.SampleCoverageValue) {}

void SRenderState::serializeAttributes(io::IAttributes* out) const {
    // exchangeFields assigns to every field, which a const object does not allow, so it works on a
    // copy that is then dropped.
    SRenderState copy = *this;
    exchangeFields(copy, [out]<class T>(const char* key, T value) {
        // T is the field's own type, and only the matching branch is compiled. What is neither
        // enum, bool, float nor colour falls through to addInt.
        if constexpr (std::is_enum_v<T>)
            addEnum(*out, key, value);
        else if constexpr (std::is_same_v<T, bool>)
            out->addBool(key, value);
        else if constexpr (std::is_same_v<T, float>)
            out->addFloat(key, value);
        else if constexpr (std::is_same_v<T, SColor>)
            out->addColor(key, value);
        else
            out->addInt(key, value);
        // The value goes back unchanged, since the list stores whatever the lambda returns.
        return value;
    });
}

void SRenderState::deserializeAttributes(io::IAttributes* in) {
    // The old value serves only to deduce T, so every field is overwritten with what the
    // attributes yield. The explicit return type converts each getter's result to the field's
    // type.
    exchangeFields(*this, [in]<class T>(const char* key, T) -> T {
        // The branches must mirror those of the writer, so that each key is read as the kind it
        // was written as. In the last one the cast wraps: 300 read for an 8-bit field becomes 44.
        if constexpr (std::is_enum_v<T>)
            return getEnum(*in, key, static_cast<T>(-1));
        else if constexpr (std::is_same_v<T, bool>)
            return in->getBool(key);
        else if constexpr (std::is_same_v<T, float>)
            return in->getFloat(key);
        else if constexpr (std::is_same_v<T, SColor>)
            return in->getColor(key);
        else
            return static_cast<T>(in->getInt(key));
    });
}

}  // namespace kelvor::video::detail::renderpass
