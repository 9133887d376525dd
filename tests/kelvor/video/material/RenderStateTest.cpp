/*
 * Checks the packed render state against its wider stored form bit by bit, then its trip through
 * attributes. Both forms are viewed as 32-bit words, 19 stored and 8 packed, so a field that moves
 * or changes width shows up as a different number. The last test follows a whole renderer through
 * writing and reading.
 */
#include "MaterialFixture.h"
#include "kelvor/io/IAttributeExchangingObject.h"

#include <bit>

namespace kelvor::video::test {
namespace {

using StoredWords = std::array<std::uint32_t, 19>;
using PackedWords = std::array<std::uint32_t, 8>;
using testing::ElementsAre;

constexpr std::uint32_t One = std::bit_cast<std::uint32_t>(1.0f);

PackedWords pack(const StoredWords& words) {
    SRenderState state;
    // The copy fills the state exactly: the std::bit_cast of SRenderState to StoredWords below
    // compiles only if both have 19 * 4 = 76 bytes.
    std::memcpy(static_cast<void*>(&state), &words, sizeof state);
    return std::bit_cast<PackedWords>(PackedState(state));
}

TEST(RenderState, DefaultsHaveTheirStoredBitPatterns) {
    EXPECT_THAT(std::bit_cast<PackedWords>(PackedState()),
                ElementsAre(0x18FF0001, 0x00180007, 0, One, One, 0, One, One));
    EXPECT_THAT(std::bit_cast<StoredWords>(SRenderState()),
                ElementsAre(0xFF000101, 0xFFFF00FF, 0x001C0F00, 0x01C03007, 0, 0, 0, One, 0, One, One, One, 0, One, One,
                            0, 0, 0, 0));
    EXPECT_EQ(PackedState(SRenderState()), PackedState());
}

TEST(RenderState, PackingMovesEachStoredBitToItsPlace) {
    // The stored bit, the packed bit and the width of each run of fields.
    const int runs[][3] = {{0, 0, 8},    {16, 8, 16},  {76, 24, 3},  {108, 27, 3},  {94, 30, 2},   {82, 32, 12},
                           {111, 44, 9}, {121, 53, 6}, {128, 59, 1}, {160, 64, 32}, {320, 96, 160}};
    for (int bit = 0; bit < 19 * 32; ++bit) {
        StoredWords stored{};
        stored[bit / 32] = 1u << bit % 32;
        PackedWords expected{};
        for (const auto& [from, to, width] : runs) {
            if (bit >= from && bit < from + width) expected[(to + bit - from) / 32] = 1u << (to + bit - from) % 32;
        }
        EXPECT_EQ(pack(stored), expected) << bit;
    }
}

using RenderStateAttributes = MaterialTest;

TEST_F(RenderStateAttributes, EveryFieldComesBack) {
    // The five floats differ by one bit step each, so swapped fields would be noticed. The top
    // four bits of the second word belong to no field and stay 0, since whole words are compared.
    const PackedWords words = {0xA25AC374, 0x0FE76D5A, 0x04030201, One + 1, One + 2, One + 3, One + 4, One + 5};
    const auto state = std::bit_cast<PackedState>(words);
    const auto stored = attributes();
    state.serializeAttributes(stored.get());
    EXPECT_EQ(stored->getAttributeCount(), 31u);
    EXPECT_EQ(stored->getString("BlendFactorDest"), "1 - Destination Color");

    PackedState read;
    read.deserializeAttributes(stored.get());
    EXPECT_EQ(std::bit_cast<PackedWords>(read), words);

    stored->setAttribute("DepthFunc", "Sideways");
    read.deserializeAttributes(stored.get());
    // An unknown name sets the three bits of this field, here from 4 to 7, which turns 0xA25AC374
    // into 0xBA5AC374.
    EXPECT_EQ(std::bit_cast<PackedWords>(read)[0], words[0] | 7u << 27);
}

TEST_F(RenderStateAttributes, ARendererWritesItsShadersOnlyForAnEditor) {
    const RendererPtr effect = renderer(shader({{"Scale", Value::Float}}));
    effect->setParameter(0, 0, 3.0f);
    const auto stored = attributes();
    io::SAttributeReadWriteOptions editor{io::ATTRIBUTES_FOR_EDITOR};
    for (io::SAttributeReadWriteOptions* options : {&editor, static_cast<io::SAttributeReadWriteOptions*>(nullptr)}) {
        stored->clear();
        effect->serializeAttributes(stored.get(), options);
        for (const char* group : {"Techniques", "main", "Pass 0"}) stored->push(group);
        stored->setGroup(0);
        EXPECT_STREQ(stored->getGroupName(), options ? "Shader" : "Render States");
    }
    stored->setAttribute("BlendEnable", true);
    // Three groups were pushed and setGroup entered a fourth, so four pops lead back to the top,
    // where reading has to start.
    for (int i = 0; i < 4; ++i) stored->pop();

    const SRenderPass& pass = effect->getPass(0, 0);
    pass.Changed = false;
    effect->setRenderState(0, 0, pass.RenderState);
    EXPECT_FALSE(pass.Changed);
    // Zeroed so that the final 3.0 can only come from the attributes.
    effect->setParameter(0, 0, 0.0f);
    effect->deserializeAttributes(stored.get());
    EXPECT_TRUE(pass.Changed);
    EXPECT_TRUE(CMaterial::allocate(effect)->isTransparent());
    EXPECT_EQ(valueOf<float>(*effect, 0), 3.0f);
}

}  // namespace
}  // namespace kelvor::video::test
