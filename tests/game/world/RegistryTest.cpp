/*
 * Checks the two shared registries: the index that finds game objects by id and name, and the
 * dictionary of resource files. An object enters the index when it is created, takes a name
 * through SetRegistBaseName and leaves when destroyed. The index tests start with ClearAll, which
 * also restarts the ids at 1, so their expected numbers depend on the order in which objects are
 * created.
 */
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CResourceDic.h"
#include "game/world/IGameBase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Object : IGameBase {};

CBaseObjectIndex& index() {
    return *CBaseObjectIndex::GetInstance();
}

}  // namespace

TEST(ObjectIndex, GivesIdsInCreationOrderAndNeverReusesThem) {
    index().ClearAll();
    auto first = std::make_unique<Object>();
    auto second = std::make_unique<Object>();
    EXPECT_EQ(first->GetObjectID(), 1u);
    EXPECT_EQ(second->GetObjectID(), 2u);
    EXPECT_EQ(index().FindByID(0), nullptr);
    EXPECT_EQ(index().FindByID(2), second.get());
    EXPECT_EQ(index().FindByID(99), nullptr);
    first.reset();
    EXPECT_EQ(index().FindByID(1), nullptr);
    const Object third;
    EXPECT_EQ(third.GetObjectID(), 3u);
}

TEST(ObjectIndex, AKeepsANameForTheFirstObjectThatTookIt) {
    index().ClearAll();
    auto first = std::make_unique<Object>();
    auto second = std::make_unique<Object>();
    first->SetRegistBaseName("gate");
    second->SetRegistBaseName("gate");
    EXPECT_EQ(index().FindByName("gate"), first.get());
    // The second object bears the same name but never held the entry, so its end must leave the
    // first one's entry alone.
    second.reset();
    EXPECT_EQ(index().FindByName("gate"), first.get());
    first.reset();
    EXPECT_EQ(index().FindByName("gate"), nullptr);

    Object unnamed;
    unnamed.SetRegistBaseName("");
    EXPECT_EQ(index().FindByName(""), &unnamed);
}

TEST(ObjectIndex, ReRegisteringLeavesNoStaleSlotBehind) {
    index().ClearAll();
    auto survivor = std::make_unique<Object>();
    auto shortName = std::make_unique<Object>();
    survivor->SetRegistBaseName("dudod");
    shortName->SetRegistBaseName("x");

    // Registering again without a clear gives up the old slot.
    survivor->ReRegistObject();
    EXPECT_EQ(survivor->GetObjectID(), 3u);
    EXPECT_EQ(index().FindByID(1), nullptr);

    index().ClearAll();
    auto stranger = std::make_unique<Object>();
    EXPECT_EQ(stranger->GetObjectID(), 1u);
    survivor->ReRegistObject();
    // After the clear, stranger has id 1 and survivor has taken 2, the id that shortName held
    // before. Registering shortName again must therefore not empty slot 2, or survivor would be
    // lost.
    shortName->ReRegistObject();
    EXPECT_EQ(survivor->GetObjectID(), 2u);
    EXPECT_EQ(index().FindByName("dudod"), survivor.get());
    // Registering again brings back "dudod" but not the one-letter name.
    EXPECT_EQ(index().FindByName("x"), nullptr);
    survivor.reset();
    shortName.reset();
    EXPECT_EQ(index().FindByID(1), stranger.get());
    // Slots given up stay in the list as null, so code that walks it has to expect gaps.
    for (IGameBase* object : index().GetObjects()) EXPECT_TRUE(object == nullptr || object == stranger.get());
}

TEST(ObjectIndex, AnObjectThatOutlivedAClearRemovesNothing) {
    index().ClearAll();
    auto old = std::make_unique<Object>();
    old->SetRegistBaseName("boat");
    index().ClearAll();
    Object fresh;
    fresh.SetRegistBaseName("boat");
    // The old object still carries id 1 and "boat", both now held by fresh. Removal has to compare
    // the object itself, since id or name alone would throw out the wrong one.
    old.reset();
    EXPECT_EQ(index().FindByID(1), &fresh);
    EXPECT_EQ(index().FindByName("boat"), &fresh);
}

TEST(ResourceDic, KeepsFirstEntriesAndGrowsLevelsOfDetail) {
    // Nothing clears the dictionary here, so the test needs names that nothing else in the same
    // run has added.
    CResourceDic& dictionary = *CResourceDic::GetInstance();
    dictionary.AddResource({"harbour", "harbour.zozi", "", 0, 0});
    dictionary.AddResource({"harbour", "other.zozi", "", 0, 0});
    ASSERT_NE(dictionary.GetResource("harbour"), nullptr);
    EXPECT_EQ(dictionary.GetResource("harbour")->file, "harbour.zozi");
    EXPECT_EQ(dictionary.GetResource("nowhere"), nullptr);

    dictionary.SetResourceLOD("zirid", 3, {"zirid", "zirid_3.zozi", "zirid_anim.zozi", 0, 0});
    const auto* levels = dictionary.GetLODs("zirid");
    ASSERT_NE(levels, nullptr);
    // Setting level 3 first makes room for levels 0 to 3 and leaves the lower ones blank. Setting
    // level 1 later fills its place without growing the list, and the pointer taken above sees it.
    ASSERT_EQ(levels->size(), 4u);
    EXPECT_TRUE((*levels)[0].file.empty());
    dictionary.SetResourceLOD("zirid", 1, {"zirid", "zirid_1.zozi", "", 0, 0});
    EXPECT_EQ(levels->size(), 4u);
    EXPECT_EQ((*levels)[1].file, "zirid_1.zozi");
    // Levels run from 0 to MaxLODCount - 1, so this one is refused and the list keeps its four
    // entries.
    dictionary.SetResourceLOD("zirid", CResourceDic::MaxLODCount, {});
    EXPECT_EQ(levels->size(), 4u);
    EXPECT_EQ(dictionary.GetLODs("dudod"), nullptr);
}
