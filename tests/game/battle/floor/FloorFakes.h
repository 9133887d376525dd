#pragma once

#include "game/data/ApplicationPorts.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"
#include "game/world/WorldPorts.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace floortest {

/// The script host as the battle and the race meet it: each call is written down, and a function answers the number
/// that the test gave its name (0 for any other, as a host without that function answers).
class ScriptedAnswers final : public IScriptCalls {
public:
    Handle CallFile(const char* fileName, bool) override {
        files.emplace_back(fileName);
        return 0;
    }
    Handle CallFunction(const char* name, bool, int) override {
        calls.emplace_back(name);
        return 0;
    }
    void BattleInit(const luaL_Reg* rows) override { libraryRows = rows; }

    std::map<std::string, float> answers;
    std::vector<std::string> files;
    std::vector<std::string> calls;
    const luaL_Reg* libraryRows = nullptr;

    std::size_t count(const std::string& name) const;

private:
    Handle callWith(const char* name, bool, const char*, va_list) override {
        calls.emplace_back(name);
        return 0;
    }
    float callReturningWith(const char* name, const char*, va_list) override {
        calls.emplace_back(name);
        const auto found = answers.find(name);
        return found == answers.end() ? 0.0f : found->second;
    }
};

/// The screens and trophies as the race meets them: each call written down as a line.
class RecordedScreens final : public IGameCalls {
public:
    bool HasMenus() const override { return true; }
    void ShowTransition(bool, int, bool) override { lines.emplace_back("transition"); }
    void ShowMapTitle(int) override { lines.emplace_back("map title"); }
    void HideJoystick() override { lines.emplace_back("hide joystick"); }
    void ShowPopupBox(const char*, const char*) override { lines.emplace_back("popup"); }
    void ShowItemInfo(const char*) override { lines.emplace_back("item info"); }
    void ShowQuestion(void (*)(bool), const char*, const char*, const char*) override {
        lines.emplace_back("question");
    }
    void ShowChapterResult(int) override { lines.emplace_back("chapter result"); }
    void SetRaceHandlingSense(float) override {}
    void SetRaceSpeedMultiply(float) override {}
    void ShowRaceStart() override { lines.emplace_back("start"); }
    void ShowRaceFinish(bool inTime) override { lines.emplace_back(inTime ? "finish" : "finish, time out"); }
    void ShowRaceTime(std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowRaceFlags(std::int32_t passed, std::int32_t total) override {
        lines.push_back("flags " + std::to_string(passed) + "/" + std::to_string(total));
    }
    void ShowRaceResult(std::int32_t time, std::int32_t best, std::int32_t limit, std::int32_t reward,
                        std::span<const std::int32_t> paid) override {
        lines.push_back("result " + std::to_string(time) + " " + std::to_string(best) + " " + std::to_string(limit) +
                        " " + std::to_string(reward));
        for (const std::int32_t item : paid)
            lines.back() += (item == paid.front() ? " paid " : ",") + std::to_string(item);
    }
    void ApplyTutorialProgress(bool, std::span<const std::uint8_t>) override { lines.emplace_back("tutorials"); }
    void TrophyTrigger(std::uint32_t kind, std::uint32_t value) override {
        lines.push_back("trophy " + std::to_string(kind) + " " + std::to_string(value));
    }

    std::vector<std::string> lines;
};

/// The application as the floor sees it: the engine's pieces that the test lends, and the script host and screens of
/// the test when it lends them; without them, the neutral answers of a program that has no application above the
/// battle.
class FloorApp final : public IEngine {
public:
    FloorApp() = default;
    ~FloorApp() override {
        if (m_scripts) ports::takeBack<IScriptCalls>(*m_scripts);
        if (m_screens) ports::takeBack<IGameCalls>(*m_screens);
    }
    FloorApp(const FloorApp&) = delete;
    FloorApp& operator=(const FloorApp&) = delete;

    kelvor::video::IVideoDriver* getDriver() const override { return driver; }
    kelvor::scene::CSceneManager* getSceneMgr() const override { return scene; }

    /// From now until the application ends, the floor's script host (none: the neutral one) and its screens answer
    /// their ports; each outlives the application.
    void lend(ScriptedAnswers* scripts) {
        m_scripts = scripts;
        if (scripts) ports::lend<IScriptCalls>(*scripts);
    }
    void lend(RecordedScreens* screens) {
        m_screens = screens;
        if (screens) ports::lend<IGameCalls>(*screens);
    }

    kelvor::video::IVideoDriver* driver = nullptr;
    kelvor::scene::CSceneManager* scene = nullptr;

private:
    ScriptedAnswers* m_scripts = nullptr;
    RecordedScreens* m_screens = nullptr;
};

/// The world's questions as the battle asks them, for as long as it lives: the physical world and the camera that the
/// test lends; every other question has the neutral answer.
class FloorWorld final : public ICurrentCamera, public ILevelPhysics {
public:
    FloorWorld() {
        ports::lend<ICurrentCamera>(*this);
        ports::lend<ILevelPhysics>(*this);
    }
    ~FloorWorld() override {
        ports::takeBack<ICurrentCamera>(*this);
        ports::takeBack<ILevelPhysics>(*this);
    }
    FloorWorld(const FloorWorld&) = delete;
    FloorWorld& operator=(const FloorWorld&) = delete;
    CPhysicalWorld* Physics() const override { return world; }
    CCustomCamera* CurrentCamera() const override { return camera; }

    CPhysicalWorld* world = nullptr;
    CCustomCamera* camera = nullptr;
};

/// Makes `app` the engine that the floor's pieces ask for as long as it lives; then the program has none again.
class Installed {
public:
    explicit Installed(IEngine& app) : m_app(app) { ports::lend<IEngine>(app); }
    ~Installed() { ports::takeBack<IEngine>(m_app); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    IEngine& m_app;
};

}  // namespace floortest
