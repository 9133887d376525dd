/*
 * Declares the interface of an application state: five calls that a concrete state must supply,
 * and event handlers that ignore their event unless a state overrides them.
 */
#pragma once

#include "game/flow/StateCode.h"

#include <cstdint>

class IAnimatedObject;
struct _QzMenuEvent;

namespace kelvor {
struct SEvent;
}
namespace kelvor::collada {
struct STriggeredEvent;
}

/// A state of the application, which does not own it.
class M_State {
public:
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    virtual void Set_Child_State(StateCode state) = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;

    virtual void onEvent(const kelvor::SEvent&) {}
    virtual void onQzMenuEvent(const _QzMenuEvent&) {}
    virtual void onBattleUIEvent(int, int) {}
    virtual void onAniEventCallback(const kelvor::collada::STriggeredEvent&, IAnimatedObject*, std::uint32_t) {}

protected:
    // Protected and not virtual, so a state cannot be deleted through an M_State pointer; its
    // owner destroys it by a more derived type.
    ~M_State() = default;
};
