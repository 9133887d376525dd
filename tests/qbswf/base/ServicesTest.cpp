/*
 * Checks the services around the player's core against values worked out by hand: logging, random
 * numbers, time, images, bitmaps and the render cache. Log callback, clock and time zone are
 * shared by the whole process, so a test sets them before it calls the code that reads them.
 */
#include "platform/Clock.h"
#include "qbswf/base/jpeg.h"
#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/base/qb_random.h"
#include "qbswf/base/qb_timer.h"
#include "qbswf/render/render.h"
#include "qbswf/render/render_cache.h"
#include "qbswf/support/RecordingRenderer.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <ctime>

namespace qbswf {
namespace {

using testing::ElementsAre;

TEST(Log, CutsLongMessagesAndPrintsPercentSignsAsTheyAre) {
    static std::string received;
    register_log_callback([](bool isError, const char* message) { received = isError ? message : "?"; });
    log_error("%600d", 1);
    EXPECT_EQ(received.size(), 499u);

    // Replaces the callback above, which would keep the message from standard output. The text
    // then passes through the logger a second time, where its percent sign must not be taken as a
    // format.
    register_log_callback(standard_logger);
    testing::internal::CaptureStdout();
    log_msg("%s", "100%d");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100%d");
}

TEST(Random, GivesTheSequenceOfItsSeed) {
    qb_random::generator numbers;
    // Worked out with arbitrary-precision integers; the ninth comes from a word that has been replaced.
    std::vector<uint32_t> drawn(9);
    for (uint32_t& number : drawn) number = numbers.next_random();
    EXPECT_EQ(drawn[0], 3168642946u);
    EXPECT_EQ(drawn[8], 2065719489u);

    qb_random::generator other;
    // Seed 0 stands for 12345. The generator has already drawn nine numbers and the other none, so
    // seeding must also discard all earlier state.
    numbers.seed_random(0);
    other.seed_random(12345);
    EXPECT_EQ(numbers.next_random(), other.next_random());
}

TEST(Timer, FollowsThePlatformClockAndTheLocalCalendar) {
    const platform::FrozenClock clock(std::chrono::seconds(1'578'229'507));  // Sunday 5 January 2020, 13:05:07 UTC.
    // In the TZ notation the sign is reversed: UTC-2 lies two hours ahead of UTC, so 13:05:07
    // becomes 15:05:07. tzset has to follow, or the C library may keep the old zone. Years count
    // from 1900, months and weekdays from 0.
    const support::ScopedEnvironment zone("TZ", "UTC-2");
    tzset();
    using namespace qb_timer;
    const uint64_t now = get_systime();
    EXPECT_EQ(get_ticks(), 1'578'229'507'000u);
    EXPECT_THAT((std::vector{get_fullyear(now), get_year(now), get_month(now), get_date(now), get_day(now),
                             get_hours(now), get_minutes(now), get_seconds(now)}),
                ElementsAre(2020, 120, 0, 5, 0, 15, 5, 7));
}

TEST(Image, HalvesByAveragingBlocksOfFour) {
    image_rgb image(5, 2);
    EXPECT_EQ(image.pitch(), 16);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) scanline(&image, y)[3 * x + 1] = static_cast<uint8_t>(1 + x + 10 * y);
    }
    // Green holds 1 to 5 above 11 to 15. The first block gives (1 + 2 + 11 + 12) / 4 = 6 and the
    // second 34 / 4 = 8, both rounded down; the fifth column is dropped. The next level averages 6
    // and 8 to 7, and an image of one pixel stays as it is. Rows are padded to multiples of 4
    // bytes.
    make_next_miplevel(&image);
    EXPECT_THAT((std::vector{image.width(), image.height(), image.pitch()}), ElementsAre(2, 1, 8));
    EXPECT_THAT(std::vector(image.data(), image.data() + 6), ElementsAre(0, 6, 0, 0, 8, 0));
    make_next_miplevel(&image);
    make_next_miplevel(&image);
    EXPECT_THAT((std::vector<int>{image.width(), image.pitch(), image.data()[1]}), ElementsAre(1, 4, 7));
}

TEST(Image, OfAlphaComparesAndHashesByItsPixels) {
    image_alpha first(2, 2), second(2, 2);
    first.set_pixel(1, 1, 9);
    EXPECT_FALSE(first == second);
    EXPECT_NE(first.compute_hash(), second.compute_hash());
    second.set_pixel(1, 1, 9);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.compute_hash(), second.compute_hash());
}

TEST(Image, IsWrittenAsATgaFileThatAnotherProgramReads) {
    const support::TempFolder folder;
    image_rgba image(1, 2);
    image.set_pixel(0, 0, 'a', 'b', 'c', 'd');
    image.set_pixel(0, 1, 'e', 'f', 'g', 'h');
    {
        // The inner block closes the file, so its bytes are on disk before the other program opens
        // it.
        qb_file file((folder / "image.tga").c_str(), "wb");
        write_tga(&file, &image);
    }
    EXPECT_EQ(support::shell(folder.path(), "convert image.tga -auto-orient -depth 8 rgba:-").output, "abcdefgh");
    EXPECT_EQ(read_jpeg((folder / "image.tga").c_str()), nullptr);
}

TEST(Bitmaps, ArePlaceholdersUntilAHandlerIsInstalled) {
    const image_rgba image(4, 4);
    const auto placeholder = render::create_bitmap_info_rgba(nullptr, &image);
    EXPECT_EQ(placeholder->get_width(), 0);
    EXPECT_EQ(placeholder->lock(), nullptr);

    support::RecordingRenderer renderer;
    const auto empty = render::create_bitmap_info_empty(&renderer);
    EXPECT_THAT(static_cast<support::RecordingRenderer::Bitmap&>(*empty).pixels, ElementsAre(255, 0, 0, 0));
}

TEST(RenderCache, IsInvalidOnceForEachChangeOfAnAtlas) {
    render_cache cache;
    // The call both asks and records: the first one fails but remembers 2, so the same question
    // then succeeds. Passing no value counts as no change.
    EXPECT_FALSE(cache.is_valid(1, 2));
    EXPECT_TRUE(cache.is_valid(1, 2));
    EXPECT_TRUE(cache.is_valid(1, std::nullopt));
    EXPECT_FALSE(cache.is_valid(1, 3));
}

}  // namespace
}  // namespace qbswf
