/*
 * Builds small inputs by hand for name maps, option and trophy files, Lua scripts, shadow grids
 * and battle state files, and returns each group as pairs of a name and the file's bytes. The
 * binary kinds go through small helpers that append their fields in file order; scripts and XML
 * are plain literals. The helpers check neither counts nor ranges, so the same helper lays out a
 * well-formed file and one that is too long or out of range. The functions share no state and can
 * be called in any order.
 */
#include "PlayerFileSeeds.h"

#include "SeedBytes.h"

#include <cstdint>
#include <string_view>

namespace {

/// The name map's scramble, from its format: each byte XORed with a key that starts as the parameter and goes on as
/// key * 5 + 59, modulo 256.
std::string scrambled(std::string_view plain, uint8_t parameter) {
    // The copy is changed in place, so the result is as long as `plain`, and an empty text stays
    // empty.
    std::string out(plain);
    // The key depends on the parameter and the position, not on the text, so scrambling twice with
    // the same parameter gives the text back. Parameter 0 yields the keys 0, 59, 98 and 37, which
    // leaves the first byte as it was; parameter 7 yields 7, 94 and 17.
    uint8_t key = parameter;
    for (char& c : out) {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
        // The sum is computed as an int and the cast keeps its low eight bits: 59 * 5 + 59 = 354
        // becomes 98.
        key = static_cast<uint8_t>(key * 5 + 59);
    }
    return out;
}

// The version and each value take four bytes, so nine values make a file of 40 bytes. The caller
// decides how many values there are; nothing here fills up or cuts the list.
std::string optionFile(uint32_t version, std::initializer_list<int32_t> values) {
    Bytes file;
    file.u32(version);
    for (const int32_t value : values) file.i32(value);
    return file.str();
}

// A flag takes a single byte, unlike an option's value, so flag i lies at offset 4 + i.
// handLaidPlayerFiles() relies on that when it sets one flag in the finished bytes.
std::string trophyFile(int32_t version, std::initializer_list<uint8_t> flags) {
    Bytes file;
    file.i32(version).bytes(flags);
    return file.str();
}

}  // namespace

Seeds handLaidNameMaps() {
    constexpr uint8_t kGame = 0;
    // Serves as both the name and the stored file of one line, which is 602 bytes long with its
    // tab and line end.
    const std::string longName(300, 'n');
    // `other-parameter` is scrambled with 7, so read with parameter 0 even its first byte is
    // wrong. `plain` is not scrambled at all: as the first key is 0, its first byte still reads
    // correctly and the second is the first to differ.
    return {
        {"game-names", scrambled("NAMEMAP1\ndata/script/scriptinit.lua\tstored/one.bin\n"
                                 "Data\\Odsbinary\\ITEM_VALUE.she\tf000001.dat\n./version.txt\tstored/one.bin\n"
                                 "shaders.pak\tdata.pack\n",
                                 kGame)},
        {"twice-in-two-spellings", scrambled("NAMEMAP1\nA/B.txt\tstored/one.bin\na\\b.TXT\tdata.pack\n", kGame)},
        {"empty", scrambled("NAMEMAP1\n", kGame)},
        {"out-of-the-folder", scrambled("NAMEMAP1\nup\t../../../../etc/hostname\nroot\t/etc/hostname\n", kGame)},
        {"empty-names", scrambled("NAMEMAP1\n\tstored/one.bin\nnothing\t\n", kGame)},
        {"long-names", scrambled("NAMEMAP1\n" + longName + "\t" + longName + "\n", kGame)},
        {"folder-as-stored", scrambled("NAMEMAP1\nfolder\tstored\nslashes\t//stored//one.bin\n", kGame)},
        {"no-signature", scrambled("NAMEMAP2\na\tb\n", kGame)},
        {"no-tab", scrambled("NAMEMAP1\na b\n", kGame)},
        {"no-line-end", scrambled("NAMEMAP1\na\tstored/one.bin", kGame)},
        {"tab-after-the-line", scrambled("NAMEMAP1\nab\ncd\tstored/one.bin\n", kGame)},
        {"other-parameter", scrambled("NAMEMAP1\na\tstored/one.bin\n", 7)},
        {"plain", "NAMEMAP1\na\tstored/one.bin\n"},
    };
}

Seeds handLaidPlayerFiles() {
    constexpr uint32_t kOptions = 4;
    constexpr int32_t kTrophies = 2;
    // The ends of the 32-bit range: adding 1 to the one or negating the other does not fit an
    // int32_t.
    constexpr int32_t kMost = INT32_MAX, kLeast = INT32_MIN;
    // `options-lowest` and `options-highest` hold the ends of each range: 0 to 10 for the first
    // two values, 0 to 1 for the next three, 0 to 8 for the sixth, 1 to 4 for the seventh, 0 to 8
    // for the language and 0 to 1 for the last. `options-beyond` lies outside each of them, so a
    // changed range has to be changed in all three.
    Seeds seeds = {
        {"options-first-start", optionFile(kOptions, {3, 3, 1, 0, 0, 3, 2, 0, 0})},
        {"options-lowest", optionFile(kOptions, {0, 0, 0, 0, 0, 0, 1, 0, 0})},
        {"options-highest", optionFile(kOptions, {10, 10, 1, 1, 1, 8, 4, 8, 1})},
        {"options-beyond", optionFile(kOptions, {11, -1, 2, -1, 7, 9, 5, 9, -3})},
        {"options-extremes", optionFile(kOptions, {kMost, kLeast, kMost, kLeast, kMost, kLeast, kMost, kLeast, kMost})},
        {"options-other-version", optionFile(3, {3, 3, 1, 0, 0, 3, 2, 0, 0})},
        {"options-cut-short", optionFile(kOptions, {3, 3, 1, 0, 0, 3, 2, 0}).substr(0, 37)},
        {"options-too-long", optionFile(kOptions, {3, 3, 1, 0, 0, 3, 2, 0, 0, 99, 99})},
        {"trophies-none", trophyFile(kTrophies, std::initializer_list<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))},
        {"trophies-all",
         trophyFile(kTrophies, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
        {"trophies-not-one",
         trophyFile(kTrophies, {2, 255, 0, 128, 7, 0, 1, 0, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F})},
        {"trophies-other-version", trophyFile(1, {1, 1, 1, 1})},
        {"trophies-cut-short", trophyFile(kTrophies, {1, 0, 1})},
        {"empty", ""},
    };
    // Each language, the last of them the one the game lacks.
    for (int32_t language = 0; language <= 9; ++language)
        seeds.push_back(
            {"options-language-" + std::to_string(language), optionFile(kOptions, {5, 5, 0, 1, 1, 1, 3, language, 1})});
    // Each trophy alone.
    for (int trophy = 0; trophy < 24; trophy += 5) {
        // With no flags this is the version's four bytes alone. The loop visits trophies 0, 5, 10,
        // 15 and 20 and makes a file for each.
        std::string file = trophyFile(kTrophies, {});
        // The zero flags have to be there before one is set, or 4 + trophy would index past the
        // string's end. The file then has 28 bytes, and trophy 20 is byte 24.
        file.append(24, '\0');
        file[4 + trophy] = 1;
        seeds.push_back({"trophies-only-" + std::to_string(trophy), file});
    }
    return seeds;
}

Seeds handWrittenScripts() {
    // `binary-chunk.lua` passes its length, 12, because it contains zero bytes: built from the
    // pointer alone it would end after five. In `deep-recursion.lua` the addition after the call
    // keeps it from being a tail call, which would not use up the stack.
    return {
        {"story.lua", R"lua(
-- A talk, a wait and a walk, as the story's scripts run them.
VQ.SetUIVisible(1, 0)
VQ.WaitTime(100)
VQ.DirToTarget("npc1", "char")
VQ.AddPartyMember("dudod", "dudod", 1)
VQ.DeleteNPC("dudod")
VQ.WaitUIEvent(3)
VQ.DoQuestComplete(110)
VQ.MoveTo("char", 10, 20, 0)
VQ.SetCameraPos(1, 2, 3)
VQ.SetFogEnable(1)
VQ.SetFogDistance(10, 2000)
VQ.PlayStartBGM("field")
VQ.WaitTalkEnd()
)lua"},
        {"definitions.lua", R"lua(
-- What the start-up scripts define: quests, their events and rewards, links, trophies and sounds.
VQ.QuestDic_Add(110, 1, 0)
VQ.QuestDic_RegEvent(110, 1, "elder")
VQ.QuestDic_AddTarget(110, 1, 2)
VQ.QuestDic_Link(110, 111)
VQ.SetQuestReward(110, 50, 3, 1)
VQ.RegLevelLink("city1", "plain1", 1)
VQ.RegTrophy(0, 1, 10, 2001, 5, 10)
VQ.SetSoundMap("field", "a_field", "data/Sound/field.wav")
VQ.SetResourcePath("villager", "villager.zozi", "villager_ani.zozi")
VQ.AddLevelProperty("city1", 1)
)lua"},
        {"roster-npcs.lua", R"lua(
-- NPCs that stand for roster characters: one who last wore a sword, one in the party, one never met, and a name
-- off the roster.
VQ.AddNPC("guard", "dudod", 50, 0, 0)
VQ.AddNPC("leader", "vuvodud", 0, 50, 0)
VQ.AddNPC("stranger", "zirid", -50, 0, 0)
VQ.AddNPC("nobody", "nobody", 0, -50, 0)
VQ.DeleteNPC("guard")
-- What the battle asks of the scripts, and answers here.
function fuzzed(...) return select('#', ...) end
)lua"},
        {"subroutines.lua", R"lua(
VQ.DoSubRoutineString("VQ.WaitTime(10) VQ.DoSubRoutineString('VQ.WaitUIEvent(1)')")
VQ.WaitTime(5)
for i = 1, 3 do VQ.DoSubRoutineString("VQ.WaitTime(" .. i .. ")") end
)lua"},
        {"bad-arguments.lua", R"lua(
-- Every kind of value where the libraries expect numbers and names.
local odd = {nil, 0/0, 1/0, -1/0, 1e300, -2147483649, 4294967296, "", "x", {}, print, true}
for name, fn in pairs(VQ) do
    for _, value in ipairs(odd) do pcall(fn, value, value, value, value) end
    pcall(fn)
end
for name, fn in pairs(TT) do pcall(fn, 0/0, "x", {}) end
)lua"},
        {"errors.lua", R"lua(
local ok, message = pcall(error, {})
error(setmetatable({}, {__tostring = function() error("again") end}))
)lua"},
        {"wait-inside-pcall.lua", "pcall(VQ.WaitTime, 100)\ncoroutine.wrap(function() VQ.WaitTime(1) end)()\n"},
        {"loops-for-ever.lua", "while true do end\n"},
        {"loops-inside-pcall.lua", "while true do pcall(function() while true do end end) end\n"},
        {"grows-for-ever.lua", "local t = {} while true do t[#t + 1] = string.rep('x', 1000000) end\n"},
        {"long-string.lua", "local s = string.rep('ab', 1e9)\n"},
        {"deep-recursion.lua", "local function f(n) return f(n + 1) + 1 end f(1)\n"},
        {"deep-tables.lua", "local t = {} for i = 1, 100000 do t = {t} end VQ.Trace(t)\n"},
        {"does-not-compile.lua", "VQ.WaitTime(\nend end )(\n"},
        {"binary-chunk.lua", std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12)},
        {"empty.lua", ""},
    };
}

Seeds handLaidShadowGrids() {
    // `cellBytes` is given apart from the sizes, so the header can promise more than follows:
    // `cut-short.sgm` declares 8 * 8 cells of 8 bits, which is 64 bytes, and gets 30.
    const auto grid = [](uint32_t version, uint32_t width, uint32_t height, uint32_t bits, size_t cellBytes) {
        Bytes file;
        file.u32(version).u32(width).u32(height).u32(bits).ramp(cellBytes, 0x5A, 53);
        return file.str();
    };
    // Where header and cells agree, the bits of the whole grid are rounded up to bytes: 9 * 3
    // cells of 1 bit are 27 bits, hence 4 bytes. `wraps-32-bits.sgm` has 2^32 cells, which is 0 in
    // 32 bits; `wraps-64-bits.sgm` has 2^31 * 2^29 * 16 = 2^64 bits, which is 0 in 64.
    // `header-only.sgm` ends after three of the four header words.
    return {
        {"bits-1.sgm", grid(1, 9, 3, 1, 4)},
        {"bits-3.sgm", grid(1, 5, 4, 3, 8)},
        {"bits-8.sgm", grid(1, 4, 4, 8, 16)},
        {"bits-32.sgm", grid(1, 2, 3, 32, 24)},
        {"one-cell.sgm", grid(1, 1, 1, 8, 1)},
        {"no-cells.sgm", grid(1, 0, 0, 8, 0)},
        {"no-bits.sgm", grid(1, 100, 100, 0, 0)},
        {"cut-short.sgm", grid(1, 8, 8, 8, 30)},
        {"other-version.sgm", grid(2, 2, 2, 8, 4)},
        {"wider-than-a-value.sgm", grid(1, 1, 1, 33, 8)},
        {"wraps-32-bits.sgm", grid(1, 65536, 65536, 8, 3)},
        {"wraps-64-bits.sgm", grid(1, 0x80000000, 0x20000000, 16, 0)},
        {"largest.sgm", grid(1, 0xFFFFFFFF, 0xFFFFFFFF, 32, 0)},
        {"header-only.sgm", grid(1, 0, 0, 0, 0).substr(0, 12)},
    };
}

Seeds handLaidStateFiles() {
    // `every-element.xml` also holds numbers that are hard to store: 1e39 is beyond a float,
    // 99999999999 is beyond 32 bits, and there are nan and inf. In `circle.xml` each of the two
    // steps names the other as its next, so following them never comes to an end.
    return {
        {"every-element.xml", R"(<root>
  <step name="start">
    <who team="player">vuvodud</who>
    <target team="enemy" method="back">enemy2</target>
    <visible team="player" charname="vuvodud" team2="enemy" charname2="enemy7">true</visible>
    <fog enable="true" colorR="10" colorG="20" colorB="300" start="50" end="-900" density="nan"/>
    <anim loop="true" animend="false" ratio="1e39" speed="-7.5" distance="40">skill01</anim>
    <camanim ratio="0.5">cam</camanim>
    <gameratio>0.5</gameratio>
    <delay>99999999999</delay>
    <effectlist><e target="enemy1" loop="2">spark</e><e team="player" target="nobody">glow</e><e/></effectlist>
    <nextstate>end</nextstate>
  </step>
  <step name="end"><fog enable="false"/><nextstate/></step>
  <event>
    <name>blow</name>
    <targetlist><target team="enemy">enemy0</target><target>enemy</target><target team="player">nobody</target></targetlist>
    <damage>-12</damage><attack>x</attack><animratio>-1</animratio><gameratio>inf</gameratio>
    <effectlist><e team="enemy" target="enemy9" loop="-1">hit</e></effectlist>
  </event>
</root>)"},
        {"circle.xml",
         "<root><step name=\"start\"><nextstate>a</nextstate></step><step name=\"a\"><nextstate>start"
         "</nextstate></step></root>"},
        {"nameless.xml",
         "<root><step><nextstate>one</nextstate></step><step other=\"y\"/><event/><event><name/>"
         "</event></root>"},
        {"nested.xml",
         "<root><step name=\"start\"><who><who><who team=\"player\">deep</who></who></who>"
         "<effectlist><effectlist><e>inner</e></effectlist></effectlist></step></root>"},
        {"no-root.xml", "<state><step name=\"start\"/></state>"},
        {"empty.xml", ""},
    };
}
