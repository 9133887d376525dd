#include "game/data/ApplicationServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// The services of the battle's floor and those below it, for the whole program: no flow is installed, so nothing
/// here can make the game state, and every question that the battle asks above its floor meets a neutral answer or
/// one of the program's fakes.
class FloorServices final : public testing::Environment {
public:
    void SetUp() override { m_services = std::make_unique<ApplicationServices>(); }
    void TearDown() override { m_services.reset(); }

private:
    std::unique_ptr<ApplicationServices> m_services;
};

[[maybe_unused]] testing::Environment* const g_floorServices = testing::AddGlobalTestEnvironment(new FloorServices);

}  // namespace
