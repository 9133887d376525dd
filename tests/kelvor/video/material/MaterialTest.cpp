/*
 * Tests how materials store, compare, hash, copy and save their values, and then vertex attribute
 * maps and lights. Materials are allocated from a finished renderer, and their parameters are
 * addressed by IDs that follow the order of declaration. Many checks build on the steps before
 * them, because values, dirty flags and kept hash codes carry over from call to call. The lifetime
 * tests construct their own benches, so that a device can go away in the middle of a test.
 */
#include "MaterialFixture.h"
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"

#include <cmath>
#include <optional>

namespace kelvor::video::test {
namespace {

using Material = MaterialTest;

TEST_F(Material, BecomesDirtyOnlyWhenAValueChanges) {
    manager().beginMaterialRenderer("tinted", true);
    // Declared ahead of the technique so that Tint is a Colorf with ID 0 although the uniform is a
    // Float4. Binding then adds Scale as 1 and Warp as 2.
    manager().addParameterInternal("Tint", Type::Constant, Value::Colorf, 1, true);
    addTechnique("main", shader({{"Tint", Value::Float4}, {"Scale", Value::Float}, {"Warp", Value::Float4x4}}));
    const MaterialPtr material = CMaterial::allocate(finish());
    // Clears the flag, makes one change and tells whether the flag came back. Values stay set for
    // the next call.
    const auto dirties = [&](auto change) {
        material->unsetParametersDirty(0);
        change();
        return material->areParametersDirty(0);
    };
    EXPECT_TRUE(material->areParametersDirty(0));
    EXPECT_TRUE(dirties([&] { material->setParameter(0, 0, SColorf(0.5f, 0, 0, 1)); }));
    // About 5e-7 away from the stored 0.5, which counts as the same colour.
    EXPECT_FALSE(dirties([&] { material->setParameter(0, 0, SColorf(0.5000005f, 0, 0, 1)); }));
    EXPECT_FALSE(dirties([&] { material->setParameterCvt(1, 0, 0); }));
    // Scale has one element, so index 1 is out of range and must change nothing.
    EXPECT_FALSE(dirties([&] { material->setParameter(1, 1, 4.0f); }));
    EXPECT_TRUE(dirties([&] { material->setParameter(2, core::IdentityMatrix); }));
    EXPECT_TRUE(dirties([&] { material->reset(); }));
}

TEST_F(Material, HashCodeHoldsShaderBlendFactorAndValues) {
    PackedState blended;
    blended.BlendFactorSrc = E_BLEND_FACTOR::SourceAlpha;
    const ShaderPtr program = new DeclaredShader(0x1234, {{"Count", Value::Int}, {"BoneMatrices", Value::Float4x4}});
    const RendererPtr effect = renderer(program, 1, blended);
    const MaterialPtr material = CMaterial::allocate(effect);
    material->setParameter(0, 0, 0x0201);
    material->setParameter(1, translation(9));
    // The driver may commit the material before anyone asks for its hash.
    material->unsetParametersDirty(0);
    effect->getPass(0, 0).Changed = false;

    // Covers the bytes of Count from the lowest, 1, 2, 0, 0: 1 * 13 + 2 = 15, and two more steps
    // give 15 * 169 = 2535, whose low byte is 231. The matrix adds nothing.
    const std::uint32_t valueHash = ((1 * 13 + 2) * 13 * 13) & 0xFF;
    // The top byte is 0x12 ^ 0x34 = 0x26 from the shader's ID, bits 8 to 11 hold the source blend
    // factor, 4 for SourceAlpha, and the low byte holds the values.
    EXPECT_EQ(material->getHashCode(), (0x12u ^ 0x34u) << 24 | 4u << 8 | valueHash);
    effect->setRenderState(0, 0, {});
    EXPECT_EQ(material->getHashCode() >> 8 & 0xF, 1u);
    // A technique of two passes gets all ones in place of a code of its own.
    EXPECT_EQ(CMaterial::allocate(renderer(program, 2))->getHashCode(), 0xFFFFFFFFu);
}

TEST_F(Material, KeptHashCodesFollowEveryWriteOfTheirRendererRenderStates) {
    PackedState blended;
    blended.BlendFactorSrc = E_BLEND_FACTOR::SourceAlpha;
    const ShaderPtr program = shader({});
    manager().beginMaterialRenderer(nullptr, false);
    addTechnique("main", program);
    addTechnique("other", program);
    const RendererPtr effect = finish();
    manager().beginMaterialRenderer(nullptr, false);
    addTechnique("main", program, true, 1, blended);
    addTechnique("other", program);
    const RendererPtr source = finish();
    const MaterialPtr material = CMaterial::allocate(effect);
    // Reads the source blend factor of both techniques. Asking for the codes also gives the
    // material a chance to keep them, so one that a later write fails to discard shows up in the
    // next call.
    const auto factors = [&] {
        return std::pair(material->getHashCode(0) >> 8 & 0xF, material->getHashCode(1) >> 8 & 0xF);
    };
    ASSERT_EQ(factors(), std::pair(1u, 1u));
    // The material has none of its own to write.
    material->setRenderStateInternal(1, 0, blended);
    EXPECT_EQ(factors(), std::pair(1u, 1u));
    EXPECT_EQ(CMaterial::getRenderStateBlockSize(), 0u);

    effect->setRenderState(1, 0, blended);
    EXPECT_EQ(factors(), std::pair(1u, 4u));
    // Read back from attributes, as an editor's file would give them.
    const auto stored = attributes();
    source->serializeAttributes(stored.get());
    // Only the first technique of source is blended, so reading its attributes must set technique
    // 0 to 4 and put technique 1 back to 1.
    effect->deserializeAttributes(stored.get());
    EXPECT_EQ(factors(), std::pair(4u, 1u));
    effect->setRenderState(0, 0, {});
    EXPECT_EQ(factors(), std::pair(1u, 1u));
    EXPECT_EQ(material->clone()->getHashCode(1), material->getHashCode(1));
}

TEST_F(Material, OrderIsAStrictWeakOrderThatAgreesWithEquality) {
    const std::vector<Uniform> uniforms = {
        {"Sampler0", Value::Sampler2D}, {"Scale", Value::Float}, {"Warp", Value::Float4x4}};
    const ShaderPtr program = shader(uniforms);
    PackedState noDepth, additive;
    noDepth.DepthMask = false;
    additive.BlendFactorDest = E_BLEND_FACTOR::One;
    std::vector<RendererPtr> renderers = {renderer(program),
                                          renderer(program),
                                          renderer(program, 1, noDepth),
                                          renderer(program, 1, additive),
                                          renderer(program, 2),
                                          renderer(shader(uniforms), 2)};
    manager().beginMaterialRenderer("global scale", true);
    // The technique is added inside the call because binding needs its ID and must happen before
    // finish().
    manager().bindGlobalParameter(globals().addParameter("Scale", Type::Constant, Value::Float),
                                  addTechnique("main", program, true, 2), 0, 1, Stage::Vertex);
    renderers.push_back(finish());

    const TexturePtr textures[] = {nullptr, texture()};
    std::vector<MaterialPtr> all;
    for (const RendererPtr& effect : renderers) {
        for (int variant = 0; variant < 8; ++variant) {
            all.push_back(CMaterial::allocate(effect));
            all.back()->setParameter(0, 0, textures[variant & 1]);
            // As a float, NAN is unequal to itself and neither less nor greater than 1, so
            // comparing with plain operators would make a clone differ from its original and upset
            // the order.
            all.back()->setParameter(1, 0, variant & 2 ? NAN : 1.0f);
            if (variant & 4) all.back()->setParameter(2, translation(1));
        }
    }

    // A strict weak order ranks each element by how many come before it.
    std::vector<std::ptrdiff_t> rank;
    // Equal materials must get the same count and a lesser one a smaller count, so < and == can be
    // checked against the ranks for every pair. An order that is not transitive would disagree
    // somewhere.
    for (const MaterialPtr& a : all)
        rank.push_back(std::count_if(all.begin(), all.end(), [&](auto& b) { return *b < *a; }));
    int equalPairs = 0;
    for (std::size_t a = 0; a < all.size(); ++a) {
        EXPECT_TRUE(*all[a]->clone() == *all[a]);
        for (std::size_t b = 0; b < all.size(); ++b) {
            ASSERT_EQ(*all[a] < *all[b], rank[a] < rank[b]) << a << ' ' << b;
            ASSERT_EQ(*all[a] == *all[b], rank[a] == rank[b]) << a << ' ' << b;
            // Asking for a < b counts a pair once and leaves out each material's equality with
            // itself.
            equalPairs += a < b && *all[a] == *all[b];
        }
    }
    EXPECT_EQ(equalPairs, 8) << "only the first two renderers draw alike";
    // With eight variants a renderer, 16 is variant 0 of the third, which differs in its depth
    // mask but not in its parameters. 20 is variant 4 there, with another matrix.
    EXPECT_TRUE(all[0]->areParametersEqual(0, 1, *all[16], 0));
    EXPECT_FALSE(all[0]->areParametersEqual(0, 1, *all[20], 0));
    EXPECT_TRUE(all[0]->compare(0, 1, *all[1], 0));
}

TEST(MaterialLifetime, ClonesOwnTheirReferencesOverTwoDevices) {
    const auto light = CLight::allocate();
    for (int round = 0; round < 2; ++round) {
        MaterialBench bench;
        const TexturePtr picture = bench.texture();
        RendererPtr effect = bench.renderer(
            bench.shader(
                {{"Bones", Value::Float4x4, 2}, {"Light0Position", Value::Float4}, {"Light1Position", Value::Float4}},
                {{"Sampler0", Value::Sampler2D}, {"FogColor", Value::Float4}, {"Color", Value::Float4}}),
            1, {}, 1);
        // Light1Position, beyond the one material light, and FogColor are bound to global
        // parameters and make up the two pairs. Bones, Light0Position, Sampler0 and Color remain
        // as 0 to 3.
        ASSERT_EQ(effect->getParameterID(Type::Color), 3);
        ASSERT_EQ(effect->getPass(0, 0).getGlobalPairs().size(), 2u);
        // Values set on the renderer are the ones that materials allocated afterwards start with.
        effect->setParameter(0, 1, translation(1));
        effect->setParameter(1, 0, light);
        effect->setParameter(2, 0, picture);

        MaterialPtr original = CMaterial::allocate(effect, "original");
        MaterialPtr copy = original->clone();
        CMaterial::HeapPtr scratch = original->cloneHeap("scratch");
        original->setParameter(0, 1, translation(2));
        original = nullptr;
        EXPECT_STREQ(copy->getName(), "original");
        EXPECT_EQ(valueOf<core::matrix4>(*copy, 0, 1), translation(1));
        EXPECT_TRUE(*scratch == *copy);
        // The holders are picture, effect, copy and scratch; original has already given its
        // reference back.
        EXPECT_EQ(picture->getReferenceCount(), 4);

        scratch = nullptr;
        copy = nullptr;
        effect = nullptr;
        // The materials and effect are gone, so the manager holds the renderer alone, and removing
        // it has to release the picture and the light.
        EXPECT_EQ(bench.manager().removeAll(), 1);
        EXPECT_EQ(picture->getReferenceCount(), 1);
        EXPECT_EQ(light->getReferenceCount(), 1);
        EXPECT_EQ(core::dumpProcessBufferAllocations(nullptr, ELL_INFORMATION), 0);
        EXPECT_TRUE(bench.device.log.lines().empty());
    }
}

TEST(MaterialLifetime, AMaterialMayOutliveItsDriver) {
    // Declared first and therefore destroyed last: a device still exists when the material is
    // released after the bench has gone.
    const support::NullDevice keepsSharedStrings;
    std::optional<MaterialBench> bench(std::in_place);
    bench->manager().beginMaterialRenderer("late", true);
    bench->addTechnique("fogged", bench->shader({{"FogDensity", Value::Float}}));
    bench->manager().createPinkWireFrameTechnique("pink");
    const MaterialPtr material = CMaterial::allocate(bench->finish());
    bench.reset();
    EXPECT_EQ(material->getMaterialRenderer()->getDriver(), nullptr);
    // Technique 1 is the pink one, whose shader must have let go of the driver too.
    EXPECT_EQ(material->getMaterialRenderer()->getPass(1, 0).Shader->getDriver(), nullptr);
}

TEST_F(Material, KeepsTechniqueAndValuesThroughAttributes) {
    manager().beginMaterialRenderer("effect", true);
    addTechnique("plain", shader({{"Offset", Value::Float3}}));
    addTechnique("fancy", shader({{"Steps", Value::Int2}}));
    const RendererPtr effect = finish();
    const MaterialPtr source = CMaterial::allocate(effect, "rock"), target = CMaterial::allocate(effect);
    EXPECT_FALSE(source->setTechnique(2));
    EXPECT_TRUE(source->setTechnique(1));
    // ID 1 is Steps, since Offset in the first technique took 0.
    source->setParameter(1, 0, core::vector2di(4, 5));
    const auto stored = attributes();
    source->serializeAttributes(stored.get());
    EXPECT_EQ(stored->getString("Material Renderer"), "effect");
    EXPECT_EQ(stored->getString("BaseTechnique"), "fancy");

    // Gives the target a hash code to keep, which reading the attributes must make invalid.
    target->getHashCode(1);
    target->deserializeAttributes(stored.get());
    EXPECT_TRUE(*target == *source);
    stored->clear();
    target->deserializeAttributes(stored.get());
    EXPECT_EQ(target->getTechnique(), 1);
}

TEST_F(Material, VertexAttributeMapsFollowThePassesOfAllTechniques) {
    manager().beginMaterialRenderer("effect", true);
    for (const int passes : {2, 1, 3}) addTechnique(nullptr, shader({}), true, passes);
    const auto table = CMaterialVertexAttributeMap::allocate(finish());
    const boost::intrusive_ptr<CVertexAttributeMap> map = new CVertexAttributeMap;
    (*map)[E_VERTEX_ATTRIBUTE::Normal] = 2;
    table->set(2, 0, map);
    ASSERT_EQ(table->totalMapCount(), 6u);
    // The table is one array, pass after pass: two passes of technique 0 and one of technique 1
    // come first, so technique 2 starts at index 3.
    EXPECT_EQ(table->getMaps()[3], map);

    EXPECT_EQ(table->clone(false)->get(2), map);
    const auto deep = table->clone(true);
    EXPECT_NE(deep->get(2), map);
    EXPECT_EQ(deep->get(2)->getTable(), map->getTable());
    table->set(2, 0, nullptr);
    // The shallow clone was a temporary and the deep one holds a copy, so once the table's entry
    // is cleared map itself is the only holder.
    EXPECT_EQ(map->getReferenceCount(), 1u);
}

using Light = MaterialTest;

TEST_F(Light, FollowsItsSourceUntilDetached) {
    STransformationSource* source = nullptr;
    const auto light = CLight::allocate(&source);
    core::matrix4 node = translation(1);
    source->attach(&node);
    // The light keeps the pointer and not a copy, so this later value is the one it must show. The
    // matrix has to stay alive while it is attached.
    node[12] = 2;
    EXPECT_FALSE(light->setAbsoluteTransformation(translation(9)));
    EXPECT_EQ(device.log.errors().size(), 1u);

    // Detaching takes over the matrix as it stands, so the 3 written next is not seen and the
    // light can be set directly again.
    source->detach();
    node[12] = 3;
    EXPECT_EQ(light->getAbsoluteTransformation(), translation(2));
    EXPECT_TRUE(light->setAbsoluteTransformation(translation(9)));
    EXPECT_EQ(light->getAbsoluteTransformation(), translation(9));
    EXPECT_TRUE(light->clone()->getAbsoluteTransformation().isIdentity());
}

TEST_F(Light, KeepsItsSettingsThroughCloningAndAttributes) {
    const auto light = CLight::allocate();
    light->setType(E_LIGHT_TYPE::Spot);
    light->setSpecularColor({0, 0.25f, 0, 1});
    light->setInnerConeAngle(10);
    light->setCastShadows(false);
    const auto stored = attributes();
    // Saving the clone checks both ways of copying at once: a setting lost in either would be
    // wrong in read.
    light->clone()->serializeAttributes(stored.get());
    EXPECT_EQ(stored->getString("Type"), "Spot");

    const auto read = CLight::allocate();
    read->deserializeAttributes(stored.get());
    EXPECT_EQ(read->getType(), E_LIGHT_TYPE::Spot);
    EXPECT_EQ(read->getSpecularColor().g, 0.25f);
    EXPECT_EQ(read->getInnerConeAngle(), 10);
    // The outer cone and the radius were not set above; their defaults have to come through as
    // well.
    EXPECT_EQ(read->getOuterConeAngle(), 45);
    EXPECT_EQ(read->getRadius(), std::numeric_limits<float>::max());
    EXPECT_FALSE(read->getCastShadows());
}

}  // namespace
}  // namespace kelvor::video::test
