#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// What a game event is, for quest progress; also the kind of a target and of an event script.
enum QUEST_TRIGGER_KIND : std::uint8_t {
    QT_REFRESH = 0,        ///< Raised by CQuestProc::Update for the quests that scripts marked complete.
    QT_TALK_START = 1,     ///< The player starts talking to an NPC; by name.
    QT_TALK_END = 2,       ///< A talk has ended; by the talker's name.
    QT_ENEMY_CONTACT = 3,  ///< The player touched an NPC that starts a battle; by name.
    QT_BATTLE_WON = 4,     ///< By the scripted battle's name, or by the NPC that started it.
    QT_UNUSED = 5,         ///< Nothing raises it.
    QT_LEVEL_ENTER = 6,    ///< A level has finished loading; by its name.
    QT_OBJECT_USED = 7,    ///< A switch changed state or a box was opened; by name.
    QT_OBJECT_NEAR = 8,    ///< The player came into contact with a map object; by name.
    QT_QUEST_DONE = 9,     ///< By quest id.
    QT_QUEST_ADDED = 10,   ///< By quest id.
};

inline constexpr std::size_t kQuestTriggerKinds = 11;
inline constexpr std::size_t kTriggerNameLength = 32;

/// Kinds 0 to 8 are matched by name, the others by number.
constexpr bool matchesByName(std::uint32_t kind) {
    return kind <= QT_OBJECT_NEAR;
}

/// One game event fed to quest progress.
struct RaiseTrigger {
    std::uint8_t kind = QT_REFRESH;
    std::uint32_t number = 0;
    /// Zero-padded; a name of 32 bytes or more keeps its first 32.
    std::array<char, kTriggerNameLength> name{};

    static RaiseTrigger Named(std::uint8_t kind, std::string_view name);
    static RaiseTrigger Numbered(std::uint8_t kind, std::uint32_t number);
    /// The name up to its first zero byte or the end of the field.
    std::string_view nameText() const;
};
