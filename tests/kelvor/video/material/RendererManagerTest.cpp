/*
 * Drives the renderer manager through its building steps and checks what it accepts, refuses and
 * produces. A renderer is begun, given techniques, passes, parameters and bindings, and then
 * ended; a second one cannot be begun in between. A finished pass holds its bindings both as a
 * list by uniform and as grouped pairs, and many expectations rest on these. Reading the log
 * through takeLine also empties it, so the order of checks matters. The last tests cover shared
 * material instances and shaders found by name or hash value.
 */
#include "MaterialFixture.h"
#include "kelvor/video/material/builder/UniqueName.h"
#include "support/TempFolder.h"

#include <set>

namespace kelvor::video::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Pair = SShaderParameterBinding;

// Copies a span into a vector, which the matchers can compare and print.
template <class T>
std::vector<T> listOf(std::span<const T> items) {
    return {items.begin(), items.end()};
}

class RendererManager : public MaterialTest {
protected:
    // The defaults leave type, value type and array size open; binding the parameter to a uniform
    // then settles them, as offset becoming a Float3 shows further down.
    auto addParameter(const char* name, Type type = Type::Unknown, Value value = Value::Unknown,
                      std::uint32_t count = UnknownArraySize) {
        return manager().addParameterInternal(name, type, value, count, true);
    }
    std::uint16_t global(const char* name) const { return globals().getId(name) | GlobalBindingBit; }
    /// The one line logged since the last call.
    std::string takeLine() {
        // The lines are copied before the log is cleared. With none or several lines the whole
        // list is returned as text, so a failed comparison shows what was logged.
        const auto lines = device.log.lines();
        device.log.clear();
        return lines.size() == 1 ? lines[0] : testing::PrintToString(lines);
    }
};

TEST(UniqueName, AppendsLettersUntilTheNameIsFree) {
    std::set<std::string> taken;
    std::vector<std::string> names;
    const auto isTaken = [&](const char* name) { return taken.contains(name); };
    // Each name is put into taken before the next one is asked for, otherwise T would come back
    // each time. 80 rounds are needed to reach index 79, where the suffix has grown to BBAA.
    for (int i = 0; i < 80; ++i) names.push_back(*taken.insert(*detail::makeUniqueName("T", isTaken)).first);
    const std::pair<int, const char*> expected[] = {{0, "T"},    {1, "TA"},    {26, "TZ"},
                                                    {27, "TAA"}, {53, "TBAA"}, {79, "TBBAA"}};
    for (const auto& [index, name] : expected) EXPECT_EQ(names[index], name);
    // The name is free, yet it is refused for its length alone.
    EXPECT_FALSE(detail::makeUniqueName(std::string(5000, 'x'), isTaken));
}

TEST_F(RendererManager, ANameIsMadeUniqueOrFindsItsOwner) {
    const RendererPtr first = namedRenderer("Foo", {"main"});
    EXPECT_TRUE(manager().beginMaterialRenderer("Foo", false));
    // Techniques without a name get a generated one that is made unique in the same way, so the
    // second is called TechniqueA.
    addTechnique(nullptr, shader({}));
    addTechnique(nullptr, shader({}));
    const RendererPtr second = finish();
    EXPECT_STREQ(second->getName(), "FooA");
    EXPECT_EQ(second->getTechniqueID("TechniqueA"), 1);
    EXPECT_EQ(second->getTechniqueID("main"), InvalidTechniqueID);

    // With true the name is not altered: the call fails, but ending then returns the renderer that
    // owns the name. Nothing stays open after that, so one more end gives the invalid id.
    EXPECT_FALSE(manager().beginMaterialRenderer("Foo", true));
    EXPECT_EQ(takeLine(), "Material renderer name exists already: Foo");
    EXPECT_EQ(finish(), first);
    EXPECT_EQ(manager().endMaterialRenderer(), InvalidRendererID);
}

TEST_F(RendererManager, StepsOutOfOrderAreRefused) {
    // The argument is evaluated before takeLine runs, so the line read belongs to that very call.
    // An accepted step returns a fixed word and leaves the log alone.
    const auto refusal = [&](auto result) { return result ? "accepted" : takeLine(); };
    EXPECT_EQ(refusal(manager().beginTechnique("a", true)),
              "Trying to create a technique with no renderer in construction");
    manager().beginMaterialRenderer("Foo", true);
    EXPECT_EQ(refusal(manager().beginMaterialRenderer("Bar", true)),
              "Trying to create a newly material renderer while already creating one");
    EXPECT_EQ(refusal(manager().addRenderPass(shader({}), {})), "Adding a renderpass outside of technique definition");
    EXPECT_EQ(refusal(manager().endTechnique(true)), "Ending a technique when none is begun");
    EXPECT_EQ(refusal(manager().beginTechnique("", true)), "Empty technique name");

    manager().beginTechnique("a", true);
    EXPECT_EQ(refusal(manager().beginTechnique("b", true)), "Trying to create a technique while already creating one");
    EXPECT_FALSE(manager().endTechnique(true)) << "no pass, so the name stays free";
    EXPECT_TRUE(addTechnique("a", shader({})));
    EXPECT_EQ(refusal(manager().beginTechnique("a", true)),
              "Technique name exists already in material renderer under construction");
    // Together with technique a these seven make eight, the maximum.
    for (int i = 1; i < 8; ++i) addTechnique(nullptr, shader({}));
    EXPECT_EQ(refusal(manager().beginTechnique("z", true)),
              "creating material renderer Foo: can not add technique z, maximum number of techniques reached (8)");

    EXPECT_EQ(refusal(addParameter("p", Type::Texture, Value::Float)),
              "texture parameter type and value type mismatch");
    EXPECT_EQ(refusal(addParameter("p", Type::LightPosition)),
              "Light parameter subtypes not allowed in materials, only in shaders.");
    EXPECT_EQ(refusal(addParameter("p", Type::TextureBias)),
              "Can not add automatically bound parameters to materials.");
    EXPECT_EQ(refusal(addParameter("p", Type::Time)), "Can not add automatic parameters to materials.");
    // The refusals above did not reserve the name p, so this call succeeds and only the next one
    // is a duplicate.
    const auto id = addParameter("p");
    EXPECT_EQ(refusal(addParameter("p")), "Duplicate parameter name : p");
    EXPECT_EQ(manager().getParameterID("p"), id);
}

TEST_F(RendererManager, AMismatchedBindingChangesNothing) {
    // The uniforms have the indexes 0 to 3 in this order, and the cases below refer to them by
    // these numbers. Index 4 is therefore just past the end.
    const ShaderPtr program = shader({{"World", Value::Float4x4},
                                      {"Sampler0", Value::Sampler2D},
                                      {"DiffuseColor", Value::Float4},
                                      {"Wobble", Value::Float4}});
    manager().beginMaterialRenderer("Foo", true);
    const auto technique = addTechnique("main", program, false);
    const struct {
        Type type;
        Value value;
        std::uint32_t count;
        Type boundAs;
        std::uint16_t uniform;
        const char* message;
    } cases[] = {
        {Type::Color, Value::Color, 1, Type::Color, 4, "invalid shader parameter id"},
        {Type::Color, Value::Color, 1, Type::Color, 1, "texture parameter type mismatch"},
        {Type::Color, Value::Color, 1, Type::DiffuseColor, 2, "invalid subtype"},
        {Type::Constant, Value::Float4x4, 1, Type::Constant, 0, "parameter type is not bindable"},
        {Type::Color, Value::Color, 1, Type::Color, 3, "subtype mismatch with shader parameter type"},
        {Type::Color, Value::Float3, 1, Type::Color, 2, "parameter value type mismatch"},
        {Type::Color, Value::Color, 2, Type::Color, 2, "parameter array size mismatch"},
    };
    for (const auto& c : cases) {
        // The message doubles as the parameter's name, which keeps the names distinct within one
        // renderer.
        const auto id = addParameter(c.message, c.type, c.value, c.count);
        EXPECT_FALSE(manager().bindParameter(id, c.boundAs, technique, 0, c.uniform, Stage::Vertex));
        EXPECT_EQ(takeLine(), c.message);
    }
    // A successful binding changes the type that the shader itself holds for the uniform.
    // DiffuseColor still leads to uniform 2 here, so the refused attempts left it alone; after the
    // accepted one below, Color leads there.
    EXPECT_EQ(program->getParameterID(Type::DiffuseColor, Stage::Vertex), 2);

    const auto color = addParameter("color", Type::Color, Value::Color, 1);
    EXPECT_FALSE(manager().bindParameter(color, technique, 1, 2, Stage::Vertex));
    EXPECT_EQ(takeLine(), "invalid pass");
    EXPECT_FALSE(manager().bindGlobalParameter(globals().getId("DynamicLight0"), technique, 0, 9, Stage::Vertex));
    EXPECT_EQ(takeLine(), "invalib global bind parameters");
    EXPECT_TRUE(manager().bindParameter(color, technique, 0, 2, Stage::Vertex));
    EXPECT_EQ(program->getParameterID(Type::Color, Stage::Vertex), 2);
}

TEST_F(RendererManager, PairsAreGroupedIntoPlainSpecialAndGlobal) {
    // Automatic parameters are sorted to the front, so the vertex indexes are World 0, Offset 1
    // and Wind 2, not the order written here.
    const ShaderPtr program = shader({{"Offset", Value::Float3}, {"World", Value::Float4x4}, {"Wind", Value::Float}},
                                     {{"Sampler0", Value::Sampler2D}, {"Fade", Value::Float}});
    const std::uint16_t wind = globals().addParameter("Wind", Type::Constant, Value::Float);
    manager().beginMaterialRenderer("Foo", true);
    const auto technique = addTechnique("main", program, false);
    const auto map = addParameter("map"), unused = addParameter("unused"), fade = addParameter("fade"),
               offset = addParameter("offset");
    manager().bindParameter(unused, technique, 0, 2, Stage::Vertex);
    // This replaces the binding made one line earlier on the same uniform. The parameter unused is
    // then left without a uniform and is dropped at the end, which moves fade from id 2 to 1 and
    // offset from 3 to 2.
    manager().bindGlobalParameter(wind, technique, 0, 2, Stage::Vertex);
    manager().bindParameter(offset, technique, 0, 1, Stage::Vertex);
    manager().bindParameter(map, technique, 0, 0, Stage::Fragment);
    manager().bindParameter(fade, technique, 0, 1, Stage::Fragment);
    RendererPtr effect = finish();
    EXPECT_EQ(takeLine(), "finalizing renderer Foo: unused parameter: unused");

    const SRenderPass& pass = effect->getPass(0, 0);
    // The list runs through the vertex uniforms and then the fragment ones, without the automatic
    // World; 0x8000 marks a global parameter here. In the pairs the uniform comes first and 0x8000
    // marks the fragment stage: {0x8001, 1} feeds fragment uniform 1 from fade. Two plain pairs
    // come first, then the special texture, then the global.
    EXPECT_THAT(listOf(pass.Bindings), ElementsAre(2, 0x8000 | wind, 0, 1));
    EXPECT_THAT(listOf(pass.Pairs), ElementsAre(Pair{1, 2}, Pair{0x8001, 1}, Pair{0x8000, 0}, Pair{2, wind}));
    EXPECT_EQ(pass.PlainCount, 2);
    EXPECT_EQ(pass.SpecialCount, 1);
    EXPECT_EQ(effect->getParameterID(Type::Texture), 0);
    EXPECT_EQ(effect->getParameterDef(2)->ValueType, Value::Float3);
    EXPECT_EQ(effect->getParameterID("offset", 3), InvalidParameterID);

    // The pass still uses the global, so it cannot be removed until the last reference to the
    // renderer is gone and the manager has let go of it.
    EXPECT_FALSE(globals().remove(wind));
    effect = nullptr;
    manager().removeAll();
    EXPECT_TRUE(globals().remove(wind));
}

TEST_F(RendererManager, UnboundUniformsAreBoundAtTheEndWithAWarning) {
    manager().beginMaterialRenderer("Foo", true);
    addTechnique("a",
                 shader({{"Weights", Value::Float, 3},
                         {"Light2Position", Value::Float4},
                         {"SceneAmbientLight", Value::Float4},
                         {"FogStartEnd1", Value::Float2}}),
                 false);
    EXPECT_THAT(device.log.lines(), IsEmpty());
    const RendererPtr effect = finish();
    // Only Weights needs a new material parameter and gets a warning; the other three are fed from
    // globals. Light2 is the only light in the shader and takes DynamicLight0, so the number in a
    // uniform's name is not the number of the dynamic light.
    EXPECT_EQ(takeLine(), "unbound parameter Weights for shader declared");
    EXPECT_THAT(listOf(effect->getPass(0, 0).Bindings),
                ElementsAre(0, global("DynamicLight0"), global("SceneAmbientLight"), global("FogStartEnd1")));
    EXPECT_EQ(effect->getParameterDef(0)->ArraySize, 3u);
}

TEST_F(RendererManager, AllFieldsOfAMaterialLightComeFromIt) {
    const RendererPtr effect = renderer(shader({{"Light0Position", Value::Float4}, {"Light1Position", Value::Float4}},
                                               {{"Light0DiffuseColor", Value::Float3}}),
                                        1, {}, 1);
    // Position and diffuse colour of light 0 share material parameter 0 although they sit in
    // different stages. Light 1 then takes the first dynamic light.
    EXPECT_THAT(listOf(effect->getPass(0, 0).Bindings), ElementsAre(0, global("DynamicLight0"), 0));
    EXPECT_EQ(effect->getParameterID("light0"), 0);
    EXPECT_EQ(effect->getBindedLightCount(0, 0), 1);
    EXPECT_THAT(device.log.lines(), IsEmpty());
}

TEST_F(RendererManager, UniformsThatTheDriverCannotFeedStayUnfed) {
    // The null driver has one dynamic light.
    const RendererPtr effect = renderer(shader({{"Light0Position", Value::Float4},
                                                {"Light1Position", Value::Float4},
                                                {"FogColor4", Value::Float4},
                                                {"ClipPlane0", Value::Float4},
                                                {"Sampler2_bias", Value::Float}}));
    // Light 0 uses up the single dynamic light, so light 1 gets none. Sampler2_bias stays unfed
    // too, as the shader has no Sampler2. Unfed uniforms keep their place in the list but form no
    // pair.
    EXPECT_THAT(listOf(effect->getPass(0, 0).Bindings),
                ElementsAre(global("DynamicLight0"), UnfedBinding, UnfedBinding, UnfedBinding, UnfedBinding));
    EXPECT_EQ(effect->getPass(0, 0).Pairs.size(), 1u);
    EXPECT_TRUE(device.log.contains("light ID exceeds max dynamic light count: Light1Position"));
    EXPECT_TRUE(*CMaterial::allocate(effect) == *CMaterial::allocate(effect));
}

TEST_F(RendererManager, BiasUniformsAndBoneTexturesTravelWithTheTextures) {
    const RendererPtr effect = renderer(shader({{"Sampler1_bias", Value::Float},
                                                {"Sampler0", Value::Sampler2D},
                                                {"Sampler1", Value::Sampler2D},
                                                {"BoneTexture", Value::Sampler2D}}));
    // The bias uniform shares parameter 1 with the Sampler1 it belongs to. All four count as
    // special, bias and bone texture included.
    EXPECT_THAT(listOf(effect->getPass(0, 0).Bindings), ElementsAre(1, 0, 1, 2));
    EXPECT_EQ(effect->getPass(0, 0).SpecialCount, 4);
}

TEST_F(RendererManager, WhatIsBrokenIsDrawnAsPinkWireframe) {
    const auto isPink = [](const SRenderPass& pass) {
        return pass.Shader->getName() == std::string("Pink Bad Shader") &&
               pass.RenderState.PolygonModeBack == E_POLYGON_MODE::Line;
    };
    manager().beginMaterialRenderer("unfinished", true);
    manager().beginTechnique("never ended", true);
    // Ending the renderer while its technique is still open gives a usable renderer with one
    // replacement technique, not an invalid id.
    const RendererPtr empty = finish();
    EXPECT_EQ(empty->getTechniqueID("**invalid**"), 0);
    EXPECT_TRUE(isPink(empty->getPass(0, 0)));

    manager().beginMaterialRenderer("missing shader", true);
    manager().beginTechnique("main", true);
    // The pass is refused, but the technique can still be ended and its pass 0 is then the pink
    // one, so drawing code finds a shader there.
    EXPECT_FALSE(manager().addRenderPass("no such shader", {}));
    EXPECT_EQ(takeLine(), "could not find shader");
    manager().endTechnique(true);
    EXPECT_TRUE(isPink(finish()->getPass(0, 0)));

    const RendererPtr pink = manager().createPinkWireFrameMaterialRenderer("pink");
    EXPECT_EQ(pink->getTechniqueID("invalid"), 0);
    EXPECT_EQ(manager().createPinkWireFrameMaterialRenderer("pink"), pink);
}

TEST_F(RendererManager, TheSharedInstanceLastsWhileItOrItsRendererIsUsed) {
    RendererPtr effect = renderer(shader({{"Scale", Value::Float}}));
    const std::uint16_t id = effect->getID();
    manager().getMaterialInstance(id)->setParameter(0, 0, 2.0f);
    // The renderer is still held here, which is enough to keep the instance and its 2.0. In the
    // next round only the instance itself is held, and that is enough as well.
    manager().clearUnusedInstances();
    effect = nullptr;
    MaterialPtr shared = manager().getMaterialInstance(id);
    manager().clearUnusedInstances();
    EXPECT_EQ(valueOf<float>(*shared, 0), 2.0f);
    // The second argument resets the shared instance in place: the same object comes back with its
    // 2.0 gone, which also affects other holders.
    EXPECT_EQ(manager().getMaterialInstance(id, true), shared);
    EXPECT_EQ(valueOf<float>(*shared, 0), 0.0f);

    shared = nullptr;
    // The manager's own instance still holds the renderer, so unused instances have to be cleared
    // before the renderer can be removed.
    EXPECT_FALSE(manager().remove(id));
    manager().clearUnusedInstances();
    EXPECT_TRUE(manager().remove(id));
    EXPECT_EQ(manager().getMaterialInstance(id), nullptr);
}

TEST_F(RendererManager, BuiltInTypesAreAbsentWithoutTheirFile) {
    // The empty data folder has to exist before the first request, so that no file with the
    // built-in effects can be found. It stays in place until the test ends.
    const support::TempDataFolder empty;
    EXPECT_EQ(manager().createMaterialRenderer(E_MATERIAL_TYPE::Reserved), InvalidRendererID);
    EXPECT_THAT(device.log.lines(), IsEmpty());
    EXPECT_EQ(manager().createMaterialInstance(E_MATERIAL_TYPE::UnlitNonTextured), nullptr);
    EXPECT_TRUE(device.log.contains("DefaultEffects.zozi"));
}

using Shaders = MaterialTest;

TEST_F(Shaders, AreSharedByNameAndRemovedWhenUnused) {
    // The cast is unchecked and relies on the fixture running on the null driver. It gives access
    // to createShader with just a name.
    auto& shaders = static_cast<CNullShaderManager&>(*device.driver().getShaderManager());
    const ShaderPtr water = shaders.createShader("water");
    EXPECT_EQ(shaders.createShader("water"), water);
    EXPECT_EQ(shaders.createShader("fire")->getID(), 1);
    // Nobody kept the pointer to fire, so only that shader goes; water is held by a local and
    // keeps its id.
    EXPECT_EQ(shaders.removeUnusedShaders(), 1);
    EXPECT_EQ(shaders.getShaderID("water"), 0);
}

TEST_F(Shaders, WithEqualHashValuesShareABaker) {
    const ShaderPtr first = new DeclaredShader(7, {}), twin = new DeclaredShader(7, {}), other = shader({});
    renderer(first);
    EXPECT_EQ(first->getBatchBaker(), twin->getBatchBaker());
    EXPECT_NE(first->getBatchBaker(), other->getBatchBaker());
    // The comparisons above have to come first, because after this call the twins no longer share
    // a baker.
    manager().removeAllBatchBaker();
    EXPECT_NE(first->getBatchBaker(), twin->getBatchBaker());
}

TEST(ShaderFiles, ASavedShaderIsRegisteredUnderItsStoredName) {
    const support::TempDataFolder folder;
    MaterialBench bench;
    IShaderManager& shaders = *bench.device.driver().getShaderManager();
    // Takes id 0, so the loaded shader must get id 1.
    shaders.createShader("first", "", "", "", "");
    // Saving adds the ending .shd to the given name, while loading wants the full file name. The
    // shader is then registered as declared, the name stored inside the file, not as water.
    ASSERT_TRUE(shaders.serializeShader(bench.shader({{"Scale", Value::Float}}), "water"));
    EXPECT_FALSE(shaders.serializeShader(bench.shader({}), "no/such/folder"));
    EXPECT_FALSE(shaders.loadShader("water"));
    ASSERT_TRUE(shaders.loadShader("water.shd"));

    const ShaderPtr loaded = shaders.getShader(shaders.getShaderID("declared"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getID(), 1);
    EXPECT_EQ(loaded->getVertexAttributeMask(), VertexMask::Position);
    EXPECT_FALSE(shaders.loadShader("water.shd")) << "the name is taken now";
}

}  // namespace
}  // namespace kelvor::video::test
