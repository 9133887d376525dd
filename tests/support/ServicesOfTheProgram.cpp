#include "game/app/Application.h"
#include "game/data/ApplicationServices.h"
#include "game/flow/GameFlow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// The application and the game's services for the pieces that a test tries out without starting the whole game: one
/// of each for the test program, made before its first test and ended after its last. A test that starts the game
/// (support::RunningGame) gets the host's application and its services, which hide these while they run.
class ServicesOfTheProgram final : public testing::Environment {
public:
    void SetUp() override {
        m_application = std::make_unique<Application>();
        m_services = std::make_unique<ApplicationServices>();
        GameFlow::answerPorts();
        m_application->answerOwnPorts();
    }
    void TearDown() override {
        m_application->takeBackOwnPorts();
        m_services.reset();
        m_application.reset();
    }

private:
    std::unique_ptr<Application> m_application;
    std::unique_ptr<ApplicationServices> m_services;
};

[[maybe_unused]] testing::Environment* const g_servicesOfTheProgram =
    testing::AddGlobalTestEnvironment(new ServicesOfTheProgram);

}  // namespace
