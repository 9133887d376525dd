/*
 * Holds the quest definitions and drives quest progress from game events. CQuestProc copies a
 * quest out of CQuestDictoinary when it becomes current and keeps the counts in that copy. An
 * event enters through OnRaiseTrigger, which starts event scripts, counts targets, pays and
 * retires what is complete, then adds the quests that the graph opens. Retiring and adding raise
 * triggers of their own, so the same path runs nested, with m_depth and m_completing shared by the
 * levels. The dictionary must be filled before ClearAll or Restore, since ids it lacks are
 * skipped.
 */
#include "game/quest/QuestSystem.h"

#include "game/data/ApplicationServices.h"
#include "game/data/QuestNumbers.h"
#include "game/quest/QuestReward.h"
#include "game/quest/TrophySystem.h"
#include "game/script/CScriptManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// A target's name against a trigger's: the first 32 bytes of each.
bool sameName(const std::string& targetName, std::string_view triggerName) {
    return std::string_view(targetName).substr(0, kTriggerNameLength) == triggerName;
}

}  // namespace

// --- CQuestDictoinary ------------------------------------------------------------------------------------------------

CQuestDictoinary* CQuestDictoinary::GetInstance() {
    return &ApplicationServices::Get<CQuestDictoinary>([] { return new CQuestDictoinary(); },
                                                       [](CQuestDictoinary* made) { delete made; });
}

CQuestDictoinary::CQuestDictoinary() {
    Clear();
}

// The story quest is put back at once, without targets. As AddQuest keeps an existing record, a
// later AddQuest with that id changes nothing; its record can be altered through the non-const
// GetQuest.
void CQuestDictoinary::Clear() {
    quests.clear();
    links.clear();
    for (auto& kind : events) kind.clear();
    titleTexts.clear();
    descriptionTexts.clear();
    logTexts.clear();
    naviTargets.clear();
    mapOpenQuests.clear();
    chapterMoves.clear();
    CQuest first;
    first.id = quests::kStory;
    quests.emplace(first.id, first);
}

void CQuestDictoinary::AddQuest(const CQuest& quest) {
    quests.emplace(quest.id, quest);
}

// Records the edge in both nodes, because followGraph walks next but tests previous. Equal ids are
// allowed: the quest then stands in its own previous and next and can start again when it
// finishes.
void CQuestDictoinary::SetLink(std::uint32_t from, std::uint32_t to) {
    auto& fromLink = links[from];
    fromLink.id = from;
    auto& toLink = links[to];
    toLink.id = to;
    links[from].next.insert(to);
    toLink.previous.insert(from);
}

void CQuestDictoinary::RegQuestEvent(const CQuestEvent& event) {
    if (event.kind >= kQuestTriggerKinds) return;
    events[event.kind][event.questId].push_back(event);
}

const CQuestEvent* CQuestDictoinary::FindQuestEvent(std::uint32_t questId, std::uint32_t kind, std::string_view name,
                                                    std::uint32_t number) const {
    if (kind >= kQuestTriggerKinds) return nullptr;
    const auto found = events[kind].find(questId);
    if (found == events[kind].end()) return nullptr;
    for (const CQuestEvent& event : found->second) {
        // The kind decides whether name or number is compared; the other field is ignored. The
        // pointer leads into the stored vector, so registering another event for this quest and
        // kind may leave it dangling.
        if (matchesByName(kind) ? event.name == name : event.number == number) return &event;
    }
    return nullptr;
}

void CQuestDictoinary::SetQuestString(std::uint32_t questId, std::int32_t titleTextId, std::int32_t descriptionTextId) {
    if (titleTextId >= 1) titleTexts.emplace(questId, titleTextId);
    if (descriptionTextId >= 1) descriptionTexts.emplace(questId, descriptionTextId);
}

// The last call wins here, unlike the quest texts, where the first one stays.
void CQuestDictoinary::SetNaviTarget(std::uint32_t questId, std::string_view levelName, std::string_view nodeName) {
    auto& target = naviTargets[questId];
    target.levelName = levelName;
    target.nodeName = nodeName;
}

void CQuestDictoinary::SetNaviTarget(std::uint32_t questId, std::string_view levelName,
                                     const kelvor::core::vector3df& position) {
    auto& target = naviTargets[questId];
    target.levelName = levelName;
    target.position = position;
}

void CQuestDictoinary::SetMapOpenQuest(std::string_view levelName, std::uint32_t questId) {
    mapOpenQuests.insert_or_assign(std::string(levelName), questId);
}

const CQuest* CQuestDictoinary::GetQuest(std::uint32_t id) const {
    const auto found = quests.find(id);
    return found == quests.end() ? nullptr : &found->second;
}

CQuest* CQuestDictoinary::GetQuest(std::uint32_t id) {
    const auto found = quests.find(id);
    return found == quests.end() ? nullptr : &found->second;
}

const CQuestLink* CQuestDictoinary::GetLink(std::uint32_t id) const {
    const auto found = links.find(id);
    return found == links.end() ? nullptr : &found->second;
}

// --- CQuestProc ------------------------------------------------------------------------------------------------------

CQuestProc* CQuestProc::GetInstance() {
    return &ApplicationServices::Get<CQuestProc>([] { return new CQuestProc(); },
                                                 [](CQuestProc* made) { delete made; });
}

int CQuestProc::OnRaiseTrigger(const RaiseTrigger& trigger) {
    // Returns before pendingCompletions is touched, so quests marked by scripts are kept for a
    // later trigger.
    if (m_depth >= kMaxTriggerDepth) {
        std::printf("CQuestProc:: trigger %u dropped: quests trigger one another too deep\n", trigger.kind);
        return 0;
    }
    ++m_depth;
    // Scripts go first, so a quest they mark while starting is completed by this same trigger.
    const bool eventStarted = runEventScripts(trigger);

    // The quests that scripts marked come first; one that another trigger is completing already is left to it.
    std::vector<std::uint32_t> completed;
    for (std::uint32_t id : pendingCompletions) {
        if (!m_completing.count(id) && IsCurrent(id)) completed.push_back(id);
    }
    pendingCompletions.clear();
    countTargets(trigger, completed);
    // Entered before anything is paid: a trigger raised during payment or retirement then finds
    // these ids taken and cannot complete and pay them a second time.
    for (std::uint32_t id : completed) m_completing.insert(id);

    // Every quest of the list is paid before the first is retired.
    for (std::uint32_t id : completed) {
        CQuestReward::GetInstance()->OnQuestComplete(id);
        CTrophyProc::GetInstance()->OnTrigger(TT_QUEST_DONE, id);
    }
    // Retirement must come before the graph step, which asks IsDone about the predecessors. With
    // the order reversed, the quests just finished would still count as open and their successors
    // would not start.
    retire(completed);
    followGraph(completed);
    --m_depth;
    return eventStarted ? 1 : 0;
}

bool CQuestProc::runEventScripts(const RaiseTrigger& trigger) {
    // Scripts started here may add or finish quests: walk the quests current at the start, each once, and skip those
    // that have left meanwhile.
    std::vector<std::uint32_t> ids;
    ids.reserve(currentQuests.size());
    for (const auto& [id, quest] : currentQuests) ids.push_back(id);

    bool started = false;
    const auto* dictionary = CQuestDictoinary::GetInstance();
    for (std::uint32_t id : ids) {
        if (!IsCurrent(id)) continue;
        const CQuestEvent* event = dictionary->FindQuestEvent(id, trigger.kind, trigger.nameText(), trigger.number);
        if (!event) continue;
        // Set before the check for a running script, so the trigger counts as answered even when
        // the script is still going and is not started again.
        started = true;
        const std::string file = event->scriptFile;  // the dictionary may grow while the script runs
        CScriptManager& scripts = *CScriptManager::GetInstance();
        // Runs are remembered by file and not by quest, so two quests that share a script file
        // also share this guard.
        if (const auto last = m_eventRuns.find(file); last != m_eventRuns.end() && scripts.find(last->second)) continue;
        m_eventRuns[file] = scripts.CallFile(file.c_str(), true);
    }
    return started;
}

void CQuestProc::countTargets(const RaiseTrigger& trigger, std::vector<std::uint32_t>& completed) {
    const std::string_view name = trigger.nameText();
    for (auto& [id, quest] : currentQuests) {
        // Keeps one count for each target before indexing; added entries start at 0.
        quest.counts.resize(quest.targets.size());
        for (std::size_t i = 0; i < quest.targets.size(); ++i) {
            const TargetCondition& target = quest.targets[i];
            if (target.kind != trigger.kind) continue;
            const bool matches =
                matchesByName(target.kind) ? sameName(target.name, name) : target.number == trigger.number;
            if (!matches) continue;
            ++quest.counts[i];
            // Tested after each increment, and only when a target matched, so a quest without
            // targets completes only by being marked. One event can pass the test twice: with two
            // targets on the same event needing 2 and 1, the second event gives 2 and 1, then 2
            // and 2. The contains check keeps the id listed once.
            bool allMet = true;
            for (std::size_t j = 0; j < quest.targets.size(); ++j)
                allMet = allMet && quest.counts[j] >= quest.targets[j].required;
            if (allMet && !contains(completed, id) && !m_completing.count(id)) completed.push_back(id);
        }
    }
}

void CQuestProc::retire(const std::vector<std::uint32_t>& completed) {
    for (std::uint32_t id : completed) {
        const auto current = currentQuests.find(id);
        // A nested trigger may have removed the quest, for instance through ClearAll. Its mark
        // must still go, or the quest could not complete when it becomes current again.
        if (current == currentQuests.end()) {
            m_completing.erase(id);
            continue;
        }
        const CQuestLink* link = CQuestDictoinary::GetInstance()->GetLink(id);
        const bool linkedToItself = link && link->previous.count(id) != 0;
        // Must be asked before the quest enters doneQuests. A quest linked to itself is left out
        // of finishedList the first time it finishes and is added each later time; other quests
        // are added whenever they finish.
        if (!(linkedToItself && !IsDone(id))) finishedList.push_back(id);
        doneQuests.emplace(id, std::move(current->second));
        currentQuests.erase(current);
        // Freed before the trigger below, so that a quest restarted by it can complete again.
        m_completing.erase(id);
        // Raised once the quest counts as done, so quests with a quest-done target on this id
        // advance now. This re-enters OnRaiseTrigger while later ids of the list are still
        // current.
        OnRaiseTrigger(RaiseTrigger::Numbered(QT_QUEST_DONE, id));
    }
}

void CQuestProc::followGraph(const std::vector<std::uint32_t>& completed) {
    if (completed.empty()) return;
    questsChanged = true;
    auto* dictionary = CQuestDictoinary::GetInstance();
    for (std::uint32_t id : completed) {
        const CQuestLink* link = dictionary->GetLink(id);
        if (!link) continue;
        const std::set<std::uint32_t> successors = link->next;  // AddQuest can run scripts that link more quests
        for (std::uint32_t next : successors) {
            const CQuestLink* nextLink = dictionary->GetLink(next);
            if (!nextLink) continue;
            // A successor waits for all its predecessors. If 7 follows 3 and 4, finishing 3 alone
            // starts nothing; finishing 4 afterwards adds 7.
            const bool ready = std::all_of(nextLink->previous.begin(), nextLink->previous.end(),
                                           [this](std::uint32_t previous) { return IsDone(previous); });
            if (!ready) continue;
            if (const CQuest* quest = dictionary->GetQuest(next)) AddQuest(CQuest(*quest));
        }
    }
}

void CQuestProc::Update() {
    // The refresh trigger serves to drain the marks; a trigger of another kind that arrives
    // earlier takes them too.
    if (!pendingCompletions.empty()) OnRaiseTrigger(RaiseTrigger::Named(QT_REFRESH, {}));
}

void CQuestProc::AddQuest(std::uint32_t id) {
    if (const CQuest* quest = CQuestDictoinary::GetInstance()->GetQuest(id)) AddQuest(CQuest(*quest));
}

void CQuestProc::AddQuest(const CQuest& quest) {
    // For a quest that is current already, emplace leaves the old record and only the counts go
    // back to 0. The trigger comes last, so the quest's own event scripts can answer to its being
    // added.
    auto [entry, added] = currentQuests.emplace(quest.id, quest);
    entry->second.counts.assign(quest.targets.size(), 0);
    questsChanged = true;
    OnRaiseTrigger(RaiseTrigger::Numbered(QT_QUEST_ADDED, quest.id));
}

void CQuestProc::ClearAll() {
    // A game that ends leaves no notice of its quests' pay to the next.
    CQuestReward::GetInstance()->ClearNotices();
    // Everything is emptied before the standing quests are added, because adding raises triggers
    // that read this state.
    currentQuests.clear();
    doneQuests.clear();
    pendingCompletions.clear();
    finishedList.clear();
    for (const quests::Id quest : quests::kAlwaysCurrent) AddQuest(quest);
    questsChanged = true;
    currentChapter = 0;
}

void CQuestProc::ReProcessingCurrentStaus() {
    for (auto& [id, quest] : currentQuests) {
        quest.counts.resize(quest.targets.size());
        for (std::size_t i = 0; i < quest.targets.size(); ++i) {
            const TargetCondition& target = quest.targets[i];
            // A quest finished before the save does not raise its trigger again, so the count is
            // filled in here. Counts above 0 are left alone, and completion is not tested: that
            // waits for the next trigger that matches one of the quest's targets.
            if (target.kind == QT_QUEST_DONE && quest.counts[i] == 0 && IsDone(target.number)) quest.counts[i] = 1;
        }
    }
}

void CQuestProc::UpdateCurrentChapter(std::int32_t chapter) {
    if (chapter >= 0) {
        currentChapter = chapter;
        return;
    }
    if (static_cast<std::uint32_t>(currentChapter) >= static_cast<std::uint32_t>(LastChapter)) return;
    const auto& moves = CQuestDictoinary::GetInstance()->chapterMoves;
    // Searches from the last chapter down, so the furthest one reached wins and chapters may be
    // skipped. From chapter 2, with the quests for 3 and 4 done and the one for 5 open, 6 and 5
    // fail and 4 is taken. The chapter does not go back this way, and a quest id of 0 means no
    // move.
    for (std::int32_t next = LastChapter; next > currentChapter; --next) {
        const auto found = moves.find(next);
        if (found != moves.end() && found->second != 0 && IsDone(found->second)) {
            currentChapter = next;
            return;
        }
    }
}

void CQuestProc::MarkComplete(std::uint32_t id) {
    if (IsCurrent(id)) pendingCompletions.insert(id);
}

// Works from the dictionary, so the quest need not be current. One that is done already keeps its
// record and its place in finishedList.
void CQuestProc::ForceComplete(std::uint32_t id) {
    const CQuest* quest = CQuestDictoinary::GetInstance()->GetQuest(id);
    if (!quest) return;
    doneQuests.emplace(id, *quest);
    if (!contains(finishedList, id)) finishedList.push_back(id);
    questsChanged = true;
}

// Counts are not saved, so a restored quest begins again at 0 apart from its quest-done targets.
CQuestProc::Saved CQuestProc::Save() const {
    Saved saved;
    saved.chapter = currentChapter;
    saved.finished = finishedList;
    for (const auto& [id, quest] : currentQuests) saved.current.push_back(id);
    return saved;
}

void CQuestProc::Restore(const Saved& saved) {
    ClearAll();
    const auto* dictionary = CQuestDictoinary::GetInstance();
    // Finished quests come before current ones, since ReProcessingCurrentStaus relies on IsDone.
    // They are not paid again, but trophies hear of them, because the trophy file does not keep
    // partly filled subjects.
    for (std::uint32_t id : saved.finished) {
        const CQuest* quest = dictionary->GetQuest(id);
        if (!quest) continue;
        doneQuests.emplace(id, *quest);
        finishedList.push_back(id);
        CTrophyProc::GetInstance()->OnTrigger(TT_QUEST_DONE, id);
    }
    for (std::uint32_t id : saved.current) AddQuest(id);
    ReProcessingCurrentStaus();
    // Comes last, as ClearAll has set the chapter to 0 and a negative saved chapter is worked out
    // from the done quests.
    UpdateCurrentChapter(saved.chapter);
}
