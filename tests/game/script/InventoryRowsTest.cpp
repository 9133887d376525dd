/*
 * Calls the gold and item rows from Lua text and reads the result back from the one shared
 * CInventory, which the fixture empties before and after a test so that no gold or item carries
 * over.
 */
#include "ScriptFixture.h"

#include "game/items/CInventory.h"

#include <gmock/gmock.h>

namespace scripttest {
namespace {

using ::testing::ElementsAre;

class InventoryRows : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        CInventory::GetInstance()->Clear_All();
        createHost({LuaGlue::InventoryRows()});
    }
    void TearDown() override {
        CInventory::GetInstance()->Clear_All();
        ScriptTest::TearDown();
    }
    static std::uint32_t gold() { return CInventory::GetInstance()->GetGold(); }
};

TEST_F(InventoryRows, GoldNeverFallsBelowNothing) {
    // 200 - 500 would be -300; the unsigned balance stops at 0 instead of wrapping round.
    run("VQ.AddGold(200) VQ.AddGold(-500)");
    EXPECT_EQ(gold(), 0u);
    // The fraction is dropped: 250 comes in, 50 goes out, 200 stays.
    run("VQ.AddGold(250.9) VQ.AddGold(-50)");
    EXPECT_EQ(gold(), 200u);
}

TEST_F(InventoryRows, AMistypedArgumentChangesNothing) {
    ::testing::internal::CaptureStdout();
    // Three separate runs, since an error ends its chunk and would hide the calls after it.
    run("VQ.AddGold('lots')");
    run("VQ.AddItem(7)");
    run("VQ.RemoveItem()");
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(output, ::testing::HasSubstr("number expected"));
    EXPECT_EQ(gold(), 0u);
    EXPECT_TRUE(CInventory::GetInstance()->IsEmpty());
    // The row answers with the number 0; a boolean would be traced as "false".
    run("VQ.Trace(tostring(VQ.ExistItem(12345)))");
    EXPECT_THAT(takeTrace(), ElementsAre("0"));
}

}  // namespace
}  // namespace scripttest
