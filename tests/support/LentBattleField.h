#pragma once

#include "game/battle/BattlePorts.h"
#include "game/data/Ports.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace support {

/// The field as a test's battle asks it (its camera switch and the field's steps), lent to the ports while it lives:
/// each call goes to the test's function for it, and one that the test left empty does nothing, as without a field.
class LentBattleField final : public IBattleCameraSwitch, public IBattleFieldSteps {
public:
    using Step = std::function<void(std::uint32_t)>;

    LentBattleField(std::function<void(CCustomCamera*)> switchCamera, Step physics, Step camera = {},
                    Step environmentEffects = {})
        : m_switchCamera(std::move(switchCamera)),
          m_physics(std::move(physics)),
          m_camera(std::move(camera)),
          m_environmentEffects(std::move(environmentEffects)) {
        ports::lend<IBattleCameraSwitch>(*this);
        ports::lend<IBattleFieldSteps>(*this);
    }
    ~LentBattleField() override {
        ports::takeBack<IBattleCameraSwitch>(*this);
        ports::takeBack<IBattleFieldSteps>(*this);
    }
    LentBattleField(const LentBattleField&) = delete;
    LentBattleField& operator=(const LentBattleField&) = delete;

    void SwitchCamera(CCustomCamera* camera) override {
        if (m_switchCamera) m_switchCamera(camera);
    }
    void UpdatePhysics(std::uint32_t dt) override {
        if (m_physics) m_physics(dt);
    }
    void UpdateCamera(std::uint32_t dt) override {
        if (m_camera) m_camera(dt);
    }
    void UpdateEnvironmentEffects(std::uint32_t dt) override {
        if (m_environmentEffects) m_environmentEffects(dt);
    }

private:
    std::function<void(CCustomCamera*)> m_switchCamera;
    Step m_physics;
    Step m_camera;
    Step m_environmentEffects;
};

}  // namespace support
