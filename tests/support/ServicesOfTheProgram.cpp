#include "game/data/ApplicationServices.h"
#include "game/flow/GameFlow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// The game's services for the pieces that a test tries out without starting the whole application: one set for the
/// test program, made before its first test and ended after its last, as a process kept them. A test that starts
/// the application (support::RunningGame) gets the application's own, which hide these while it runs.
class ServicesOfTheProgram final : public testing::Environment {
public:
    void SetUp() override {
        GameFlow::install();
        m_services = std::make_unique<ApplicationServices>();
        GameFlow::answerPorts();
    }
    void TearDown() override { m_services.reset(); }

private:
    std::unique_ptr<ApplicationServices> m_services;
};

[[maybe_unused]] testing::Environment* const g_servicesOfTheProgram =
    testing::AddGlobalTestEnvironment(new ServicesOfTheProgram);

}  // namespace
