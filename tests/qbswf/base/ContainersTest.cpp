/*
 * Runs the containers, strings and text search beside slower, simpler models: a std::map, a
 * std::vector, a walk from the first character, a comparison at every byte. The random tests draw
 * from fixed seeds, so a failing run repeats. Tests of allocation declare HookedBlocks first,
 * because locals are destroyed in reverse order and the hooks must outlast the blocks they count.
 * Where cost matters, tests bound counters of bytes copied or read instead of measuring time.
 */
#include "qbswf/base/array.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/membuf.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/base/qb_queue.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/base/text_search.h"
#include "qbswf/base/utf8.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace qbswf {
namespace {

using testing::ElementsAre;

/// Counts the blocks that go through the player's allocation hooks.
struct HookedBlocks {
    // The counters belong to the type, so the hooks reach them without a capture and each instance
    // has to start them at zero.
    HookedBlocks() {
        made = alive = 0;
        s_host_hooks.allocate = [](size_t size, swf::MemHint hint) { return ++made, ++alive, SwfAlloc(size, hint); };
        s_host_hooks.release = [](void* block) { --alive, SwfFree(block); };
    }
    ~HookedBlocks() { s_host_hooks = {}; }
    static inline int made, alive;
};

/// Forces long chains, and hits the hash value that the table reserves.
struct PoorHash {
    uint32_t operator()(int key) const { return key % 7 == 0 ? 0xFFFFFFFF : static_cast<uint32_t>(key / 2); }
};

// Applies the same random steps to the table and a std::map and compares size and key after each
// one, the full contents every hundredth. Erasing is drawn twice as often as setting, so chains
// lose entries as often as they gain them. The key range is also the seed.
template <class Hash>
void compareWithMap(int keyRange) {
    std::mt19937 random(keyRange);
    hash<int, std::string, Hash> table;
    std::map<int, std::string> model;
    for (int step = 0; step < 4000; ++step) {
        const int key = static_cast<int>(random() % keyRange);
        const std::string value = "a value too long for a small string " + std::to_string(step);
        switch (random() % 5) {
        case 0: table.set(key, value), model[key] = value; break;
        case 1: table[key] += "+", model[key] += "+"; break;
        case 2:
        case 3: table.erase(key), model.erase(key); break;
        default:
            if (step % 50 == 0) table = hash<int, std::string, Hash>(table);
        }
        ASSERT_EQ(table.size(), std::ssize(model));
        ASSERT_EQ(table.contains(key), model.contains(key));
        if (step % 100 != 0) continue;
        std::map<int, std::string> listed;
        for (const auto& [k, v] : table) listed.emplace(k, *table.lookup(k));
        ASSERT_EQ(listed, model);
    }
}

TEST(Hash, BehavesAsAMapUnderRandomOperations) {
    for (const int keyRange : {6, 20, 300}) {
        compareWithMap<fixed_size_hash<int>>(keyRange);
        compareWithMap<PoorHash>(keyRange);
    }
}

struct IdentityHash {
    uint32_t operator()(int key) const { return static_cast<uint32_t>(key); }
};

// With eight slots a key's home is its remainder by 8. Slots 1, 2, 3 and 5 end up holding 9, 2, 1
// and 5. A new key takes its home slot whether the entry there shares its chain, as 1 does with 9,
// or only strayed into it, as 1 does for 2.
TEST(Hash, IteratesInSlotOrderWithTheNewestKeyAtTheHeadOfItsChain) {
    hash<int, bool, IdentityHash> table;
    for (const int key : {5, 1, 9, 2}) table.add(key, true);  // 9 pushes 1 to slot 2, and 2 pushes it on to slot 3.
    std::vector<int> keys;
    for (const auto& entry : table) keys.push_back(entry.first);
    EXPECT_THAT(keys, ElementsAre(9, 2, 1, 5));
}

// Six entries fit in eight slots and the seventh doubles them. A requested capacity goes up to a
// power of two, at least 4: 69 passes 64 and gives 128, while 0 leaves no slots.
TEST(Hash, GrowsOnTheSeventhEntryAndRoundsItsCapacity) {
    hash<int, int> table;
    for (int key = 1; key <= 7; ++key) {
        table.add(key, key);
        EXPECT_EQ(table.slot_count(), key < 7 ? 8 : 16);
    }
    for (const auto& [wanted, slots] : {std::pair{1, 4}, {4, 4}, {5, 8}, {69, 128}, {0, 0}}) {
        hash<int, int> sized;
        sized.set_raw_capacity(wanted);
        EXPECT_EQ(sized.slot_count(), slots);
    }
}

// The second key of each pair, home + 8, lands on the same slot and becomes the head, so once it
// is erased the first key is reachable only through an erased head. Forty rounds do this five
// times at each of the eight slots, and two live entries at most must not make the table grow.
TEST(Hash, SurvivesEverySlotBeingAnErasedChainHead) {
    hash<int, int, IdentityHash> table;
    for (int home = 0; home < 40; ++home) {
        for (const int key : {home, home + 8}) table.add(key, key);
        table.erase(home + 8);
        EXPECT_TRUE(table.contains(home));
        table.erase(home);
    }
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(table.slot_count(), 8);
}

// Short strings may hold a pointer into their own body, as in libstdc++, so shifting or growing
// must construct elements anew, not copy their bytes. The index may equal the size, which only
// insert accepts; the other two steps check it first.
TEST(Array, MovesElementsThatPointIntoThemselves) {
    std::mt19937 random(1);
    inline_array<std::string, 3> list;
    std::vector<std::string> model;
    for (int step = 0; step < 600; ++step) {
        const int at = static_cast<int>(random() % (model.size() + 1));
        if (random() % 3 == 0 && at < list.size()) {
            list.remove(at), model.erase(model.begin() + at);
        } else if (random() % 4 == 0 && at < list.size()) {
            // The pushed element lives in the buffer that growing replaces, so its value must be
            // taken before the old buffer goes.
            list.push_back(list[at]), model.push_back(model[at]);
        } else {
            list.insert(at, std::to_string(step)), model.insert(model.begin() + at, std::to_string(step));
        }
    }
    const array<std::string> copy = list;
    EXPECT_THAT(std::vector(copy.begin(), copy.end()), testing::ContainerEq(model));
}

TEST(Array, GrowsByHalfAndKeepsItsBufferUntilCleared) {
    const HookedBlocks blocks;
    array<int> numbers(10);
    EXPECT_EQ(numbers.capacity(), 15);
    EXPECT_EQ(numbers[9], 0);
    numbers.resize(1);
    numbers.remove(0);
    EXPECT_EQ(blocks.alive, 1);
    numbers.release_buffer();
    EXPECT_EQ(blocks.alive, 0);

    inline_array<int, 4> local;
    local.resize(4);
    EXPECT_EQ(blocks.made, 1);
}

// The exclamation mark makes the 15 bytes that need a block. Appending the text to itself gives
// 30, from which erase(4, 22) leaves "four" and "tes!". Adding a zero byte changes nothing, and by
// the end the short text has given its block back.
TEST(String, AllocatesOnlyFromFifteenBytesOn) {
    const HookedBlocks blocks;
    qb_string text = "fourteen bytes";
    EXPECT_EQ(blocks.made, 0);
    text += '!';
    EXPECT_EQ(blocks.alive, 1);
    text += text;
    EXPECT_EQ(text, "fourteen bytes!fourteen bytes!");
    text.erase(4, 22);
    text.insert(4, '-');
    text += '\0';
    EXPECT_EQ(text.view(), "four-tes!");
    EXPECT_EQ(blocks.alive, 0);
}

TEST(String, GrowsByDoublingSoThatAppendsCopyLittle) {
    constexpr int appended = 1 << 20;
    const std::int64_t before = qb_string::bytes_copied();
    qb_string text;
    for (int i = 0; i < appended; ++i) text += 'x';
    EXPECT_EQ(text.size(), appended);
    // Each byte once as it is appended, and the moves of a doubling block add up to less than its last size.
    EXPECT_LE(qb_string::bytes_copied() - before, 3LL * appended);
}

// One byte below the bound, a single byte still fits. The two appends and the insert after it are
// refused whole: size and last byte stay, and each adds one to the refusals. A text of exactly the
// bound can still be copied.
TEST(String, RefusesToPassItsBound) {
    qb_string text;
    text.resize(qb_string::MAX_SIZE - 1);
    const std::int64_t refused = qb_string::refusals();
    EXPECT_TRUE(text.append("x", 1));
    EXPECT_FALSE(text.append("yz", 2));
    EXPECT_FALSE(text.append(text.c_str(), text.size()));
    text.insert(0, 'w');
    EXPECT_EQ(text.size(), qb_string::MAX_SIZE);
    EXPECT_EQ(text[text.size() - 1], 'x');
    EXPECT_EQ(qb_string::refusals() - refused, 3);
    const qb_string copy(text.c_str(), text.size());
    EXPECT_EQ(copy.size(), qb_string::MAX_SIZE);
    text.resize(3);
    EXPECT_EQ(text.size(), 3);
}

// The hash is taken before the append too, so a remembered value would show. It runs from the last
// byte to the first in lower case: 5381 * 33 = 177573, ^ 'b' gives 177607, * 33 gives 5861031, ^
// 'a' gives 5861062.
TEST(String, HashesWithoutCaseAndAfreshAfterAChange) {
    qb_string text = "";
    EXPECT_EQ(text.get_hashi(), 5381u);
    text += "Ab";
    EXPECT_EQ(text.get_hashi(), ((5381u * 33 ^ 'b') * 33) ^ 'a');

    stringi_hash<int> blind;
    string_hash<int> exact;
    for (const char* key : {"Menu", "MENU"}) blind.set(key, 1), exact.set(key, 1);
    EXPECT_EQ(blind.size(), 1);
    EXPECT_EQ(exact.size(), 2);
}

TEST(String, IsInternedOncePerSpellingAndCopiesAreNotPermanent) {
    permanent_string_cache cache;
    const qb_string& name = cache.get("name");
    EXPECT_EQ(&cache.get("name"), &name);
    EXPECT_NE(&cache.get("NAME"), &name);
    EXPECT_TRUE(name.is_permanent());
    EXPECT_FALSE(qb_string(name).is_permanent());
}

// The characters take 1, 2, 3 and 1 bytes. The first four bytes end inside the euro sign, which
// still counts because it starts there, hence 3. Past the end the code is 0, and a range is cut to
// the text.
TEST(String, WorksInCharactersOfUtf8) {
    const qb_string text = "Aé€z";
    EXPECT_EQ(text.utf8_length(), 4);
    EXPECT_EQ(qb_string::utf8_char_count(text.c_str(), 4), 3);
    EXPECT_EQ(text.utf8_char_at(2), 0x20ACu);
    EXPECT_EQ(text.utf8_char_at(9), 0u);
    EXPECT_EQ(text.utf8_substring(1, 3), "é€");
    EXPECT_EQ(text.utf8_substring(2, 99), "€z");
    EXPECT_EQ(text.utf8_to_upper(), "Aé€Z");

    qb_string wide;
    qb_string::encode_utf8_from_wchar(&wide, L"é\U0001F600");
    EXPECT_EQ(wide, "é\U0001F600");
    EXPECT_EQ(string_printf("%600d", 1).size(), 499);

    char formatted[32];
    format_utf_text("a ! b#c ", formatted, '#');
    // Only the space before the exclamation mark has become a no-break space, and the '#' the byte
    // 0x11. The literal is split because the hexadecimal escape would otherwise take the c as
    // another digit.
    EXPECT_STREQ(formatted,
                 "a\u00A0! b\x11"
                 "c ");
}

/// Character by character from the start, as a text that remembers nothing would answer.
struct Walked {
    std::vector<int> offsets;  ///< Where each character starts, and then where the walk ended.
    std::vector<std::uint32_t> codes;

    // Notes the offset before decoding, so offsets has one entry more than codes, the last being
    // the end of the characters: the size, or an earlier place where the decoder returns 0.
    explicit Walked(const qb_string& text) {
        const char* cursor = text.c_str();
        for (;;) {
            offsets.push_back(static_cast<int>(cursor - text.c_str()));
            if (cursor - text.c_str() >= text.size()) break;
            const std::uint32_t code = decode_next_unicode_character(&cursor);
            if (code == 0) break;
            codes.push_back(code);
        }
    }
};

// Compares each query with the walk, the index count included, where the offset is the end and the
// code is 0. Asking in three orders tries an answer that leans on the previous one from before,
// from after and from far away.
void expectWalked(const qb_string& text, const char* step) {
    SCOPED_TRACE(step);
    const Walked walked(text);
    const int count = static_cast<int>(walked.codes.size());
    ASSERT_EQ(text.utf8_length(), count);
    // In order, against it, and by leaps: the remembered place must not show.
    std::vector<int> order;
    for (int index = 0; index <= count; index += 7) order.push_back(index);
    for (int index = count; index >= 0; index -= 5) order.push_back(index);
    for (int index = 0; index <= count; ++index) order.push_back(index);
    for (const int index : order) {
        EXPECT_EQ(text.utf8_offset(index), walked.offsets[index]) << index;
        EXPECT_EQ(text.utf8_char_at(index), index < count ? walked.codes[index] : 0u) << index;
        EXPECT_EQ(text.utf8_index(walked.offsets[index]), index) << index;
    }
    // Cut to 6 bytes, the text has 3 characters, so the range runs from 1 to 1 and is empty. With
    // one character count - 2 would be -1; max keeps that from becoming an index.
    EXPECT_EQ(text.utf8_substring(count / 3, count - 2).view(),
              text.view().substr(walked.offsets[count / 3],
                                 walked.offsets[std::max(count - 2, count / 3)] - walked.offsets[count / 3]));
}

TEST(String, KeepsItsCountAndPlaceOnlyWhileItsTextStaysTheSame) {
    // Long enough that its places are marked, not walked.
    std::string multibyte;
    for (int i = 0; i < 700; ++i) multibyte += i % 3 == 0 ? "\xC3\xA9" : i % 3 == 1 ? "x" : "\xE2\x82\xAC";
    const std::string ascii(2000, 'a');
    // Each step changes the text after its count and place were taken, in every way a text changes.
    const std::function<void(qb_string&)> changes[] = {
        [&](qb_string& text) { text.append("\xE2\x82\xAC", 3); },
        [&](qb_string& text) { text.erase(3, 1); },
        [&](qb_string& text) { text.insert(0, 'q'); },
        [&](qb_string& text) { text.data()[5] = 'z'; },
        [&](qb_string& text) { text.resize(text.size() - 4); },
        [&](qb_string& text) { text = qb_string(ascii); },
        [&](qb_string& text) { text = qb_string(multibyte); },
        [&](qb_string& text) {
            qb_string other(multibyte + "tail");
            text = std::move(other);
        },
        [&](qb_string& text) { text += text; },
        [&](qb_string& text) { text.resize(6); },
        [&](qb_string& text) { text = multibyte.c_str(); },
    };
    qb_string text(multibyte);
    qb_string other(ascii + "\xC3\xA9");
    expectWalked(text, "at first");
    for (const auto& change : changes) {
        SCOPED_TRACE(std::to_string(&change - changes));
        expectWalked(text, "before");
        // Another text's place between, and a copy that takes the count.
        expectWalked(other, "another");
        change(text);
        expectWalked(text, "after");
        expectWalked(qb_string(text), "a copy");
    }
    // A zero byte ends the characters where it stands.
    qb_string zero(multibyte);
    zero.data()[10] = 0;
    expectWalked(zero, "a zero byte");

    // A copy of a text without marks marks its source as well when it is asked; a change of either lets that go.
    qb_string source(multibyte);
    {
        const qb_string first(source);
        expectWalked(first, "a first copy");
    }
    expectWalked(qb_string(source), "a second copy");
    qb_string kept(source);
    // Overwrites the first byte of the leading é and strands its second, which decodes as a
    // character of its own: the source now has 701 characters, the copy still 700.
    source.data()[0] = 'y';
    expectWalked(kept, "a copy of a source that changed since");
    expectWalked(qb_string(source), "a copy after a change");
    expectWalked(source, "the source after a change");
    kept = source;
    kept.data()[1] = 'y';
    expectWalked(source, "a source whose copy changed");

    // More long texts asked about in turn than keep their marks at once.
    std::vector<qb_string> many;
    // Text i has 700 + 7 * i characters with the same ending, so marks taken from another text
    // would give wrong places. The second round returns to each text after the eight others.
    for (int i = 0; i < 9; ++i) many.emplace_back(std::string(i * 7, 'k') + multibyte);
    for (int round = 0; round < 2; ++round) {
        for (const qb_string& each : many) expectWalked(each, "one of many");
    }
}

TEST(Utf8, ReplacesWhatIsMalformed) {
    // Overlong forms, the surrogate U+D800 and U+FFFE each become one U+FFFD. A broken sequence
    // gives up only its first byte, so the A after 0xC3 survives. One cut off by the end of the
    // text gives 0, which ends the loop below, and the six-byte form is accepted up to 0x7FFFFFFF.
    const std::pair<const char*, std::vector<uint32_t>> cases[] = {{"\xC3\xA9", {0xE9}},
                                                                   {"\xC0\x80", {0xFFFD}},
                                                                   {"\xE0\x80\x80", {0xFFFD}},
                                                                   {"\xED\xA0\x80", {0xFFFD}},
                                                                   {"\xEF\xBF\xBE", {0xFFFD}},
                                                                   {"\x80\xFFz", {0xFFFD, 0xFFFD, 'z'}},
                                                                   {"\xC3", {}},
                                                                   {"\xC3\x41", {0xFFFD, 'A'}},
                                                                   {"\xFD\xBF\xBF\xBF\xBF\xBF", {0x7FFFFFFF}}};
    for (auto [cursor, expected] : cases) {
        std::vector<uint32_t> codes;
        while (const uint32_t code = decode_next_unicode_character(&cursor)) codes.push_back(code);
        EXPECT_EQ(codes, expected);
    }
}

// Once the owner lets go, one block remains, through which the watcher learns that the object is
// gone. The watcher gives it up when a read finds null, so the count reaches 0 only after that
// get_ptr call, while the watcher itself still lives.
TEST(WeakPointer, ReadsNullOnceTheObjectIsGoneAndAllOfItWentThroughTheHooks) {
    const HookedBlocks blocks;
    smart_ptr<ref_counted> owner = new ref_counted;
    const weak_ptr<ref_counted> watcher = owner;
    EXPECT_EQ(watcher.get_ptr(), owner.get_ptr());
    owner = nullptr;
    EXPECT_EQ(blocks.alive, 1);
    EXPECT_EQ(watcher.get_ptr(), nullptr);
    EXPECT_EQ(blocks.alive, 0);
}

// Appending the buffer to itself reads from the borrowed array, which cannot grow, so the bytes
// must be copied first. The resize to 7 adds a zero that matches the literal's terminator; the
// membuf made from a string has 6 bytes and differs.
TEST(Membuf, CopiesBorrowedBytesBeforeGrowing) {
    const char borrowed[] = "abc";
    membuf bytes(membuf::READ_ONLY, borrowed, 3);
    bytes.append(bytes);
    bytes.resize(7);
    bytes.shrink();
    EXPECT_TRUE(bytes == membuf("abcabc", 7));
    EXPECT_TRUE(bytes != membuf(qb_string("abcabc")));
    EXPECT_EQ(bytes.capacity(), 7);
}

TEST(Queue, IsFirstInFirstOutAlsoAfterRunningEmpty) {
    qb_queue<std::string> queue;
    queue.push("a");
    queue.pop();
    queue.push("b");
    queue.push("c");
    EXPECT_EQ(queue.front(), "b");
    EXPECT_EQ(queue.size(), 2);
}

}  // namespace
}  // namespace qbswf

namespace qbswf {
namespace {

/// Every match of a pattern, found by comparing it at every byte.
std::vector<std::size_t> everyMatch(std::string_view text, std::string_view pattern) {
    // Overlapping matches count, so "aa" in "aaa" is found at 0 and 1. The offsets rise, as the
    // binary search in the test needs, and adding in the condition avoids an unsigned wrap for a
    // long pattern.
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
        if (text.substr(at, pattern.size()) == pattern) found.push_back(at);
    }
    return found;
}

TEST(TextSearch, FindsTheFirstAndLastMatchFromEachStartAsAComparisonAtEveryByte) {
    // Texts of two letters, where patterns of both lengths, short and long, overlap themselves and each other.
    std::mt19937 random(66);
    for (int trial = 0; trial < 60; ++trial) {
        std::string text(200 + trial * 7, 'a');
        for (char& c : text) c = random() % 4 == 0 ? 'b' : 'a';
        const std::size_t length = trial % 3 == 0 ? 1 + trial % 5 : 17 + trial % 23;
        const std::size_t from = random() % (text.size() - length);
        // A pattern taken from the text matches at least once; one with a changed last byte perhaps never.
        std::string pattern = text.substr(from, length);
        if (trial % 2) pattern.back() = pattern.back() == 'a' ? 'b' : 'a';
        const std::vector<std::size_t> matches = everyMatch(text, pattern);
        text_search search(pattern);
        for (std::size_t start = 0; start <= text.size() + 1; start += 13) {
            const auto first = std::lower_bound(matches.begin(), matches.end(), start);
            const std::size_t expected_first = first == matches.end() ? text_search::npos : *first;
            // rfind gives the last match at or after start, unlike the rfind of std::string, where
            // the position is an upper limit.
            const std::size_t expected_last =
                !matches.empty() && matches.back() >= start ? matches.back() : text_search::npos;
            EXPECT_EQ(search.find(text, start), expected_first) << pattern << " from " << start;
            EXPECT_EQ(search.rfind(text, start), expected_last) << pattern << " from " << start;
        }
    }
    text_search empty("");
    EXPECT_EQ(empty.find("abc", 2), 2u);
    EXPECT_EQ(empty.rfind("abc", 1), 3u);
    EXPECT_EQ(empty.find("abc", 4), text_search::npos);
}

TEST(TextSearch, ReadsEachByteOfTheTextAConstantNumberOfTimes) {
    // A pattern that matches all but its last byte everywhere: a search that tries it again at every byte reads the
    // text 8,193 times over.
    const std::string text(1 << 20, 'a');
    const std::string pattern = std::string(8192, 'a') + "b";
    for (const bool last : {false, true}) {
        text_search search(pattern);
        EXPECT_EQ(last ? search.rfind(text, 0) : search.find(text, 0), text_search::npos);
        EXPECT_LE(search.bytes_read(), static_cast<std::int64_t>(text.size() + pattern.size())) << last;
        // The upper limit alone would also hold for a counter that never moved.
        EXPECT_GE(search.bytes_read(), static_cast<std::int64_t>(text.size())) << last;
    }
}

}  // namespace
}  // namespace qbswf
