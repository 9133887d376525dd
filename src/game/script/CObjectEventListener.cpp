/*
 * Matches events raised by the game with the scripts that wait for them, in two stages. Raising an
 * event only queues it, and only if its kind and key are in m_watchedKeys; Update later compares
 * the queue with the listeners in full, wakes the scripts that match and empties the queue. A
 * listener serves once. The watched keys mirror the live listeners, so whatever adds or drops a
 * listener has to keep both in step.
 */
#include "game/script/CObjectEventListener.h"

#include "game/data/ApplicationServices.h"
#include "game/script/CScriptManager.h"
#include "game/world/IGameBase.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kInitialRoom = 20;

/// The key by which a kind's listeners are found: the object for moves and animation events, nothing for the rest.
std::uint32_t keyOf(const CSEThrow& event) {
    return event.kind == SE_MOVE_FINISH || event.kind == SE_ANI_EVENT ? event.objectId : 0;
}

bool knownKind(SCRIPT_EVENT_KIND kind) {
    return static_cast<std::uint32_t>(kind & 0xFF) < kScriptEventKinds;
}

}  // namespace

// Kinds compare by their low byte alone: 0x102 and 2 both count as 2.
bool CSEThrow::operator==(const CSEThrow& other) const {
    return (kind & 0xFF) == (other.kind & 0xFF) && objectId == other.objectId && value == other.value &&
           name == other.name;
}

CObjectEventListener* CObjectEventListener::GetInstance() {
    return &ApplicationServices::Get<CObjectEventListener>([] { return new CObjectEventListener(); },
                                                           [](CObjectEventListener* made) { delete made; });
}

CObjectEventListener::CObjectEventListener() {
    m_listeners.reserve(kInitialRoom);
    m_raisedEvents.reserve(kInitialRoom);
}

void CObjectEventListener::addListener(CLuaObj* script, CSEThrow event) {
    m_watchedKeys[event.kind & 0xFF].insert(keyOf(event));
    m_listeners.push_back({script, std::move(event)});
}

void CObjectEventListener::AddListener_OnMove(CLuaObj* script, std::uint32_t objectId) {
    addListener(script, {SE_MOVE_FINISH, objectId, {}, 0});
}

void CObjectEventListener::AddListener_OnAniCallback(CLuaObj* script, std::uint32_t objectId, std::string_view name) {
    addListener(script, {SE_ANI_EVENT, objectId, std::string(name), 0});
}

void CObjectEventListener::AddListener_OnTalkEnd(CLuaObj* script) {
    addListener(script, {SE_TALK_END, 0, {}, 0});
}

void CObjectEventListener::AddListener_OnBattleEnd(CLuaObj* script) {
    addListener(script, {SE_BATTLE_END, 0, {}, 0});
}

void CObjectEventListener::AddListener_OnUIEvent(CLuaObj* script, std::uint32_t value) {
    addListener(script, {SE_UI_EVENT, 0, {}, value});
}

bool CObjectEventListener::IsWatched(SCRIPT_EVENT_KIND kind, std::uint32_t key) const {
    // The kind indexes m_watchedKeys, which has five sets, so it is checked first: kind 5 gives
    // false without a look-up.
    if (!knownKind(kind)) return false;
    const auto& keys = m_watchedKeys[kind & 0xFF];
    return !keys.empty() && keys.count(key) != 0;
}

void CObjectEventListener::raise(CSEThrow event) {
    if (IsWatched(event.kind, keyOf(event))) m_raisedEvents.push_back(std::move(event));
}

void CObjectEventListener::OnMoveFinish(const IGameBase& object) {
    if (IsWatched(SE_MOVE_FINISH, object.GetObjectID())) raise({SE_MOVE_FINISH, object.GetObjectID(), {}, 0});
}

void CObjectEventListener::OnAniEvent(const IGameBase& object, std::string_view name) {
    // Every animation event of every object comes here; the name is copied only when someone waits.
    if (IsWatched(SE_ANI_EVENT, object.GetObjectID()))
        raise({SE_ANI_EVENT, object.GetObjectID(), std::string(name), 0});
}

void CObjectEventListener::OnTalkEnd() {
    if (IsWatched(SE_TALK_END, 0)) raise({SE_TALK_END, 0, {}, 0});
}

void CObjectEventListener::OnBattleEnd() {
    if (IsWatched(SE_BATTLE_END, 0)) raise({SE_BATTLE_END, 0, {}, 0});
}

void CObjectEventListener::OnUIEvent(std::uint32_t value) {
    // Menu events share key 0, so a script waiting for value 7 also lets value 9 into the queue;
    // Update compares the values and discards it.
    if (IsWatched(SE_UI_EVENT, 0)) raise({SE_UI_EVENT, 0, {}, value});
}

void CObjectEventListener::OnEvent(const CSEThrow& event) {
    if (IsWatched(event.kind, keyOf(event))) m_raisedEvents.push_back(event);
}

// The departing listener's script must be null before this call, or it would count as still
// waiting. With two scripts waiting for object 5 to finish moving, key 5 stays when the first is
// served and goes with the second. Animation listeners for different names on one object share its
// key too.
void CObjectEventListener::releaseKey(const CSEThrow& event) {
    const std::uint32_t key = keyOf(event);
    const auto kind = event.kind & 0xFF;
    const bool stillWaited = std::any_of(m_listeners.begin(), m_listeners.end(), [&](const CSEListener& listener) {
        return listener.script && (listener.event.kind & 0xFF) == kind && keyOf(listener.event) == key;
    });
    if (!stillWaited) m_watchedKeys[kind].erase(key);
}

void CObjectEventListener::compact() {
    std::erase_if(m_listeners, [](const CSEListener& listener) { return listener.script == nullptr; });
}

void CObjectEventListener::Update() {
    if (m_raisedEvents.empty()) return;
    auto* host = CScriptManager::GetInstance();
    bool satisfied = false;
    for (const CSEThrow& event : m_raisedEvents) {
        for (CSEListener& listener : m_listeners) {
            if (!listener.script || !(listener.event == event)) continue;
            // The host looks the pointer up among its running scripts without following it; when
            // it is not there, the listener is used up all the same.
            if (CLuaObj* script = host->getChild(listener.script)) script->state = SCRIPT_RUNNABLE;
            // Nulled, not erased, since erasing would invalidate the loop over m_listeners. A
            // second equal event in the queue then passes this listener by.
            listener.script = nullptr;
            releaseKey(listener.event);
            satisfied = true;
        }
    }
    if (satisfied) {
        std::printf("CObjectEventListener:: Remove script object from Listener's array \n");
        compact();
    }
    // Unmatched events go too, so none is kept for a listener registered after this step.
    m_raisedEvents.clear();
}

void CObjectEventListener::RemoveListener(const CLuaObj* script) {
    bool found = false;
    for (CSEListener& listener : m_listeners) {
        if (listener.script != script) continue;
        listener.script = nullptr;
        found = true;
    }
    if (!found) return;
    // The null entries are this script's alone, since Update and this method both compact before
    // they return.
    for (const CSEListener& listener : m_listeners) {
        if (!listener.script) releaseKey(listener.event);
    }
    compact();
}

void CObjectEventListener::CleanUp() {
    m_listeners.clear();
    m_raisedEvents.clear();
    // A key left behind would let events into the queue that no listener waits for.
    for (auto& keys : m_watchedKeys) keys.clear();
}
