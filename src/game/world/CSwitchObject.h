#pragma once

#include "game/world/CMapObject.h"

#include <cstdint>
#include <map>
#include <string>

class CEffect;

/// A switch that plays a clip for each state it is put in and raises quest trigger 7 when a state is reached.
class CSwitchObject : public CMapObject {
public:
    /// DoSwitch's answer when nothing is done.
    static constexpr int Refused = 2;

    CSwitchObject();
    ~CSwitchObject() override;
    void Update(int dt) override { CMapObject::Update(dt); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;

    /// A state that has an action keeps its first.
    void AddAction(int state, const char* clip);
    int DoSwitch(int state);

    std::map<int, std::string> m_actions;
    bool m_enabled = true;
    std::uint32_t m_quest = 0;
    int m_pendingState = 0;
    int m_currentState = 0;
    bool m_instant = false;
    float m_effectSize = 1.0f;
    CEffect* m_glow = nullptr;

private:
    int Complete(int state);
};
