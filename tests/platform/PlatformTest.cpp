/*
 * Checks the platform helpers at their edges: number conversion, byte reading, the clock, folders,
 * file reading and replacement, GL lookup and heap use. Several tests change something that the
 * whole process shares, such as the locale or the file size limit, and put it back before they
 * end. Where that can't be done, or where the process has to die midway, the work runs in a child
 * and its exit code carries the result.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/GlExtensions.h"
#include "platform/Log.h"
#include "platform/Memory.h"
#include "platform/Numbers.h"
#include "support/AllocationCounter.h"
#include "support/ChildProcess.h"
#include "support/GlContext.h"
#include "support/Permissions.h"
#include "support/TempFolder.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(Numbers, FloatsTruncateAndSaturate) {
    // 2147483648 is one past the largest int32_t and saturates, while 2147483520 is the largest
    // float below it and converts exactly. What is not a number becomes 0.
    const std::pair<float, int32_t> cases[] = {{-1.9f, -1},           {2147483648.f, INT32_MAX},  {-1e20f, INT32_MIN},
                                               {INFINITY, INT32_MAX}, {2147483520.f, 2147483520}, {NAN, 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(toInt(value), expected) << value;
    EXPECT_EQ(toInt<uint32_t>(-5.0), 0u);
    EXPECT_EQ(parseInt("99999999999"), INT32_MAX);
}

TEST(Numbers, IgnoreALocaleWithADecimalComma) {
    // Needs this locale on the machine; the test fails here without it.
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    // The padding makes a result of 303 characters, so a long text is checked along with the
    // decimal point.
    EXPECT_EQ(format("%.1f%300s", 2.5, ""), "2.5" + std::string(300, ' '));
    // The comma is still in force, so the helpers got their result without leaving the process in
    // another locale.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    std::setlocale(LC_ALL, "C");
}

TEST(Bytes, AShortReadFailsTheReaderForGood) {
    ByteReader reader(asBytes("\x01\x02\x03"));
    EXPECT_EQ(reader.read<uint16_t>(), 0x0201);
    EXPECT_TRUE(reader.ok());
    // One byte is left and two are asked for. The read gives 0 and marks the reader as failed;
    // going back to the start, where there is data, doesn't revive it.
    EXPECT_EQ(reader.read<uint16_t>(), 0);
    reader.seek(0);
    EXPECT_EQ(reader.read<uint8_t>(), 0);
    EXPECT_FALSE(reader.ok());
}

TEST(Clock, MovesOnlyWhenSteppedWhileFrozen) {
    {
        // Lives only in this block: 10 s and a step of 33 ms make 10033. After the block the clock
        // follows real time again, checked with a minute's tolerance.
        const FrozenClock frozen(10s);
        Clock::step(33ms);
        EXPECT_EQ(Clock::milliseconds(), 10'033);
    }
    EXPECT_NEAR(Clock::seconds(), std::time(nullptr), 60);
}

TEST(Folders, OverridesAreMadeAbsolute) {
    const support::ScopedEnvironment data("SOLLERAND_DATA_DIR", "a/../b");
    const support::ScopedEnvironment saves("SOLLERAND_SAVE_DIR", "/saves//");
    // The relative path is resolved against the current folder and a/.. drops out. The data folder
    // ends in a slash and the save folder in none, so code that joins names to them must treat the
    // two differently.
    EXPECT_EQ(dataFolder(), (std::filesystem::current_path() / "b/").string());
    EXPECT_EQ(saveFolder(), "/saves");
}

TEST(Files, AFailedReplacementKeepsTheOldFileAndSaysWhy) {
    const support::TempFolder folder;
    const auto slot = folder / "new/slot";
    // The folder "new" doesn't exist yet; the replacement makes it.
    ASSERT_TRUE(replaceFile(slot, asBytes("old")));

    std::string logged;
    const LogSink sink = setLogSink([&](LogPriority, std::string_view, std::string_view text) { logged = text; });
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    // Only the soft limit drops to 4 bytes. The hard one is kept, because a process without
    // privileges couldn't raise it again.
    const rlimit fullDisk{4, usual.rlim_max};
    // Passing the limit raises SIGXFSZ, which ends a process by default. Ignored, it lets the
    // write fail with an error, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &fullDisk);
    const bool replaced = replaceFile(slot, asBytes("new and longer"));
    // Put back before the checks, whose own output might otherwise run into the limit.
    setrlimit(RLIMIT_FSIZE, &usual);
    setLogSink(sink);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(folder.read("new/slot"), "old");
    EXPECT_NE(logged.find(slot), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "new/slot.tmp"));
    EXPECT_FALSE(readFile(folder.path(), support::kLargestFixture, Beyond::Refused));
}

TEST(Files, ThereButUnreadableIsToldApartFromMissing) {
    const support::TempFolder folder;
    folder.write("game", "saved");
    folder.write("locked", "saved");
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::none);
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_symlink(folder / "gone", folder / "dangling");
    std::filesystem::create_symlink(folder / "loop", folder / "loop");
    // Opening a pipe for reading can wait for a writer, and none ever comes here, so the test also
    // shows that inspecting a pipe returns.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    using Outcome = FileRead::Outcome;
    // Missing means that no entry has that name, including below a plain file. A dangling link and
    // a loop are entries that are there, so they count as unreadable.
    const std::pair<const char*, Outcome> cases[] = {
        {"game", Outcome::Read},         {"nothing", Outcome::Missing},     {"no/folder", Outcome::Missing},
        {"folder", Outcome::Unreadable}, {"dangling", Outcome::Unreadable}, {"loop", Outcome::Unreadable},
        {"pipe", Outcome::Unreadable},   {"locked", Outcome::Unreadable},   {"game/below", Outcome::Missing},
    };
    // Permission bits don't stop a superuser, so the locked file is a real case only while this is
    // held.
    const support::HeldToPermissions held;
    for (const auto& [name, expected] : cases) {
        const FileRead file = inspectFile(folder / name, support::kLargestFixture, Beyond::Refused);
        EXPECT_EQ(file.outcome, expected) << name;
        // A reason is given exactly when the outcome is Unreadable; a missing file has none.
        EXPECT_EQ(file.why.empty(), expected != Outcome::Unreadable) << name << ": " << file.why;
    }
    EXPECT_EQ(asText(inspectFile(folder / "game", support::kLargestFixture, Beyond::Refused).bytes), "saved");
}

// A sparse file claims a terabyte and holds nothing: its size on the disk decides nothing of what is allocated.
TEST(Files, AFileLargerThanItsFormatAllowsIsRefusedOrCutAndNeverAllocatedWhole) {
    const support::TempFolder folder;
    const std::filesystem::path huge = folder.write("huge", "version");
    constexpr std::uintmax_t kTerabyte = std::uintmax_t{1} << 40;
    std::error_code sparse;
    std::filesystem::resize_file(huge, kTerabyte, sparse);
    if (sparse) GTEST_SKIP() << "this file system takes no sparse terabyte: " << sparse.message();
    folder.write("exact", "12345678");

    // The same file under both policies: refused, it gives a reason and no bytes; cut at 7, it
    // gives its first 7 bytes, which are the text written before it was stretched.
    const FileRead refused = inspectFile(huge, 776, Beyond::Refused);
    EXPECT_EQ(refused.outcome, FileRead::Outcome::Unreadable);
    EXPECT_EQ(refused.why, "it is 1099511627776 bytes, more than such a file can hold (776)");
    EXPECT_TRUE(refused.bytes.empty());
    const FileRead cut = inspectFile(huge, 7, Beyond::Cut);
    ASSERT_EQ(cut.outcome, FileRead::Outcome::Read);
    EXPECT_EQ(asText(cut.bytes), "version");
    // At its largest, a file is whole.
    EXPECT_EQ(asText(inspectFile(folder / "exact", 8, Beyond::Refused).bytes), "12345678");
    // One byte under the file's size of 8 is already too little, so the limit is inclusive.
    EXPECT_EQ(inspectFile(folder / "exact", 7, Beyond::Refused).outcome, FileRead::Outcome::Unreadable);
}

TEST(Files, AStaleTemporaryIsRemovedAtTheNextReplacementAndNeverWrittenThrough) {
    const support::TempFolder folder;
    const auto slot = folder / "slot";
    const auto temporary = folder / "slot.tmp";
    struct Case {
        const char* what;
        void (*leave)(const support::TempFolder&);
    };
    const Case cases[] = {
        {"half written", [](const support::TempFolder& f) { f.write("slot.tmp", "half"); }},
        {"read-only",
         [](const support::TempFolder& f) {
             std::filesystem::permissions(f.write("slot.tmp", "half"), std::filesystem::perms::owner_read);
         }},
        {"a link out of the folder",
         [](const support::TempFolder& f) { std::filesystem::create_symlink(f / "outside", f / "slot.tmp"); }},
    };
    const support::HeldToPermissions held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case. It is the target of the link, so writing through the link
        // would change this text.
        folder.write("outside", "not the game's");
        c.leave(folder);
        ASSERT_TRUE(replaceFile(slot, asBytes(c.what)));
        EXPECT_EQ(folder.read("slot"), c.what);
        EXPECT_FALSE(std::filesystem::is_symlink(slot));
        // symlink_status looks at the link itself. A plain exists follows it and could miss a link
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
        EXPECT_EQ(folder.read("outside"), "not the game's");
    }
}

TEST(Files, AReplacementFailedOrKilledAtAnyOfItsStepsLeavesTheOldFileOrTheNewAndSaysWhich) {
    const support::TempFolder folder;
    const auto slot = folder / "slot";
    const auto temporary = folder / "slot.tmp";
    // 128 + 9, the usual way to report a process ended by SIGKILL.
    constexpr int kKilled = 137;
    const std::string before = "the old game", after = "the new game, saved over it";
    for (const ReplacementStep step :
         {ReplacementStep::Write, ReplacementStep::Flush, ReplacementStep::Rename, ReplacementStep::FolderFlush}) {
        for (const bool kill : {false, true}) {
            SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(step) << (kill ? ", killed" : ", failed"));
            int steps = 0;
            // Aims the fault at the first step of this kind, then the second, and so on, until one
            // doesn't happen because there is no such step. That run must succeed whole, and it
            // ends the loop.
            for (int count = 1;; ++count) {
                ASSERT_TRUE(replaceFile(slot, asBytes(before)));
                const ReplacementFault fault{step, count, kill};
                bool happened = false, reported = false;
                if (kill) {
                    // The fault is set in the child alone, so the parent has none to clear. _exit
                    // leaves at once, without running the test program's own cleanup. Code 1, a
                    // refusal without a kill, fails the check below.
                    const int code = support::exitCodeInChild([&] {
                        setReplacementFault(fault);
                        const bool replaced = replaceFile(slot, asBytes(after));
                        ::_exit(replaced ? 0 : 1);
                    });
                    ASSERT_TRUE(code == 0 || code == kKilled) << code;
                    happened = code == kKilled;
                } else {
                    setReplacementFault(fault);
                    reported = replaceFile(slot, asBytes(after));
                    // Read before the fault is cleared, which has to happen before the next
                    // round's plain replacement.
                    happened = replacementFaultHappened();
                    setReplacementFault(std::nullopt);
                }
                if (!happened) {
                    EXPECT_EQ(folder.read("slot"), after) << "past the last such step, the replacement is whole";
                    break;
                }
                ++steps;
                const std::string now = folder.read("slot");
                ASSERT_TRUE(now == before || now == after) << now;
                // Only the folder's flush comes after the rename: the new file is in place, and only its surviving a
                // power cut is in doubt.
                EXPECT_EQ(now, step == ReplacementStep::FolderFlush ? after : before);
                if (!kill) {
                    EXPECT_EQ(reported, now == after) << "the answer says what the file holds";
                }
                // A kill before the rename leaves the temporary, which the next start removes; a failure leaves none.
                const bool left = kill && step != ReplacementStep::FolderFlush;
                EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(temporary)), left);
                EXPECT_EQ(removeInterruptedReplacement(slot), left);
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
                EXPECT_EQ(folder.read("slot"), now) << "the cleaning leaves the file alone";
            }
            EXPECT_EQ(steps, 1) << "a small file takes one step of each kind";
        }
    }
}

TEST(Files, AFolderThatTakesNoFileIsFoundOut) {
    const support::TempFolder folder;
    std::string why;
    // Neither folder exists beforehand; the check makes the whole path and then tries it.
    EXPECT_TRUE(folderWritable(folder / "made/here", &why)) << why;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "made/here")) << "the trial leaves nothing";

    folder.write("file", "x");
    // "file" is a plain file, so no folder can be made below it, whatever the permissions are.
    EXPECT_FALSE(folderWritable(folder / "file/saves", &why));
    EXPECT_FALSE(why.empty());

    std::filesystem::create_directory(folder / "read-only");
    std::filesystem::permissions(folder / "read-only",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const support::HeldToPermissions held;
    // Emptied so that the text found below can't be left over from the check before.
    why.clear();
    EXPECT_FALSE(folderWritable(folder / "read-only", &why));
    EXPECT_NE(why.find("denied"), std::string::npos) << why;
}

TEST(GlExtensions, AreFoundOnAContextWithNoDisplay) {
    const support::GlContext context(4, 4);
    EXPECT_NE(findGlFunction("glMapBufferOES"), nullptr);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(context.readPixels().at(1, 2), (support::Pixel{255, 0, 255}));
}

// Every "allocates nothing" test stands on this.
TEST(AllocationCounter, SeesAllocations) {
    // 100 characters don't fit inside a string object, so the text needs one block from the heap,
    // and the counter must see exactly that one.
    const support::AllocationCounter allocations;
    const std::string text = format("%100s", "");
    EXPECT_EQ(allocations.count(), 1u);
}

#if defined(__GLIBC__) && !defined(SOLLERAND_SANITIZED)
// A software renderer frees tens of megabytes at the end of a heavy frame, in blocks of 64 KB; the next frame asks
// for as much again. Unless told otherwise the C library hands the free top of its heap back to the system, and the
// next frame faults every page of it in again.
TEST(Memory, WhatAFrameFreesStaysInTheHeapForTheNext) {
    // Runs in a child because these settings and the heap's state belong to the whole process.
    const auto job = [] {
        // The C library's thresholds as a process starts with them, whatever this one freed before the fork.
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        keepFreedMemoryForTheNextFrame();
        // 512 blocks of 64 KB are 32 MB. Each is below the 128 KB threshold, so they come from the
        // growing heap and not from mappings of their own, which would go back to the system when
        // freed.
        constexpr std::size_t kBlock = 64 << 10, kBlocks = 512;
        std::vector<void*> blocks;
        blocks.reserve(kBlocks);
        for (std::size_t i = 0; i < kBlocks; ++i) {
            blocks.push_back(std::malloc(kBlock));
            std::memset(blocks.back(), 1, kBlock);
        }
        const std::size_t grown = mallinfo2().arena;
        // Freed from the last to the first, so the free space joins up at the top of the heap,
        // where the C library would trim it.
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
        const std::size_t kept = mallinfo2().arena;
        // The heap may shrink by one block at most, and it must have grown by the full 32 MB;
        // otherwise the blocks never came from it and the test would prove nothing.
        std::_Exit(kept + kBlock >= grown && grown >= kBlocks * kBlock ? 0 : 1);
    };
    EXPECT_EQ(support::exitCodeInChild(job), 0);
}
#endif

}  // namespace
}  // namespace platform
