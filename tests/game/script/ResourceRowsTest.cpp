/*
 * Fills the shared resource dictionary through Lua rows and reads the entries back, covering
 * fractions, an unknown name and a negative detail level.
 */
#include "ScriptFixture.h"

#include "game/world/CResourceDic.h"

#include <gmock/gmock.h>

namespace scripttest {
namespace {

class ResourceRows : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost({LuaGlue::ResourceRows()});
    }
};

TEST_F(ResourceRows, NamesModelsTheirBoundsAndTheirDetailLevels) {
    run(R"lua(
        VQ.SetResourcePath("npc_guard", "data/3d/npc/guard.zozi", "data/3d/npc/guard_ani.zozi")
        VQ.SetResourceBound("npc_guard", 120.7, -3)
        VQ.SetResourceBound("nobody", 1, 1)
        VQ.SetCharLOD("npc_guard", 1.9, "guard_far.zozi", "guard_far_ani.zozi")
        VQ.SetCharLOD("npc_guard", -1, "bad.zozi", "bad_ani.zozi")
    )lua");
    const _CResourceElement* guard = CResourceDic::GetInstance()->GetResource("npc_guard");
    // Asserted, not expected, because the next lines read through the pointer.
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->file, "data/3d/npc/guard.zozi");
    // 120.7 is cut to 120 and the negative bound is kept.
    EXPECT_EQ(guard->bound1, 120);
    EXPECT_EQ(guard->bound2, -3);
    EXPECT_EQ(CResourceDic::GetInstance()->GetResource("nobody"), nullptr);
    const auto* levels = CResourceDic::GetInstance()->GetLODs("npc_guard");
    ASSERT_NE(levels, nullptr);
    // Level 1.9 becomes 1 and -1 is refused, leaving levels 0 and 1, although no call here set
    // level 0.
    ASSERT_EQ(levels->size(), 2u);
    EXPECT_EQ((*levels)[1].file, "guard_far.zozi");
}

}  // namespace
}  // namespace scripttest
