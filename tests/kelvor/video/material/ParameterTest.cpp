/*
 * Checks how uniform names are given a meaning and how a parameter table stores, converts and
 * returns values. The name lookups are free functions tested with lists of cases. The other tests
 * use a fixture with an empty table of its own: add() reserves an entry and returns its id,
 * setters write by id and element, and valueOf reads the result back. A refusal may show in the
 * returned value or only in the device log, so tests look at both.
 */
#include "MaterialFixture.h"
#include "kelvor/core/InitSteps.h"
#include "kelvor/io/IAttributeExchangingObject.h"
#include "support/AllocationCounter.h"

namespace kelvor::video::test {
namespace {

using testing::ElementsAre;

TEST(ParameterNames, GuessesTheMeaningOfAUniform) {
    // Case does not matter, an index such as [0] is ignored, and matWVP shares 38 with the long
    // form. Containing a known word is not enough: ModelViewProjectionMatrix holds projection, yet
    // gives the same 255 as the empty name.
    const std::pair<const char*, int> cases[] = {{"WorldViewProjection", 38},
                                                 {"matWVP", 38},
                                                 {"worldViewProjection[0]", 38},
                                                 {"projection", 36},
                                                 {"Color", 1},
                                                 {"Light", 17},
                                                 {"Texture2", 2},
                                                 {"light[idx].position", 18},
                                                 {"Light0Position", 18},
                                                 {"Point Size", 33},
                                                 {"Sampler1_bias", 32},
                                                 {"systemTime", 61},
                                                 {"worldViewProjectionInverseTransposed", 48},
                                                 {"u_time", 255},
                                                 {"DynamicLight2", 255},
                                                 {"ModelViewProjectionMatrix", 255},
                                                 {"", 255}};
    for (const auto& [name, code] : cases) EXPECT_EQ(static_cast<int>(guessShaderParameterType(name)), code) << name;
}

TEST(ParameterNames, KeepTheirMeaningsWhileTheEngineStopsAndStartsAgain) {
    // The names are the lookup's own: the engine's stop, which empties the shared strings, leaves them be.
    for (int round = 0; round < 3; ++round) {
        // The lookups come before init and exit, so rounds 1 and 2 ask again after one and two
        // more stops. A lookup holding pointers into the emptied strings could fail there.
        EXPECT_EQ(static_cast<int>(guessShaderParameterType("matWVP")), 38) << round;
        EXPECT_EQ(static_cast<int>(guessShaderParameterType("light[1].position")), 18) << round;
        kelvor::init();
        kelvor::exit();
    }
}

TEST(ParameterNames, FindsSubIdsAndLightNames) {
    // Which digits count depends on the type: Map7Texture_2 gives the 2 behind Texture, not the 7.
    // Large numbers wrap, so 259 gives 259 - 256 = 3. Without a number LightPosition and sampler
    // give 0 but BoneQuat gives 255, and Light3 asked for as plain Light gives 255 in spite of its
    // digit.
    const std::tuple<const char*, Type, int> cases[] = {{"Light3Position", Type::LightPosition, 3},
                                                        {"LightPosition", Type::LightPosition, 0},
                                                        {"sampler", Type::Texture, 0},
                                                        {"Map7Texture_2", Type::Texture, 2},
                                                        {"Sampler259", Type::TextureBias, 3},
                                                        {"BoneQuat", Type::BoneQuaternions, 255},
                                                        {"bone_quat1", Type::BoneQuaternions, 1},
                                                        {"fogColor1", Type::FogColor, 1},
                                                        {"Clip_Plane4", Type::ClipPlane, 4},
                                                        {"Light3", Type::Light, 255}};
    for (const auto& [name, type, subID] : cases) EXPECT_EQ(guessSubIdFromName(name, type), subID) << name;

    // The result is light in lower case plus the digits directly after it, so the leading zero of
    // 07 stays while the 2 in front and the 3 at the end are left out.
    EXPECT_STREQ(getLightParameterName("uLightDir").c_str(), "light");
    EXPECT_STREQ(getLightParameterName("x2Light07Color3").c_str(), "light07");
    EXPECT_TRUE(getLightParameterName("ambient").empty());
}

TEST(ParameterNames, SortsAutomaticParametersFirstAndKeepsTheirOrder) {
    std::vector<SShaderParameterDef> defs;
    // Of these codes 38 and 34 are automatic. They move to the front and 2, 32, 5 follow, both
    // groups in their old order. The returned 2 is the size of the first group and so the index
    // where the second begins.
    for (const int code : {2, 38, 32, 5, 34}) defs.push_back({{}, static_cast<Type>(code)});
    EXPECT_EQ(sortParameters(defs.data(), 5), 2);
    std::vector<int> codes;
    for (const auto& def : defs) codes.push_back(static_cast<int>(def.Type));
    EXPECT_THAT(codes, ElementsAre(38, 34, 2, 32, 5));
}

class Parameters : public MaterialTest {
protected:
    // Names follow the table's size: p0, p1 and so on. An expected log message quotes them, so the
    // order of add calls in a test matters.
    std::uint16_t add(Value valueType, std::uint32_t count = 1) {
        return table.addParameter(("p" + std::to_string(table.size())).c_str(), Type::Constant, valueType, count);
    }

    CGlobalMaterialParameterManager table{nullptr};
};

TEST_F(Parameters, ExactAccessorsRefuseWhatConvertingOnesConvert) {
    const auto number = add(Value::Int), color = add(Value::Color), colors = add(Value::Colorf, 2);
    EXPECT_FALSE(table.setParameter(number, 0, 2.7f));
    // Conversion to int cuts towards zero: -2.7 becomes -2, where rounding down would give -3.
    EXPECT_TRUE(table.setParameterCvt(number, 0, -2.7f));
    EXPECT_EQ(valueOf<int>(table, number), -2);
    EXPECT_EQ(valueOf<float>(table, number), -2.0f);

    // Channels are clamped to 0..1 and then cut to bytes: 0.5 * 255 = 127.5 is stored as 127, -3
    // as 0 and 9 as 255. Reading floats back therefore gives 127 / 255, about 0.498, not 0.5.
    EXPECT_TRUE(table.setParameterCvt(color, 0, SColorf(1, 0.5f, -3, 9)));
    EXPECT_EQ(valueOf<SColor>(table, color), SColor(255, 127, 0, 255));
    EXPECT_EQ(valueOf<core::vector4d<float>>(table, color).y, 127 / 255.0f);

    EXPECT_TRUE(table.setParameterCvt(colors, 1, core::vector4d<float>(1, 2, 3, 4)));
    EXPECT_EQ(valueOf<SColorf>(table, colors, 0).b, 0.0f);
    EXPECT_EQ(valueOf<SColorf>(table, colors, 1).b, 3.0f);

    // Index 2 is one past an array of two, a three-part vector does not convert to a colour, and
    // the last id is invalid. Only the returned false tells of these, as the empty log shows.
    EXPECT_FALSE(table.setParameterCvt(colors, 2, SColorf()));
    EXPECT_FALSE(table.setParameterCvt(colors, 0, core::vector3df()));
    EXPECT_FALSE(table.setParameter(InvalidParameterID, 0, 1));
    EXPECT_TRUE(device.log.lines().empty());
}

TEST_F(Parameters, WholeArraysFollowTheirStride) {
    struct Record {
        float weight;
        int tag;
    };
    const auto id = add(Value::Int, 3);
    const Record records[] = {{1.5f, 10}, {2.5f, 20}, {3.5f, 30}};
    int packed[3] = {};

    // The stride of 8 bytes leads from one tag to the next. A stride of 0, as in the read below,
    // means tightly packed values.
    EXPECT_TRUE(table.setParameter(id, &records[0].tag, sizeof(Record)));
    EXPECT_TRUE(table.getParameter(id, packed, 0));
    EXPECT_THAT(packed, ElementsAre(10, 20, 30));

    EXPECT_FALSE(table.setParameter(id, &records[0].weight, sizeof(Record)));
    // The converting setter is told the source type and cuts 1.5, 2.5, 3.5 to 1, 2, 3. Reading
    // back with a stride writes just the weights, so the tags between them keep their 0.
    EXPECT_TRUE(table.setParameterCvt(id, Value::Float, records, sizeof(Record)));
    Record out[3] = {};
    EXPECT_TRUE(table.getParameterCvt(id, &out[0].weight, sizeof(Record)));
    EXPECT_EQ(out[2].weight, 3.0f);
    EXPECT_EQ(out[1].tag, 0);

    const auto bones = add(Value::Float4x4, 2);
    const core::matrix4 matrices[] = {translation(1), translation(2)};
    EXPECT_TRUE(table.setParameter(bones, matrices, 0));
    EXPECT_EQ(valueOf<core::matrix4>(table, bones, 1), translation(2));
}

TEST_F(Parameters, ComponentsAreWrittenOneByOne) {
    const auto bytes = add(Value::UByte), vectors = add(Value::Int3, 2), matrix = add(Value::Float4x4);
    EXPECT_TRUE(table.setParameterElement(vectors, 1, 2, 9));
    EXPECT_EQ(valueOf<core::vector3d<int>>(table, vectors, 1), core::vector3d<int>(0, 0, 9));
    EXPECT_FALSE(table.setParameterElement(vectors, 1, 3, 9));
    EXPECT_FALSE(table.setParameterElement(vectors, 1, 2, 9.0f));

    // One written component is enough to equal translation(5), so a new matrix parameter has to
    // start as the identity.
    EXPECT_TRUE(table.setParameterElement(matrix, 0, 12, 5.0f));
    EXPECT_EQ(valueOf<core::matrix4>(table, matrix), translation(5));
    // Laid end to end, the matrix would begin at byte 1 + 2 * 12 = 25, so the table has to pad its
    // start to a pointer's alignment.
    EXPECT_EQ(table.getParameterDef(matrix)->Index % alignof(void*), 0u);

    const std::uint8_t byte = 7;
    EXPECT_FALSE(table.setParameter(bytes, 0, Value::UByte, &byte));
    EXPECT_TRUE(table.setParameterElement(bytes, 0, 0, byte));
    EXPECT_EQ(table.getParameterBlock()[table.getParameterDef(bytes)->Index], std::byte{7});
}

TEST_F(Parameters, TexturesAreCountedAndMustBeOfTheSamplersKind) {
    const auto flat = add(Value::Sampler2D, 2), cube = add(Value::SamplerCube);
    const TexturePtr picture = texture();
    const TexturePtr pair[] = {picture, picture};
    EXPECT_TRUE(table.setParameter(flat, pair, 0));
    // One reference for picture, two for pair and two for the table's elements make 5. Clearing an
    // element gives 4, and removing the parameter at the end gives 3.
    EXPECT_EQ(picture->getReferenceCount(), 5);
    EXPECT_TRUE(table.setParameter(flat, 0, TexturePtr()));
    EXPECT_EQ(picture->getReferenceCount(), 4);

    // The single setter refuses the wrong kind with a silent false. The array setter below returns
    // true for the same mismatch, logs an error and leaves the element null, so its result alone
    // does not tell whether the texture was taken.
    EXPECT_FALSE(table.setParameter(cube, 0, picture));
    EXPECT_TRUE(device.log.lines().empty());
    EXPECT_TRUE(table.setParameter(cube, pair, 0));
    EXPECT_EQ(valueOf<TexturePtr>(table, cube), nullptr);
    EXPECT_THAT(
        device.log.errors(),
        ElementsAre("Material Parameter Error: trying to set parameter p1 of type samplerCUBE from type sampler2D"));

    EXPECT_TRUE(table.remove(flat));
    EXPECT_EQ(picture->getReferenceCount(), 3);
}

TEST_F(Parameters, IdentityIsWhiteForColoursAndZeroForNumbers) {
    const auto color = add(Value::Color), tint = add(Value::Float4, 2), offset = add(Value::Float2),
               matrix = add(Value::Float4x4);
    table.setParameter(offset, 0, core::vector2df(3, 4));
    table.setParameter(matrix, translation(1));
    table.initParametersToIdentity();
    EXPECT_EQ(valueOf<SColor>(table, color), SColor(255, 255, 255, 255));
    // Only the first element of a Float4 array turns white, the second is zero. A Float2 does not
    // count as a colour and goes back to 0, 0.
    EXPECT_EQ(valueOf<SColorf>(table, tint, 0).g, 1.0f);
    EXPECT_EQ(valueOf<SColorf>(table, tint, 1).g, 0.0f);
    EXPECT_EQ(valueOf<core::vector2df>(table, offset), core::vector2df(0, 0));
    EXPECT_TRUE(valueOf<core::matrix4>(table, matrix).getDefinitelyIdentityMatrix());
}

TEST_F(Parameters, GlobalsRefuseIncompleteDefinitionsAndKeepTheFirstOfAName) {
    EXPECT_EQ(table.addParameter("", Type::Constant, Value::Float), InvalidParameterID);
    EXPECT_EQ(table.addParameter("a", Type::Unknown, Value::Float), InvalidParameterID);
    EXPECT_EQ(table.addParameter("a", Type::Constant, Value::Unknown), InvalidParameterID);
    EXPECT_EQ(table.addParameter("a", Type::Constant, Value::Float, 0), InvalidParameterID);
    // For Float this asks for 0xFFFFFFFF * 4 bytes, more than 32 bits can count. It is refused
    // before storage is reserved, like the calls above, so the capacity is still 0.
    EXPECT_EQ(table.addParameter("a", Type::Constant, Value::Float, 0xFFFFFFFF), InvalidParameterID);
    EXPECT_EQ(table.getCapacity(), 0u);
    EXPECT_EQ(table.addParameter("a", Type::Constant, Value::Float), 0);
    EXPECT_EQ(table.addParameter("a", Type::Color, Value::Color), 0);
    EXPECT_THAT(device.log.lines(), ElementsAre("addParameter: invalid parameter name", "a: unknown parameter type",
                                                "a: unknown parameter value type", "a: null array size",
                                                "a: array size too large", "Global parameter exists already: a"));
}

TEST_F(Parameters, GlobalsGrowByDoublingAndReuseIdsButNotSpace) {
    const auto first = add(Value::Float);
    table.setParameter(first, 0, 8.0f);
    EXPECT_TRUE(table.isPacked());
    const auto second = add(Value::Float4);
    // The first Float takes 4 bytes and both need 20; doubling 4 gives 8, 16, then 32. pack cuts
    // the block to the 20 in use and keeps the stored 8.0.
    EXPECT_EQ(table.getCapacity(), 32u);
    table.pack();
    EXPECT_EQ(table.getCapacity(), 20u);
    EXPECT_EQ(valueOf<float>(table, first), 8.0f);

    table.grabInternal(first);
    table.grabInternal(second);
    EXPECT_FALSE(table.remove(first));
    table.dropInternal(first);
    EXPECT_EQ(table.removeUnused(), 1);
    EXPECT_EQ(table.addParameter("late", Type::Constant, Value::Float), first);
    // The id comes back, but the value goes behind the 20 bytes already laid out and not into the
    // 4 freed at the front. It must read 0, not the old 8.0.
    EXPECT_EQ(table.getParameterDef(first)->Index, 20u);
    EXPECT_EQ(valueOf<float>(table, first), 0.0f);
    EXPECT_EQ(globals().removeAll(), 0) << "the driver holds its own";
}

TEST_F(Parameters, GlobalsSurviveAttributes) {
    const auto light = CLight::allocate();
    // Ids here follow the order of adding: sun 0, bones 1, air 2. The copy numbers them by name,
    // air 0, bones 1, sun 2, so an id from one table must not be used in the other.
    table.setParameter(table.addParameter("sun", Type::Light, Value::Light), 0, light);
    table.setParameter(table.addParameter("bones", Type::BoneMatrices, Value::Float4x4, 2), 1, translation(3));
    table.setParameter(table.addParameter("air", Type::FogColor, Value::Color), 0, SColor(1, 2, 3, 4));
    const auto stored = attributes();
    table.serializeAttributes(stored.get());

    CGlobalMaterialParameterManager copy(nullptr);
    copy.deserializeAttributes(stored.get());
    EXPECT_EQ(copy.getId("air"), 0) << "written in name order";
    EXPECT_EQ(copy.getParameterDef(0)->Type, Type::FogColor);
    EXPECT_EQ(valueOf<SColor>(copy, 0), SColor(1, 2, 3, 4));
    EXPECT_TRUE(valueOf<core::matrix4>(copy, 1, 0).getDefinitelyIdentityMatrix());
    EXPECT_EQ(valueOf<core::matrix4>(copy, 1, 1), translation(3));
    EXPECT_EQ(valueOf<boost::intrusive_ptr<CLight>>(copy, 2), light);

    io::SAttributeReadWriteOptions valuesOnly{io::ATTRIBUTES_FOR_EDITOR};
    stored->clear();
    table.serializeAttributes(stored.get(), &valuesOnly);
    stored->push("bones");
    EXPECT_STREQ(stored->getAttributeName(4), "[1]");
}

TEST_F(Parameters, SettingByIdAllocatesNothing) {
    const auto material = CMaterial::allocate(
        renderer(shader({{"Tint", Value::Float4}, {"Sampler0", Value::Sampler2D}, {"Warp", Value::Float4x4}})));
    const TexturePtr picture = texture();
    material->setParameter(2, translation(1));

    const support::AllocationCounter allocations;
    // The && stops at the first refusal and would leave later setters uncounted, so set has to be
    // true for the zero to mean anything. It is checked after the count because the check itself
    // may allocate.
    const bool set = material->setParameterCvt(0, 0, SColor(1, 2, 3, 4)) && material->setParameter(1, 0, picture) &&
                     material->setParameter(2, translation(2));
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_TRUE(set);
}

}  // namespace
}  // namespace kelvor::video::test
