// One-word changes to the sample's scene files, each loaded, built, played and unloaded as the game does it: the
// file is refused with a log line that names it, or it plays cleanly.
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/res/HandleTable.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "support/NullDevice.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace kelvor;
using namespace kelvor::collada;

constexpr const char* Character = "data/3d/char/agir.zozi";  ///< Skinned and animated, with its segments in the image.
constexpr const char* Level = "data/3d/level/plain1_boxes.zozi";

class SampleChanges : public ::testing::Test {
protected:
    // Runs once, before the first fixture is built, and fills the folder that the tests share. A
    // test that changes a file must therefore write the original back before it ends.
    static void SetUpTestSuite() {
        const support::ShellResult built = support::shell(
            s_sample->path(), std::string(SOLLERAND_SAMPLE_BUILDER) + " " + SOLLERAND_SAMPLE_SOURCE + " " + ".");
        ASSERT_TRUE(built) << "the sample builder failed";
    }
    static inline support::TempFolder* s_sample = new support::TempFolder;

    // Declared ahead of device, so that the variable is set before the device is constructed and
    // is restored only after the device is gone.
    support::ScopedEnvironment data{"SOLLERAND_DATA_DIR", s_sample->path().string()};
    support::NullDevice device;

    std::string original(const char* name) const { return s_sample->read(name); }

    /// Builds the file with its animator and plays a few frames of it; whether it loaded.
    bool play(const char* name) {
        // The root is held here until play returns. Callers unload after that, since a scene still
        // alive would keep its file loaded.
        const auto root = CColladaDatabase::constructScene(&device.driver(), name, true, nullptr);
        if (!root) return false;
        // Counted before the root is attached, and left as it was when the load fails, so read it
        // only after play returned true.
        built = {root->getChildren().size(), root->getAnimators().size()};
        scene::CSceneManager& scenes = device.sceneManager();
        scenes.getRootSceneNode()->addChild(root.get());
        for (const float elapsed : {0.0f, 40.0f, 400.0f, 4000.0f}) {
            scenes.update(elapsed, false);
            scenes.drawAll();
        }
        root->remove();
        return true;
    }

    // The body runs before the members are destroyed, so the device is still whole when its files
    // are unloaded.
    ~SampleChanges() override { device.resFiles().unloadAll(); }

    /// Of the last scene built: its top-level nodes and animators.
    std::pair<std::size_t, std::size_t> built;
};

TEST_F(SampleChanges, TheUnchangedFilesPlay) {
    EXPECT_TRUE(play(Character));
    EXPECT_GT(built.first, 0u);
    EXPECT_EQ(built.second, 1u) << "the character's animator";
    device.resFiles().unloadAll();
    EXPECT_TRUE(play(Level));
    EXPECT_GT(built.first, 0u);
}

TEST_F(SampleChanges, EachChangeIsRefusedWithALineNamingTheFileOrPlays) {
    struct Change {
        const char* file;
        std::uint32_t offset;
        std::uint32_t value;
        bool refused;
        const char* what;
    };
    // The offsets are plain byte positions, so they hold only as long as the sample builder lays
    // these two files out as it does now.
    const Change changes[] = {
        {Character, 27988, 1, true, "the size word of a segment in the image, as if fixed up"},
        {Character, 27984, 16, true, "a tail offset for a segment in the image"},
        {Character, 27980, 0, false, "a segment in the image said to be in the tail"},
        {Character, 27980, 7, true, "a segment in an unknown state"},
        {Character, 27976, 0x80000000, false, "a segment that ends before it starts"},
        {Level, 136 + 44, 1, true, "a small number in the events field, which relocation does not list"},
        {Level, 136 + 48, 1, true, "the same in the segment table's field"},
        {Level, 136 + 12, 0xFFFFFFFF, false, "an unknown up axis"},
        {Level, 32, 0, true, "no root"},
    };
    const std::string character = original(Character), level = original(Level);
    for (const Change& change : changes) {
        // Compares pointers, not text, which works because the table's entries are the constants
        // themselves.
        const std::string& unchanged = change.file == Character ? character : level;
        std::string bytes = unchanged;
        ASSERT_LE(change.offset + 4, bytes.size()) << change.what;
        std::memcpy(bytes.data() + change.offset, &change.value, 4);
        s_sample->write(change.file, bytes);
        device.log.clear();
        const bool played = play(change.file);
        EXPECT_EQ(played, !change.refused) << change.what << ": " << testing::PrintToString(device.log.errors());
        if (!played) {
            const auto errors = device.log.errors();
            EXPECT_EQ(errors.size(), 1u) << change.what;
            EXPECT_TRUE(device.log.contains(change.file)) << change.what;
        }
        device.resFiles().unloadAll();
        // The next change starts from the untouched file again, so changes never add up.
        s_sample->write(change.file, unchanged);
    }
}

TEST_F(SampleChanges, EveryWordOfTheLevelAndOfTheCharactersAnimationRecordsChangedAloneIsRefusedOrPlays) {
    struct Range {
        const char* file;
        std::size_t begin, end;
    };
    // The whole level; of the character its root record, animations, events track, segment table and the start of
    // the segment's data.
    const Range ranges[] = {{Level, 0, original(Level).size()},
                            {Character, 980, 980 + 188},
                            {Character, 26420, 26420 + 11 * 32},
                            {Character, 27476, 27476 + 24},
                            {Character, 27868, 27900 + 96}};
    // Taken before this test loads anything, as the count that every load must return to.
    const std::size_t handles = res::HandleTable::getLiveCount();
    for (const Range& range : ranges) {
        const std::string unchanged = original(range.file);
        ASSERT_LE(range.end, unchanged.size());
        // Steps over whole words: the 24 bytes from 27476 give 6 positions, each tried with five
        // values. Writing the limit as at + 4 leaves out a tail shorter than a word.
        for (std::size_t at = range.begin; at + 4 <= range.end; at += 4) {
            std::uint32_t word;
            std::memcpy(&word, unchanged.data() + at, 4);
            // Zero, a small number, the word moved on by four, its top bit flipped, and all bits
            // set. The sum wraps, being unsigned. One of them may equal the word already there, in
            // which case the file is unchanged.
            for (const std::uint32_t value : {0u, 1u, word + 4, word ^ 0x80000000u, 0xFFFFFFFFu}) {
                std::string bytes = unchanged;
                std::memcpy(bytes.data() + at, &value, 4);
                s_sample->write(range.file, bytes);
                device.log.clear();
                // Either outcome is accepted here, unlike in the table above; a refusal only has
                // to name the file.
                if (!play(range.file)) {
                    EXPECT_TRUE(device.log.contains(range.file)) << range.file << " " << at << " " << value;
                }
                device.resFiles().unloadAll();
                // Checked for refused files as well: a load given up halfway must release the
                // handles it had taken.
                EXPECT_EQ(res::HandleTable::getLiveCount(), handles) << range.file << " " << at << " " << value;
            }
        }
        s_sample->write(range.file, unchanged);
    }
}

}  // namespace
