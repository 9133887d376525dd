/*
 * Feeds effect source text to parse() and checks the effects and the error string that come back.
 * One test reads a nested text, where shaders, defines and render state written at an outer level
 * must turn up in the passes beneath it without leaking to siblings. The other runs a table of
 * faulty texts through the same call and compares the whole message.
 */
#include "tools/effects/Parser.h"

#include <gmock/gmock.h>

namespace effects {
namespace {

using namespace kelvor::video;
using testing::ElementsAre;

TEST(EffectText, InnerLevelsInheritTheSettingsReachedSoFar) {
    const Parsed parsed = parse(R"(
        shaders a.vert a.frag  # for every effect
        effect "Deep Water"
            define WAVES COUNT=3
            parameter Tint color count 2 as "Diffuse Color" = 1 2 3 4  5 6 7 8
            depth off
            technique plain
            technique layered
                blend One "1 - Source Color" "Reverse Subtract"
                pass
                    global Wind
                pass
                    shaders b.vert b.frag
                    stencil "Not Equal" 128 15
                    stencil-op Keep "Increment Wrap" Invert
        effect Dry
            parameter Warp float4x4)",
                                "water.effects");
    ASSERT_EQ(parsed.error, "");
    // Stops the test here on a wrong count, because the plain indexing of effects below would
    // otherwise read past the end.
    ASSERT_EQ(parsed.effects.size(), 2u);

    const Effect& water = parsed.effects[0];
    EXPECT_EQ(water.parameters.at(0).type, E_SHADER_PARAMETER_TYPE::DiffuseColor);
    EXPECT_THAT(water.parameters[0].defaults, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    // The technique "plain" writes no pass, yet it must hold one, made from the settings inherited
    // so far.
    const Pass& plain = water.techniques.at(0).passes.at(0);
    EXPECT_EQ(plain.defines, "#define WAVES\n#define COUNT 3\n");
    // "depth off" clears both the test and the mask, and the blend line of the technique "layered"
    // must not reach this one.
    EXPECT_TRUE(!plain.state.DepthTestEnable && !plain.state.DepthMask && !plain.state.BlendEnable);

    const std::vector<Pass>& layers = water.techniques.at(1).passes;
    ASSERT_EQ(layers.size(), 2u);
    // Wind sits at index 1, after a binding that the pass does not write itself; the next pass has
    // only one, so Wind stays in its own pass.
    EXPECT_TRUE(layers[0].bindings.at(1).isGlobal && !layers[0].state.StencilTestEnable);
    EXPECT_EQ(layers[1].bindings.size(), 1u);
    EXPECT_EQ(layers[1].fragmentShader, "b.frag");
    EXPECT_TRUE(layers[1].state.BlendEquation == E_BLEND_EQUATION::ReverseSubtract);
    EXPECT_TRUE(layers[1].state.StencilFuncRef == 128 && layers[1].state.StencilFuncMask == 15);
    // The second word of stencil-op is the action for a depth failure.
    EXPECT_TRUE(layers[1].state.StencilOpZFail == E_STENCIL_OP::IncrementWrap);

    const Effect& dry = parsed.effects[1];
    EXPECT_EQ(dry.techniques.at(0).name, "default");
    EXPECT_EQ(dry.techniques[0].passes.at(0).vertexShader, "a.vert");
    // "depth off" ended with the effect "Deep Water", whereas the shaders above both effects still
    // apply.
    EXPECT_TRUE(dry.techniques[0].passes[0].state.DepthTestEnable);
    // With no values written, a float4x4 still gets at least sixteen defaults, and the last is 1,
    // as in an identity matrix.
    EXPECT_EQ(dry.parameters.at(0).defaults.at(15), 1);
}

TEST(EffectText, TheFirstFaultIsReportedWithItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"technique t", "x:1: this belongs inside an effect"},
        {"effect \"e", "x:1: the closing quote is missing"},
        {"effect e\nsparkle", "x:2: unknown statement 'sparkle'"},
        {"effect e\ndepth off now", "x:2: unexpected 'now'"},
        {"effect e\ncull Left", "x:2: expected one of: Back, Front, Front and Back"},
        {"effect e\nstencil Always 256", "x:2: expected a whole number from 0 to 255"},
        {"effect e\nparameter p float2 = 1", "x:2: expected a number"},
        {"effect e\nparameter p float = 1,5", "x:2: '1,5' is no number"},
        {"effect e\nbind Tint", "x:2: 'Tint' is no parameter of this effect"},
        {"shaders a b\neffect e\neffect e", "x:3: the effect 'e' exists already"},
        {"\neffect e", "x:2: a pass of 'e' has no shaders"},
    };
    // Exact comparison, so a second message or a different line number fails; lines count from 1
    // and a leading blank one counts too.
    for (const auto& [source, error] : cases) EXPECT_EQ(parse(source, "x").error, error);
}

}  // namespace
}  // namespace effects
