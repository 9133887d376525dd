#pragma once

#include "game/data/M_State.h"

#include <functional>
#include <vector>

namespace support {

/// Stands in for the game-state machine and takes the events that the screens post, by their ids. Header only: the
/// areas that use it link the game already.
struct RecordingState final : M_State {
    std::vector<int> events;
    /// Runs as each event arrives, after it is noted.
    std::function<void()> onEvent;

    void Initialize() override {}
    void Finalize() override {}
    void Set_Child_State(StateCode) override {}
    void Update() override {}
    void Render() override {}
    void onQzMenuEvent(const _QzMenuEvent& event) override {
        events.push_back(static_cast<int>(event.id));
        if (onEvent) onEvent();
    }
};

}  // namespace support
