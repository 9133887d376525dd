#include "game/data/IAppBase.h"

#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"

#include <atomic>

namespace {

/// The script host of a program that has none: no script runs, and every call answers "no script".
class NoScripts final : public IScriptCalls {
public:
    Handle CallFile(const char*, bool) override { return 0; }
    Handle CallFunction(const char*, bool, int) override { return 0; }
    void BattleInit(const luaL_Reg*) override {}

private:
    Handle callWith(const char*, bool, const char*, va_list) override { return 0; }
    float callReturningWith(const char*, const char*, va_list) override { return 0; }
};

/// The screens, tutorials and trophies of a program that has no menus: each call does nothing.
class NoGameCalls final : public IGameCalls {
public:
    bool HasMenus() const override { return false; }
    void ShowTransition(bool, int, bool) override {}
    void ShowMapTitle(int) override {}
    void HideJoystick() override {}
    void ShowPopupBox(const char*, const char*) override {}
    void ShowItemInfo(const char*) override {}
    void ShowQuestion(void (*)(bool), const char*, const char*, const char*) override {}
    void ShowChapterResult(int) override {}
    void SetRaceHandlingSense(float) override {}
    void SetRaceSpeedMultiply(float) override {}
    void ShowRaceStart() override {}
    void ShowRaceFinish() override {}
    void ShowRaceTime(std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowRaceFlags(std::int32_t, std::int32_t) override {}
    void ShowRaceResult(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ApplyTutorialProgress(bool, std::span<const std::uint8_t>) override {}
    void TrophyTrigger(std::uint32_t, std::uint32_t) override {}
};

NoScripts s_noScripts;
NoGameCalls s_noGameCalls;
IAppBase s_neutral;
/// Read by the host's UI thread as it hands a touch on, while the rendering thread may make a new application.
std::atomic<IAppBase*> s_app{nullptr};

}  // namespace

IAppBase* IAppBase::getApp() {
    IAppBase* const app = s_app.load();
    return app ? app : &s_neutral;
}

void IAppBase::setApp(IAppBase* app) {
    s_app = app;
}

IScriptCalls* IAppBase::getScripts() const {
    return &s_noScripts;
}

IGameCalls* IAppBase::getGameCalls() const {
    return &s_noGameCalls;
}
