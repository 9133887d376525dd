#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

/// Binary tables laid out by hand from their format, each with its name: every type code in both sections, at the
/// limits of its width; sections of different lengths, no rows, no columns; tables shaped as the game's items, item
/// texts, ability levels, element chains, quest items and buffs; and tables damaged in each way that the reader
/// refuses.
std::vector<std::pair<std::string, std::string>> handLaidTables();

/// The members that the pack fuzzer asks for, as the game names them. The XML file is loaded as the game loads one
/// that is not in the data folder.
inline constexpr std::array<const char*, 5> FuzzedPackMembers = {"first", "last", "Levels/Start.xml",
                                                                 "data/script/scriptinit.lua", "a"};
inline constexpr const char* FuzzedPackXml = "Levels/Start.xml";

/// Packs laid out by hand: members under the names that the fuzzer asks for, in lower case, in their own case and
/// with backslashes; streams of other LZMA settings, without their end marker and of nothing; a member that is empty,
/// one whose name comes twice; and packs damaged in each way that the reader refuses.
std::vector<std::pair<std::string, std::string>> handLaidPacks();
