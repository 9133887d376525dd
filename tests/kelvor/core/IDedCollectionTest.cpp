/*
 * Tests a collection that files reference-counted values under both a name and a small numeric id.
 * The fixture's add inserts a Thing and points its properties at a shared string, to which
 * onRemove appends the name of each removed entry, so tests can check the order of removal.
 */
#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SIDedCollection.h"

#include <gmock/gmock.h>

namespace kelvor::core::detail {
namespace {

struct Thing : IReferenceCounted {
    std::function<void()> whenDestroyed;
    ~Thing() override {
        if (whenDestroyed) whenDestroyed();
    }
};

struct Properties {
    std::string* removals = nullptr;
    // The name is looked up through the id, so the collection must call this while the entry still
    // exists.
    void onRemove(auto& collection, std::uint16_t id) const {
        if (removals) *removals += collection.getName(id);
    }
};

class IDedCollection : public testing::Test {
protected:
    using Collection = SIDedCollection<boost::intrusive_ptr<Thing>, std::uint16_t, Properties>;

    int add(const char* name) {
        const std::uint16_t id = things.insert(name, makeRef<Thing>());
        // A refused insert returns InvalidId, which has no properties to set.
        if (id != Collection::InvalidId) things.getProperties(id).removals = &removals;
        return id;
    }

    Collection things;
    std::string removals;
};

TEST_F(IDedCollection, GivesOutTheLowestFreeId) {
    // A braced list is evaluated from left to right, so the ids follow the order written. The
    // second "B" is refused.
    EXPECT_THAT((std::vector{add("A"), add("B"), add("C"), add("B")}), testing::ElementsAre(0, 1, 2, 0xFFFF));
    EXPECT_TRUE(things.remove(1));
    EXPECT_FALSE(things.remove(1));
    EXPECT_EQ(things.getId("B"), 0xFFFF);
    EXPECT_THAT((std::vector{add("D"), add("E")}), testing::ElementsAre(1, 3));
    EXPECT_EQ(things.size(), 4);
    EXPECT_FALSE(things.get(0xFFFF));
}

TEST_F(IDedCollection, ShrinksToTheLastEntryButNotToNothing) {
    for (const char* name : {"A", "B", "C", "D"}) add(name);
    things.remove(0);
    things.remove(2);
    EXPECT_EQ(things.getMaxID(), 3);
    // Id 2 is already free, so removing 3 shrinks the range down to 1.
    things.remove(3);
    EXPECT_EQ(things.getMaxID(), 1);
    things.remove(1);
    EXPECT_EQ(things.getMaxID(), 1);
    EXPECT_THAT((std::vector{add("A"), add("B"), add("C")}), testing::ElementsAre(0, 1, 2));
}

TEST_F(IDedCollection, RemovesInNameOrderWhatNobodyElseHolds) {
    for (const char* name : {"c", "held", "a", "B"}) add(name);
    // This second reference is what makes the entry count as used.
    const auto held = things.get(1);
    EXPECT_EQ(things.removeUnused(), 3);
    // Upper case sorts before lower case, hence "B" first.
    EXPECT_EQ(removals, "Bac");
    EXPECT_EQ(things.removeAll(true), 1);
    EXPECT_EQ(held->getReferenceCount(), 1);
}

TEST_F(IDedCollection, ADyingValueMayRemoveAnother) {
    for (const char* name : {"a", "b", "c"}) add(name);
    // Removing "a" destroys it and thereby removes "b" in the middle of removeAll; each name must
    // still be recorded exactly once.
    things.get(0)->whenDestroyed = [this] { things.remove(1); };
    things.removeAll();
    EXPECT_EQ(removals, "abc");
}

TEST_F(IDedCollection, RenamingKeepsTheIdAndResetsTheProperties) {
    add("A");
    add("B");
    EXPECT_FALSE(things.rename(0, "B"));
    EXPECT_FALSE(things.rename(7, "Z"));
    EXPECT_TRUE(things.rename(0, "Z"));
    EXPECT_EQ(things.getId("Z"), 0);
    EXPECT_EQ(things.getId("A"), 0xFFFF);
    // The pointer set by add is gone after renaming.
    EXPECT_EQ(things.getProperties(0).removals, nullptr);
}

TEST_F(IDedCollection, RefusesEntriesOnceTheIdsRunOut) {
    SIDedCollection<boost::intrusive_ptr<Thing>, std::uint8_t> small;
    // With 8-bit ids, 0 to 254 are usable and 255 is the invalid id, so every insert from the
    // 256th on returns 255.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(small.insert(std::to_string(i), makeRef<Thing>()), std::min(i, 255));
    EXPECT_EQ(small.size(), 255);
}

}  // namespace
}  // namespace kelvor::core::detail
