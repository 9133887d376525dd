/*
 * Turns game triggers into trophies and keeps the won ones in a file. OnTrigger collects values in
 * the subjects' reached sets and queues a trophy once all its subjects are done; Update later
 * shows it, sets its flag, saves and recomputes the score. Subjects must be set before triggers
 * arrive, because triggerLists decides which trophies hear a kind. Only the trophyDone flags are
 * written to the file, so partial progress has to be fed in again after a start.
 */
#include "game/quest/TrophySystem.h"
#include "game/data/TextNumbers.h"

#include "game/data/ApplicationServices.h"
#include "game/data/CTextManager.h"
#include "platform/Bytes.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstring>

CTrophyProc* CTrophyProc::GetInstance() {
    return &ApplicationServices::Get<CTrophyProc>([] { return new CTrophyProc(); },
                                                  [](CTrophyProc* made) { delete made; });
}

// The three hooks stay set, and the trophy file is not touched.
void CTrophyProc::Clear() {
    totalScore = 0;
    trophies = {};
    trophyDone = {};
    for (auto& list : triggerLists) list.clear();
    popupQueue.clear();
    popupTimer = kFirstPopupDelay;
}

// Each call adds a further subject, and the trophy needs all of them. Repeated values collapse in
// the set, so 5, 5 and 8 ask for two.
void CTrophyProc::SetTrophySubject(std::uint32_t index, std::uint32_t kind, const std::vector<std::uint32_t>& values) {
    if (index >= kTrophyCount || kind >= kTrophyTriggerKinds) return;
    tQuestTrophy& trophy = trophies[index];
    trophy.index = index;
    tTrophySubject subject;
    subject.kind = kind;
    subject.values.insert(values.begin(), values.end());
    trophy.subjects.push_back(std::move(subject));
    triggerLists[kind].push_back(index);
}

void CTrophyProc::SetTrophyPoint(std::uint32_t index, std::uint32_t points) {
    if (index < kTrophyCount) trophies[index].points = points;
}

void CTrophyProc::SetTrophyText(std::uint32_t index, std::uint32_t textId) {
    if (index < kTrophyCount) trophies[index].textId = textId;
}

void CTrophyProc::DoTrophyComplete(std::uint32_t index) {
    if (index < kTrophyCount) trophyDone[index] = 1;
}

CTrophyProc::tQuestTrophy* CTrophyProc::GetTrophy(std::uint32_t index) {
    return index < kTrophyCount ? &trophies[index] : nullptr;
}

// For the counting kinds, value is the total so far and not an increase. With thresholds 10, 50
// and 100, a value of 60 reaches 10 and 50; the set is in ascending order, so the loop can stop at
// 100.
bool NoticeValue(CTrophyProc::tTrophySubject& subject, std::uint32_t value) {
    const std::size_t before = subject.reached.size();
    switch (subject.kind) {
    case TT_QUEST_DONE:
    case TT_ITEM_OBTAINED:
    case TT_ITEM_USED:
        if (subject.values.count(value)) subject.reached.insert(value);
        break;
    case TT_BATTLES_WON:
    case TT_RACES_WON:
    case TT_ENEMIES_DEFEATED:
        for (std::uint32_t threshold : subject.values) {
            if (threshold > value) break;
            subject.reached.insert(threshold);
        }
        break;
    default: break;
    }
    return subject.reached.size() > before;
}

bool CTrophyProc::UpdateSubject(tTrophySubject& subject) {
    // Comparing sizes is enough because NoticeValue puts only members of values into reached.
    if (subject.done || subject.reached.size() < subject.values.size()) return false;
    subject.done = true;
    return true;
}

bool CTrophyProc::UpdateTrophy(tQuestTrophy& trophy) {
    bool allDone = true;
    for (tTrophySubject& subject : trophy.subjects) {
        // Called for every subject, even after one has failed, so that each done flag is brought
        // up to date. The result is ignored because it is false for a subject that was done
        // earlier.
        UpdateSubject(subject);
        allDone = allDone && subject.done;
    }
    return allDone;
}

void CTrophyProc::OnTrigger(std::uint32_t kind, std::uint32_t value) {
    if (kind >= kTrophyTriggerKinds) return;
    for (std::uint32_t index : triggerLists[kind]) {
        tQuestTrophy* trophy = GetTrophy(index);
        if (!trophy || trophyDone[trophy->index] || trophy->subjects.empty()) continue;
        // A value means something only to subjects of its own kind: an item id is no count of battles.
        bool grew = false;
        for (tTrophySubject& subject : trophy->subjects) {
            // NoticeValue stands left of the "or" so that it still runs when an earlier subject
            // has grown.
            if (!subject.done && subject.kind == kind) grew = NoticeValue(subject, value) || grew;
        }
        if (!grew || !UpdateTrophy(*trophy)) continue;
        // A trophy with two subjects of this kind is listed twice; it is queued once.
        if (std::find(popupQueue.begin(), popupQueue.end(), trophy->index) == popupQueue.end()) {
            popupQueue.push_back(trophy->index);
        }
    }
}

void CTrophyProc::Update(std::uint32_t frameTime) {
    if (popupQueue.empty()) return;
    // The timer runs only while something is queued. At 16 ms a frame the first popup comes on the
    // 125th update, when 2000 reaches 0. A trophy won after a long pause still waits the 1000 ms
    // left from the previous popup.
    if (popupTimer != 0) {
        popupTimer -= static_cast<std::int32_t>(frameTime);
        if (popupTimer > 0) return;
    }
    popupTimer = kNextPopupDelay;
    const std::uint32_t index = popupQueue.front();
    popupQueue.pop_front();
    if (showPopup) showPopup(PopupText(trophies[index]));
    // Must precede the save, which writes these flags. A trophy still in the queue is therefore
    // not in the file yet.
    trophyDone[index] = 1;
    if (notifyTrophy) notifyTrophy(index);
    DoTrophySave();
    UpdateTotalScore();
}

std::string CTrophyProc::PopupText(const tQuestTrophy& trophy) {
    const CTextManager& texts = *CTextManager::GetInstance();
    return std::string(texts.GetStr(text_ids::kTrophyTitle)) + texts.GetStr(trophy.textId);
}

void CTrophyProc::UpdateTotalScore() {
    // Summed afresh each time, so repeated calls do not count a trophy twice. Points changed later
    // show only after the next call.
    totalScore = 0;
    for (std::size_t index = 0; index < kTrophyCount; ++index) {
        if (trophyDone[index]) totalScore += trophies[index].points;
    }
}

bool CTrophyProc::DoTrophySave() const {
    platform::ByteWriter contents;
    // Four bytes of version and one per trophy, 28 in all; DoThophLoad reads them in the same
    // order.
    contents.write<std::int32_t>(kFileVersion);
    for (std::uint8_t done : trophyDone) contents.write<std::uint8_t>(done);
    const bool saved = platform::replaceFile(platform::saveFolder() + "/" + kFileName, contents.bytes());
    if (!saved && saveFailed) saveFailed();
    return saved;
}

void CTrophyProc::DoThophLoad() {
    const auto contents =
        platform::readFile(platform::saveFolder() + "/" + kFileName, kFileSize, platform::Beyond::Cut);
    if (contents) {
        // A short file reads as zeros past its end.
        std::array<std::byte, kFileSize> bytes{};
        std::copy_n(contents->begin(), std::min(contents->size(), bytes.size()), bytes.begin());
        platform::ByteReader reader(bytes);
        if (reader.read<std::int32_t>() == kFileVersion) {
            // Overwrites every flag in memory. A version 2 file of 10 bytes supplies 6 flags, and
            // the other 18 become 0. With another version or no file, the flags stay as they are.
            for (std::uint8_t& done : trophyDone) done = reader.read<std::uint8_t>() != 0 ? 1 : 0;
        }
    }
    UpdateTotalScore();
}
