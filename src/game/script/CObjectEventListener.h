#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CLuaObj;
class IGameBase;

/// The game events that scripts wait for.
enum SCRIPT_EVENT_KIND : int32_t {
    SE_MOVE_FINISH = 0,  ///< A character's move has ended; by object.
    SE_ANI_EVENT = 1,    ///< An animation event; by object (0 for the cinematic camera) and name.
    SE_TALK_END = 2,     ///< The dialogue window has closed.
    SE_BATTLE_END = 3,   ///< A battle started by a script has ended.
    SE_UI_EVENT = 4,     ///< A menu event; by id.
};

inline constexpr std::size_t kScriptEventKinds = 5;

/// One event, raised or awaited. Two are equal when all four fields are; the fields a kind does not use are 0 or empty.
struct CSEThrow {
    SCRIPT_EVENT_KIND kind = SE_MOVE_FINISH;
    std::uint32_t objectId = 0;
    std::string name;
    std::uint32_t value = 0;

    bool operator==(const CSEThrow& other) const;
};

/// One waiting script; the script is null once satisfied or dropped.
struct CSEListener {
    CLuaObj* script = nullptr;
    CSEThrow event;
};

/// Connects game events to parked scripts. A wait function registers its script and yields; game code raises events as
/// they happen; Update, at the end of each host step, makes each matching script runnable, and the host resumes it at
/// its next step. An event that nobody waits for is dropped on raising, at the cost of one look-up. Game thread only.
class CObjectEventListener {
public:
    static CObjectEventListener* GetInstance();

    // Called by the wait functions of the general script library.
    void AddListener_OnMove(CLuaObj* script, std::uint32_t objectId);
    void AddListener_OnAniCallback(CLuaObj* script, std::uint32_t objectId, std::string_view name);
    void AddListener_OnTalkEnd(CLuaObj* script);
    void AddListener_OnBattleEnd(CLuaObj* script);
    void AddListener_OnUIEvent(CLuaObj* script, std::uint32_t value);

    // Called by game code as events happen; stored only when some script waits for them.
    void OnMoveFinish(const IGameBase& object);
    void OnAniEvent(const IGameBase& object, std::string_view name);
    void OnTalkEnd();
    void OnBattleEnd();
    void OnUIEvent(std::uint32_t value);
    /// A ready-made event of any kind; object id 0 with an animation event is the cinematic camera.
    void OnEvent(const CSEThrow& event);

    /// The matching step; the host calls it at the end of each of its steps.
    void Update();
    /// Drops every listener of a script; the host calls it whenever it deletes or stops a record.
    void RemoveListener(const CLuaObj* script);
    /// Forgets listeners, raised events and watched keys; the level loading calls it after the host's ReFreshState.
    void CleanUp();

    /// Whether some script waits for events of this kind and key (the object id for kinds 0 and 1, else 0).
    bool IsWatched(SCRIPT_EVENT_KIND kind, std::uint32_t key) const;
    const std::vector<CSEListener>& listeners() const { return m_listeners; }

    /// Of the last menu event that carried a position: written by the game flow, read by the tutorial library.
    std::int32_t lastEventX = 0;
    std::int32_t lastEventY = 0;

private:
    CObjectEventListener();

    void addListener(CLuaObj* script, CSEThrow event);
    void raise(CSEThrow event);
    void releaseKey(const CSEThrow& event);
    void compact();

    std::vector<CSEListener> m_listeners;
    std::vector<CSEThrow> m_raisedEvents;
    std::array<std::unordered_set<std::uint32_t>, kScriptEventKinds> m_watchedKeys;
};
