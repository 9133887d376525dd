#pragma once

#include "game/data/TrophyTriggers.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

inline constexpr std::size_t kTrophyCount = 24;

/// The game's trophies: their subjects, which triggers fulfil, a popup for each one won, and the trophy file that
/// keeps which are done for every save slot. Game thread only; OnTrigger only queues, Update announces.
class CTrophyProc {
public:
    struct tTrophySubject {
        std::uint32_t kind = 0;
        std::set<std::uint32_t> values;  ///< Ids to collect, or thresholds to reach.
        bool done = false;
        std::set<std::uint32_t> reached;
    };

    struct tQuestTrophy {
        std::uint32_t index = 0;
        std::uint32_t points = 0;
        std::vector<tTrophySubject> subjects;
        std::uint32_t textId = 0;
    };

    /// The file's version, and its name in the save folder.
    static constexpr std::int32_t kFileVersion = 2;
    static constexpr const char* kFileName = "VQ_Trophy.sav";
    static constexpr std::size_t kFileSize = 4 + kTrophyCount;

    static CTrophyProc* GetInstance();

    /// Ignored for an index above 23 or a kind above 5.
    void SetTrophySubject(std::uint32_t index, std::uint32_t kind, const std::vector<std::uint32_t>& values);
    void SetTrophyPoint(std::uint32_t index, std::uint32_t points);
    void SetTrophyText(std::uint32_t index, std::uint32_t textId);
    /// Marks it done; no popup, hook, save or score.
    void DoTrophyComplete(std::uint32_t index);
    /// Null above 23.
    tQuestTrophy* GetTrophy(std::uint32_t index);

    /// Feeds a trigger to the trophies that have a subject of its kind; those now complete are queued.
    void OnTrigger(std::uint32_t kind, std::uint32_t value);
    /// Announces one queued trophy at a time: 2000 ms before the first, 1000 ms between them.
    void Update(std::uint32_t frameTime);

    /// Whether the subject just became done.
    static bool UpdateSubject(tTrophySubject& subject);
    /// Whether every subject is done.
    static bool UpdateTrophy(tQuestTrophy& trophy);
    void UpdateTotalScore();

    /// Replaces the trophy file; false, logged, when it could not be written (the flags stay in memory).
    bool DoTrophySave() const;
    /// Reads the trophy file when it is there and of version 2; then recomputes the score.
    void DoThophLoad();

    /// Back to the state at creation.
    void Clear();

    /// Shows the information popup with a text (UI_GetItem::setItemInfoPopup); the menus fill it. Without one the
    /// trophy is still marked, announced to the platform and saved, but nothing is shown.
    std::function<void(const std::string& text)> showPopup;
    /// The popup's text: the title text followed directly by the trophy's name.
    static std::string PopupText(const tQuestTrophy& trophy);
    /// Tells a platform achievement service of a trophy; this system has none.
    std::function<void(std::uint32_t index)> notifyTrophy;
    /// Tells the player that the trophy file was not written (DoTrophySave calls it).
    std::function<void()> saveFailed;

    std::uint32_t totalScore = 0;
    std::array<tQuestTrophy, kTrophyCount> trophies{};
    std::array<std::uint8_t, kTrophyCount> trophyDone{};
    std::array<std::vector<std::uint32_t>, kTrophyTriggerKinds> triggerLists;
    std::deque<std::uint32_t> popupQueue;
    std::int32_t popupTimer = kFirstPopupDelay;

private:
    static constexpr std::int32_t kFirstPopupDelay = 2000;
    static constexpr std::int32_t kNextPopupDelay = 1000;

    CTrophyProc() = default;
};

/// Offers a value to one subject; whether its reached set grew.
bool NoticeValue(CTrophyProc::tTrophySubject& subject, std::uint32_t value);
