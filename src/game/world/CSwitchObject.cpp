/*
 * Moves a switch from state to state, either at once or when its clip ends. DoSwitch notes the
 * wanted state in m_pendingState, and while that is not 0 further requests are refused; the clip's
 * end event then makes it the current state.
 */
#include "game/world/CSwitchObject.h"

#include "game/data/Ports.h"
#include "game/data/QuestTriggers.h"
#include "game/effects/CEffect.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"

CSwitchObject::CSwitchObject() {
    SetKind(GOBJ_SWITCHOBJECT, Stepped | Pushable);
}

CSwitchObject::~CSwitchObject() {
    // The pool takes the glow back.
    if (m_glow) m_glow->Stop();
    m_actions.clear();
}

void CSwitchObject::AddAction(int state, const char* clip) {
    m_actions.emplace(state, clip ? clip : "");
}

int CSwitchObject::DoSwitch(int state) {
    if (state == m_currentState || m_pendingState != 0) return Refused;
    const auto action = m_actions.find(state);
    if (action != m_actions.end()) {
        m_pendingState = state;
        // A clip name shorter than two characters plays nothing: the state is completed at once
        // and the trigger's answer is returned.
        if (action->second.size() >= 2) {
            SetAnimWithSpeed(action->second.c_str(), 1.0f, false);
            return 0;
        }
        m_instant = true;
        return Complete(state);
    }
    if (m_instant) return Complete(m_pendingState);
    return 0;
}

int CSwitchObject::Complete(int state) {
    if (state == 0) return 0;
    m_currentState = state;
    m_pendingState = 0;
    m_instant = false;
    return ports::get<IQuestTrigger>().Raise(RaiseTrigger::Named(QT_OBJECT_USED, GetBaseName()));
}

void CSwitchObject::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    // With no state pending, the end of a clip leaves the switch as it is.
    if (IsAnimEnd(event.name) && m_pendingState != 0) {
        m_currentState = m_pendingState;
        m_pendingState = 0;
    }
}
