#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// One place of the level select: a level at a point of the story, with the party that the story has there.
struct SLevelSetting {
    static constexpr std::size_t kPartySize = 8;

    std::string_view levelName;
    std::int32_t chapter = 0;
    /// Run from "data/script/levelscript/" with ".lua"; empty for none.
    std::string_view levelScript;
    std::int32_t questId = 0;
    /// In party order; an empty name ends the list.
    std::array<std::string_view, kPartySize> partyNames{};
    std::int32_t partyLevel = 1;
};

inline constexpr std::size_t kLevelSettingCount = 42;
/// By level-select event id less 10000.
extern const std::array<SLevelSetting, kLevelSettingCount> maps;
