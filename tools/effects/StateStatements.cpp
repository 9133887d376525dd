/*
 * Reads the statements that set render states. readStateStatement() looks the keyword up in a
 * table and calls its reader, which takes the following words in a fixed order and writes them
 * straight into the state. Where a reader accepts "off", that word clears the enable flag and no
 * further values are read.
 */
#include "tools/effects/StateStatements.h"

namespace effects {
namespace {

using namespace kelvor::video;

float real(Statement& in) {
    return static_cast<float>(in.number());
}

// The range check in integer() keeps the cast from losing anything.
uint8_t byte(Statement& in) {
    return static_cast<uint8_t>(in.integer(0, 255));
}

void blend(Statement& in, SRenderState& state) {
    state.BlendEnable = !in.accept("off");
    if (!state.BlendEnable) return;
    state.BlendFactorSrc = in.choice<E_BLEND_FACTOR>();
    state.BlendFactorDest = in.choice<E_BLEND_FACTOR>();
    // Leaving the equation out selects Add, even if an outer level had set another one.
    state.BlendEquation = in.atEnd() ? E_BLEND_EQUATION::Add : in.choice<E_BLEND_EQUATION>();
}

void blendColor(Statement& in, SRenderState& state) {
    // Braces evaluate from left to right, so the bytes arrive in the order written. Function call
    // parentheses would not promise that.
    state.BlendColor = SColor{byte(in), byte(in), byte(in), byte(in)};
}

void cull(Statement& in, SRenderState& state) {
    state.CullFaceEnable = !in.accept("off");
    if (state.CullFaceEnable) state.CullFace = in.choice<E_FACE_SIDE>();
}

void frontFace(Statement& in, SRenderState& state) {
    state.FrontFace = in.choice<E_FACE_WINDING>();
}

void depth(Statement& in, SRenderState& state) {
    // This sets depth writing along with the test, so a "depth-write" statement must come after
    // "depth" to have a lasting effect.
    state.DepthTestEnable = state.DepthMask = !in.accept("off");
    if (state.DepthTestEnable) state.DepthFunc = in.choice<E_COMPARE_FUNC>();
}

void depthWrite(Statement& in, SRenderState& state) {
    state.DepthMask = in.flag();
}

void polygonMode(Statement& in, SRenderState& state) {
    state.PolygonModeFront = state.PolygonModeBack = in.choice<E_POLYGON_MODE>();
}

void polygonOffset(Statement& in, SRenderState& state) {
    state.PolygonOffsetFillEnable = !in.accept("off");
    if (!state.PolygonOffsetFillEnable) return;
    state.PolygonOffsetFactor = real(in);
    state.PolygonOffsetUnits = real(in);
}

void lineWidth(Statement& in, SRenderState& state) {
    state.LineWidth = real(in);
}

void pointSize(Statement& in, SRenderState& state) {
    state.PointSize = real(in);
}

void alphaToCoverage(Statement& in, SRenderState& state) {
    state.SampleAlphaToCoverageEnable = in.flag();
}

void sampleCoverage(Statement& in, SRenderState& state) {
    state.SampleCoverageEnable = !in.accept("off");
    if (!state.SampleCoverageEnable) return;
    state.SampleCoverageValue = real(in);
    // Without the word, an inherited inversion is cleared.
    state.SampleCoverageInvert = in.accept("inverted");
}

void stencil(Statement& in, SRenderState& state) {
    state.StencilTestEnable = !in.accept("off");
    if (!state.StencilTestEnable) return;
    state.StencilFunc = in.choice<E_COMPARE_FUNC>();
    state.StencilFuncRef = byte(in);
    // The mask is optional and defaults to all eight bits.
    state.StencilFuncMask = in.atEnd() ? 0xFF : byte(in);
}

// The order is stencil test failed, depth test failed, both passed. The stencil test itself is
// switched on by "stencil" only.
void stencilOp(Statement& in, SRenderState& state) {
    state.StencilOpFail = in.choice<E_STENCIL_OP>();
    state.StencilOpZFail = in.choice<E_STENCIL_OP>();
    state.StencilOpZPass = in.choice<E_STENCIL_OP>();
}

// Keywords are compared as whole words, so "blend" does not catch "blend-color" and the order of
// the entries is free.
constexpr struct {
    std::string_view keyword;
    void (*read)(Statement&, SRenderState&);
} StateStatements[] = {
    {"blend", blend},
    {"blend-color", blendColor},
    {"cull", cull},
    {"front-face", frontFace},
    {"depth", depth},
    {"depth-write", depthWrite},
    {"polygon-mode", polygonMode},
    {"polygon-offset", polygonOffset},
    {"line-width", lineWidth},
    {"point-size", pointSize},
    {"alpha-to-coverage", alphaToCoverage},
    {"sample-coverage", sampleCoverage},
    {"stencil", stencil},
    {"stencil-op", stencilOp},
};

}  // namespace

bool readStateStatement(Statement& statement, SRenderState& state) {
    for (const auto& [keyword, read] : StateStatements) {
        if (!statement.accept(keyword)) continue;
        read(statement, state);
        // True even if the reader failed: the error stays in the statement, where the caller has
        // to look for it.
        return true;
    }
    return false;
}

}  // namespace effects
