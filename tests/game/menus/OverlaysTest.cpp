/*
 * Drives the transition, map title and splash screens through a MenuMgr and checks the exact calls
 * that reach their movies. The constructor puts the movies into files, and a test then switches
 * its screen on or loads it before calling it. takeLog hands back the text gathered since it was
 * last read, so a second check sees only newer calls.
 */
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Overlays.h"
#include "kelvor/core/SEvent.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"
#include "support/ScreenMovies.h"
#include "tools/swf/Movie.h"

#include <gtest/gtest.h>

namespace {

/// The overlays on movies made here, whose functions write their names and arguments into _root.log.
class Overlays : public support::ScreenMovies {
protected:
    Overlays() {
        movie("data/swf/Menus/transition.swf", {"showAni", "hideAni", "showAni2", "hideAni2"});
        movie("data/swf/Menus/mapTitle.swf", {"setMaptitle", "setOldEffect", "setChapterTitle"});
        movie("data/swf/Menus/splash.swf", {"init", "enableTouch", "hideTouchScreen"});
    }
    ~Overlays() override { menus.reset(); }

    void movie(const char* path, std::initializer_list<const char*> functions) {
        std::string source = "_root.log = \"\";\n";
        // A call without an argument is logged as the bare name, one with an empty text as the
        // name and empty brackets: "enableTouch," against "setMaptitle(),".
        for (const char* name : functions)
            source += std::string("function ") + name + "(a) { _root.log += \"" + name +
                      "\" + (a == undefined ? \"\" : \"(\" + a + \")\") + \",\"; }\n";
        files[path] = swf::write(swf::Movie{.tags = {script(source), swf::showFrame()}});
    }
    UI_Transition& transition() {
        menus->setUIProcessEnable(MENU_TRANSITION, true);
        return *menus->GetTransition();
    }

    std::unique_ptr<MenuMgr> menus = lentMenus();
};

TEST_F(Overlays, ShowsATransitionLayerOnce) {
    UI_Transition& fade = transition();
    fade.SetShow(true, 0, false);
    fade.SetShow(true, 0, false);
    EXPECT_EQ(takeLog(fade), "showAni,");
    EXPECT_TRUE(fade.IsShow(0));
    // Layer -1 asks whether either layer is shown.
    EXPECT_TRUE(fade.IsShow(-1));
}

TEST_F(Overlays, ShowingTheOtherLayerDropsTheFirstSilently) {
    UI_Transition& fade = transition();
    fade.SetShow(true, 0, false);
    takeLog(fade);
    fade.SetShow(true, 1, false);
    EXPECT_EQ(takeLog(fade), "showAni2,");
    EXPECT_FALSE(fade.IsShow(0));

    // Layer 1 is the one on show here, yet hiding layer 0 sends hideAni, not hideAni2, and leaves
    // neither layer shown.
    fade.SetShow(false, 0, false);
    EXPECT_EQ(takeLog(fade), "hideAni,") << "hiding clears both layers";
    EXPECT_FALSE(fade.IsShow(-1));
    EXPECT_TRUE(menus->isEnabled(MENU_TRANSITION)) << "the screen stays on";
}

TEST_F(Overlays, PutsTheMapTitleFromTheTextTableAndClosesOnCommand100) {
    menus->setUIProcessEnable(MENU_MAP_TITLE, true);
    UI_MapTitle& title = *menus->Get_MapTitle();
    title.showMapTitle(12);
    EXPECT_EQ(takeLog(title), "setMaptitle(),") << "no table is loaded, so the text is empty";
    title.setOldEffect(true);
    EXPECT_EQ(takeLog(title), "setOldEffect(true),");
    title.OnFSCommand("100", "");
    // Closing takes time: the screen is checked after kCloseFrames updates, the manager's own
    // count, so the test follows that constant.
    for (int frame = 0; frame < MenuMgr::kCloseFrames; ++frame) menus->Update(16);
    EXPECT_FALSE(menus->isEnabled(MENU_MAP_TITLE));
}

TEST_F(Overlays, TheSplashShowsItsPromptAndHidesIt) {
    menus->LoadSwf(MENU_SPLASH);
    UI_Splash& splash = *menus->getSplash();
    splash.init();
    EXPECT_TRUE(menus->isEnabled(MENU_SPLASH));
    splash.setEnableTouch();
    splash.hideTouchScreenStr();
    EXPECT_EQ(takeLog(splash), "init(),enableTouch,hideTouchScreen,");
}

}  // namespace

namespace {

TEST_F(Overlays, TheDeveloperKeysShowTheOldFilmAndAMapTitle) {
    menus->LoadSwf(MENU_MAP_TITLE);
    kelvor::SEvent::SKeyInput key{};
    key.pressedDown = true;
    key.keyCode = 74;
    // The key takes effect although onEvent answers false, so the return value does not tell
    // whether a key was used.
    EXPECT_FALSE(menus->onEvent(kelvor::SEvent(key)));
    EXPECT_TRUE(menus->Get_MapTitle()->hasOldEffect());
    EXPECT_TRUE(menus->isEnabled(MENU_MAP_TITLE));
    takeLog(*menus->Get_MapTitle());
    key.keyCode = 76;
    menus->onEvent(kelvor::SEvent(key));
    EXPECT_EQ(takeLog(*menus->Get_MapTitle()), "setMaptitle(),");
}

}  // namespace
