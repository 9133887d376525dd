#pragma once

#include "game/data/QuestTriggers.h"
#include "kelvor/core/math/vector3d.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct TargetCondition {
    std::uint8_t kind = 0;
    std::uint32_t number = 0;  ///< Kinds 9 and 10: the quest id.
    std::string name;          ///< Kinds 0 to 8.
    std::uint16_t required = 0;
};

/// A quest definition, and the same record for a current or done quest.
struct CQuest {
    enum Type : std::int32_t { Main = 1, Side = 2, Race = 100 };

    std::uint32_t id = 0;
    std::int32_t type = Main;
    std::vector<TargetCondition> targets;
    std::vector<std::uint32_t> counts;  ///< One per target once the quest is current.
};

/// A node of the quest graph.
struct CQuestLink {
    std::uint32_t id = 0;
    std::set<std::uint32_t> previous;
    std::set<std::uint32_t> next;
};

/// A Lua file to run as a coroutine when an event happens while its quest is current.
struct CQuestEvent {
    std::uint32_t questId = 0;
    std::uint32_t kind = 0;
    std::uint32_t number = 0;
    std::string name;
    std::string scriptFile;
};

/// The quest definitions, filled by the start-up scripts through the "VQ" rows and fixed afterwards.
class CQuestDictoinary {
public:
    struct _QuestNaviTarget {
        std::string levelName;
        kelvor::core::vector3df position;  ///< Used when there is no node name.
        std::string nodeName;
    };

    static CQuestDictoinary* GetInstance();

    /// An id already present keeps its old record.
    void AddQuest(const CQuest& quest);
    void SetLink(std::uint32_t from, std::uint32_t to);
    /// An event of a kind above 10 is refused: no raiser could ever match it.
    void RegQuestEvent(const CQuestEvent& event);
    /// The first event of that quest and kind that matches, or null.
    const CQuestEvent* FindQuestEvent(std::uint32_t questId, std::uint32_t kind, std::string_view name,
                                      std::uint32_t number) const;
    /// Stores each text id that is 1 or more, unless the quest has one already.
    void SetQuestString(std::uint32_t questId, std::int32_t titleTextId, std::int32_t descriptionTextId);
    void SetNaviTarget(std::uint32_t questId, std::string_view levelName, std::string_view nodeName);
    void SetNaviTarget(std::uint32_t questId, std::string_view levelName, const kelvor::core::vector3df& position);
    void SetMapOpenQuest(std::string_view levelName, std::uint32_t questId);

    /// Null when the dictionary lacks the quest.
    const CQuest* GetQuest(std::uint32_t id) const;
    CQuest* GetQuest(std::uint32_t id);
    const CQuestLink* GetLink(std::uint32_t id) const;

    std::map<std::uint32_t, CQuest> quests;
    std::map<std::uint32_t, CQuestLink> links;
    std::array<std::map<std::uint32_t, std::vector<CQuestEvent>>, kQuestTriggerKinds> events;
    std::map<std::uint32_t, std::int32_t> titleTexts;
    std::map<std::uint32_t, std::int32_t> descriptionTexts;
    std::map<std::uint32_t, std::int32_t> logTexts;
    std::map<std::uint32_t, _QuestNaviTarget> naviTargets;
    std::map<std::string, std::uint32_t, std::less<>> mapOpenQuests;
    std::map<std::int32_t, std::uint32_t> chapterMoves;

    /// Back to the state at creation: quest 1 alone.
    void Clear();

private:
    CQuestDictoinary();
};

/// Quest progress: current quests with their counts, done quests, the finished list and the chapter. The game flow
/// feeds it triggers, calls Update once per field update and saves and restores it with the slots.
class CQuestProc {
public:
    /// The story's chapters are 0 to this one, the ending's.
    static constexpr std::int32_t LastChapter = 6;

    /// What a save slot keeps.
    struct Saved {
        std::int32_t chapter = 0;
        std::vector<std::uint32_t> finished;  ///< In finishing order.
        std::vector<std::uint32_t> current;   ///< In ascending order.
    };

    static CQuestProc* GetInstance();

    /// Processes one game event: event scripts, counts, payment, retirement, the graph. 1 when some current quest had
    /// an event script for it, else 0. Re-entrant; a chain of nested triggers deeper than kMaxTriggerDepth is cut
    /// off with a log line, so a quest that restarts itself cannot recurse for ever.
    int OnRaiseTrigger(const RaiseTrigger& trigger);
    /// Raises QT_REFRESH when scripts marked quests complete.
    void Update();
    /// Starts the dictionary's quest; nothing when the dictionary lacks it.
    void AddQuest(std::uint32_t id);
    /// Makes the quest current with its counts at 0 (restarting one that is current already).
    void AddQuest(const CQuest& quest);
    /// Resets progress to quests 1 and 2 in chapter 0.
    void ClearAll();
    /// After a restore: quest-done targets whose quest is done already count 1.
    void ReProcessingCurrentStaus();
    /// A chapter of 0 or more is stored; a negative one is derived from the chapter-move quests that are done.
    void UpdateCurrentChapter(std::int32_t chapter);

    /// Marks a current quest for completion at the next Update.
    void MarkComplete(std::uint32_t id);
    /// Done without reward, trophy, trigger or graph step.
    void ForceComplete(std::uint32_t id);

    bool IsCurrent(std::uint32_t id) const { return currentQuests.count(id) != 0; }
    bool IsDone(std::uint32_t id) const { return doneQuests.count(id) != 0; }

    Saved Save() const;
    /// Restores in the order the save-slot reader uses; ids that the dictionary lacks are dropped.
    void Restore(const Saved& saved);

    static constexpr int kMaxTriggerDepth = 64;

    std::int32_t currentChapter = 0;
    bool questsChanged = true;
    std::map<std::uint32_t, CQuest> currentQuests;
    std::map<std::uint32_t, CQuest> doneQuests;
    std::vector<std::uint32_t> finishedList;
    std::set<std::uint32_t> pendingCompletions;

private:
    CQuestProc() = default;

    bool runEventScripts(const RaiseTrigger& trigger);
    void countTargets(const RaiseTrigger& trigger, std::vector<std::uint32_t>& completed);
    void retire(const std::vector<std::uint32_t>& completed);
    void followGraph(const std::vector<std::uint32_t>& completed);

    int m_depth = 0;
    /// The last run of each event script, by file: one still going is not started again. A touch or a talk that
    /// comes again while its script still talks or fights would start a second one beside it.
    std::map<std::string, std::uint32_t> m_eventRuns;
    /// Quests on the completion list of some trigger still being processed: paid already, retired by that trigger.
    std::set<std::uint32_t> m_completing;
};
