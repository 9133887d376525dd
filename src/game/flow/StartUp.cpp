#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "game/data/GameState.h"
#include "game/data/Host.h"
#include "game/data/HostWords.h"
#include "game/data/KResource.h"
#include "game/data/LevelNames.h"
#include "game/data/Ports.h"
#include "game/data/TableNames.h"
#include "game/data/TextNumbers.h"
#include "game/data/VariableRes.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/save/SaveSlots.h"
#include "game/save/TutorialFile.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "menuqz/RenderQZ.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MissingData.h"
#include "qbswf/base/host_hooks.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

// The states before and around play: the logo, global loading, the splash screen, the main menu, the ending and the
// game's close.

namespace {

// Global loading, one step a frame.
constexpr std::uint32_t kLastApplicationStep = 10;
constexpr std::uint32_t kStepMenuLayer = 11;
constexpr std::uint32_t kStepLanguage = 12;
constexpr std::uint32_t kStepOptionsAndMusic = 13;
constexpr std::uint32_t kStepVoices = 14;
constexpr std::uint32_t kStepClipDistance = 15;
constexpr std::uint32_t kStepDriver = 16;
constexpr std::uint32_t kStepDeviceTextures = 17;
constexpr std::uint32_t kStepWorld = 19;
constexpr std::uint32_t kStepMainMenu = 20;
constexpr std::uint32_t kStepFirstLevel = 21;
constexpr std::uint32_t kStepSplash = 22;
constexpr std::uint32_t kStepChooseWait = 23;
/// Weak devices show the loading animation a little longer.
constexpr std::uint32_t kStepSlowWait = 24;
constexpr std::uint32_t kStepDone = 90;

constexpr int kGlyphCacheSize = 512;
constexpr std::uint32_t kDriverBatching = 0x100;
constexpr char kConfirmSound[] = "sfx_menu_confirm.wav";
constexpr std::uint32_t kGameCloseDelay = 2999;
constexpr std::uint32_t kTransitionsHiddenAfter = 1000;
constexpr const char* kDataMissingUntold = "The game's data is incomplete: %s is missing.";

/// The screens in the order in which global loading makes them.
constexpr std::array<int, MENU_COUNT> kScreenOrder = {0,  2,  21, 1,  3,  5,  6,  4,  11, 7,  8,  9,  10,
                                                      12, 14, 13, 15, 16, 17, 18, 19, 22, 20, 23, 24, 25};

// The splash frame's pictures.
constexpr int kLoadingFrames = 8;
constexpr int kLoadingSource = 30;
constexpr int kLoadingMargin = 10;
constexpr int kWaitingCell = 32;
constexpr int kWaitingColumns = 3;
constexpr int kWaitingFrames = 8;
constexpr int kWaitingDrawn = 64;

/// The options' language, else the phone's; either only when the data has its texts.
int startLanguage() {
    // A save folder that cannot be searched holds no option file that the game could read.
    std::error_code unseen;
    if (std::filesystem::exists(std::filesystem::status(GameOption::filePath(), unseen)))
        return MenuMgr::offeredLanguage(GameOption::GetInstance()->getLanguage());
    const int phone = nativeGet_PhoneLanguage();
    return phone == Host::kNoLanguage ? 0 : MenuMgr::offeredLanguage(phone);
}

kelvor::video::ITexture* loadImage(kelvor::video::CTextureManager* textures, const std::string& path) {
    const char* name = GameCommon::getFileName(path.c_str());
    if (!textures || !name) return nullptr;
    return textures->getTexture(name).get();
}

std::string splashPath(int language) {
    const char* size = nullptr;
    if (AppSession::current().displayWidth == 800) size = "800x480";
    if (AppSession::current().displayWidth == 854) size = "854x480";
    if (AppSession::current().displayWidth == 960) size = "960x640";
    if (!size) return {};
    const char* suffix = language == 5 ? "_jp" : language == 6 ? "_kr" : "";
    return std::string("data/2d/splash_") + size + suffix + ".tga";
}

}  // namespace

void GameFlow::Update_Tidewell_Logo() {
    KiruSoundManager::CreateInstance();
    if (nativeGet_logoVideoState() == Host::kLogoVideoFinished) Set_Child_State(GAME_GLOBAL_LOADING);
}

void GameFlow::Update_Global_Loading() {
    const std::uint32_t step = m_loading.step;
    if (step <= kLastApplicationStep) {
        // The world's objects answer through the game from the first script on.
        if (step == 0) InstallGameWorldServices();
        ports::get<IApplicationLoading>().Init_Followup(step);
    } else if (step == kStepMenuLayer) {
        startMenuLayer();
    } else if (step == kStepLanguage) {
        readItemsInLanguage();
    } else if (step == kStepOptionsAndMusic) {
        startOptionsAndMusic();
    } else if (step == kStepVoices) {
        m_display.menusVisible = true;
        loadVoiceFiles();
    } else if (step == kStepClipDistance) {
        setDrawSettings();
    } else if (step == kStepDriver) {
        setUpDriver();
    } else if (step == kStepDeviceTextures) {
        loadDeviceTextures();
        loadVersionText();
    } else if (step == kStepWorld) {
        makeWorld();
    } else if (step == kStepMainMenu) {
        if (MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr())
            menus->setUIProcessEnable(MENU_MAIN_MENU, true);
    } else if (step == kStepFirstLevel) {
        readyFirstLevel();
    } else if (step == kStepSplash) {
        MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
        if (UI_Splash* splash = menus ? menus->getSplash() : nullptr) {
            splash->init();
            splash->setEnableTouch();
        }
    }
    nextGlobalLoadingStep(step);
}

void GameFlow::endTheGameLeftStanding() {
    // A script may ask for the start-up (or the logo, which leads to it) from a running game. The start-up makes the
    // world map, the physical world, the battle and the screens anew, from the step its request finds, so that what
    // stands in the old ones goes first, as the start-up begins, as it goes at the game's end: the race, the battle,
    // the level with its bodies and nodes, and every sound they play. A first start has nothing standing: its splash
    // images stay.
    if (!m_level.ready && m_levelObjects.characters().empty() && !(m_battle && m_battle->IsInBattle())) return;
    CZedireRaceManager::GetInstance()->Reset();
    if (m_battle) m_battle->UnInit();
    ClearLevel(false);
    // The textures went with the level; the splash looks for its images again.
    m_splashImages = {};
    if (KiruSoundManager* sounds = KiruSoundManager::instance()) {
        sounds->StopAmbient();
        sounds->StopAllSounds();
    }
}

void GameFlow::startMenuLayer() {
    // The player reads the movies and fonts as the game's data mode has it, in the options' language.
    qbswf::s_host_hooks.packed_data = [] { return GameCommon::isPackedMode(); };
    qbswf::s_host_hooks.language = [] { return GameOption::GetInstance()->getLanguage(); };
    RenderQZ::InitializationParameters parameters;
    parameters.videoDriver = ports::get<IEngine>().getDriver();
    parameters.textureLoader = MenuMgr::SwfTextureLoader;
    parameters.glyphCacheWidth = kGlyphCacheSize;
    parameters.glyphCacheHeight = kGlyphCacheSize;
    // A second start in the same process keeps the first layer, with the movies' context that it lends.
    IApplicationMenus& application = ports::get<IApplicationMenus>();
    if (!application.getMenuLayer()) application.keepMenuLayer(RenderQZ::Initialize(parameters));
    // The screens are made anew: a battle that a script cut short for the start-up (the logo, global loading) lets
    // go of the two that it borrowed, which go with them.
    if (m_battle) {
        m_battle->LendHud(nullptr);
        m_battle->LendResultScreen(nullptr);
    }
    if (MenuMgr* menus = application.getMenuMgr())
        for (int id : kScreenOrder) menus->LoadSwf(id);
}

void GameFlow::readItemsInLanguage() {
    const int language = startLanguage();
    // A table adds to the items there are: a second start in the same process reads them afresh.
    CItemManager::GetInstance()->Clear();
    CItemManager::GetInstance()->Set(GameCommon::getTablePath(tables::kItems).c_str());
    if (MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr()) menus->SetLocalization(language, true);
}

void GameFlow::startOptionsAndMusic() {
    AdjustOption(true);
    if (KiruSoundManager* sounds = KiruSoundManager::instance()) {
        sounds->Ipod_GlobalLoading();
        sounds->Update();
        sounds->PlayMusicName(KiruSoundManager::TitleMusic, true, false);
    }
    m_input = {};
    m_race.tilt = 0;
    m_race.speed = flow::Race::kInitialSpeed;
    m_levelLook.SetBGAmbientColor({255, 255, 255, 255});
}

void GameFlow::setDrawSettings() {
    switch (AppSession::current().deviceCapability) {
    case VariableRes::Low: m_display.clipDistance = 2000; break;
    case VariableRes::Middle: m_display.clipDistance = 3000; break;
    case VariableRes::High: m_display.clipDistance = 4000; break;
    default: break;
    }
    if (AppSession::current().deviceCapability >= VariableRes::Low &&
        AppSession::current().deviceCapability <= VariableRes::High)
        m_display.fogUsable = true;
}

void GameFlow::setUpDriver() {
    if (kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver()) {
        driver->setOption(kDriverBatching, true);
        driver->setClearColor(environment().fog.color);
    }
    if (kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr())
        scene->setAutomaticCullingEnabled(true);
    glEnable(GL_DEPTH_TEST);
}

void GameFlow::makeWorld() {
    // A battle that a script cut short for global loading ends before the world and its manager are made anew,
    // letting go of its combatants, which stand in the world, as it does when the game ends.
    if (m_battle) m_battle->UnInit();
    m_worldMap = std::make_unique<CWorldMapManager>();
    m_physics = std::make_unique<CPhysicalWorld>();
    // The battle scripts add skills, states and limit breaks to the tables' records: a second start in the same
    // process (the host's activity made anew) starts them from the tables again, so that nothing is added twice.
    CCharacterManager::GetInstance()->LoadTables();
    // The tables are read in the first language; the battle's names follow the one that the start-up chose.
    CCharacterManager::GetInstance()->SetLocalization(GameOption::GetInstance()->getLanguage());
    m_battle = std::make_unique<CBattleManager>(&ports::get<IEngine>());
    CAbilityLevelManager::GetInstance()->Set(GameCommon::getTablePath(tables::kExperience).c_str());
}

void GameFlow::readyFirstLevel() {
    if (m_level.name.empty()) m_level.name = levels::kFirstLevel.c_str();
    if (CTrophyProc* trophies = CTrophyProc::GetInstance()) trophies->DoThophLoad();
    AdjustOption(true);
    checkSaveFolder();
}

void GameFlow::nextGlobalLoadingStep(std::uint32_t step) {
    if (step == kStepChooseWait) {
        m_loading.step = AppSession::current().deviceCapability != 0 ? kStepDone : kStepSlowWait;
    } else if (step == kStepDone) {
        // The start-up scripts have run: what they set is where every new game begins.
        m_startUp = {m_story, m_race, m_cameras.followSetting};
        Set_Child_State(GAME_SPLASH);
        m_loading.step = 0;
    } else {
        ++m_loading.step;
    }
}

void GameFlow::checkSaveFolder() {
    // One copy of the game owns its save folder while it runs. A second one on it would remove the first's
    // replacements under way as if they were cut short, and write over its saves: it plays, and saves nothing.
    if (platform::holdFolder(platform::saveFolder()) == platform::FolderHold::HeldElsewhere) {
        gameError("%s: another copy of the game is running on this save folder; this one saves nothing while it runs",
                  platform::saveFolder().c_str());
        m_saveTrouble.folderHeldElsewhere = true;
        return;
    }
    // A replacement that was cut short (the game was killed, the power went) left its temporary beside the file.
    // Nothing reads it; it goes before anything is saved.
    std::vector<std::string> files = {GameOption::filePath().string(), save::GetSaveFilePath(save::kTutorialFileName),
                                      save::GetSaveFilePath(CTrophyProc::kFileName)};
    for (int slot = 0; slot < save::kSlotCount; ++slot) {
        const std::vector<std::string> ofSlot = save::slotFiles(slot);
        files.insert(files.end(), ofSlot.begin(), ofSlot.end());
    }
    for (const std::string& file : files) platform::removeInterruptedReplacement(file);
    // Found before anything is played, so that no save is taken for one that will be kept.
    std::string why;
    if (platform::folderWritable(platform::saveFolder(), &why)) return;
    gameError("%s: games cannot be saved there: %s", platform::saveFolder().c_str(), why.c_str());
    m_saveTrouble.folderUnwritable = true;
}

void GameFlow::tellMissingData() {
    const std::vector<std::string> missed = platform::missingData();
    if (missed.size() <= m_missedTold) return;
    std::string names;
    for (std::size_t i = m_missedTold; i < missed.size(); ++i) names += (names.empty() ? "" : ", ") + missed[i];
    const std::size_t count = missed.size() - m_missedTold;
    gameError("the game's data at %s lacks %zu %s that it needs: %s", platform::dataFolder().c_str(), count,
              count == 1 ? "file" : "files", names.c_str());
    // Data whose texts lack this one still says what it lacks.
    std::string notice = screen_calls::text(text_ids::kDataMissing);
    if (notice.find("%s") == std::string::npos) notice = kDataMissingUntold;
    notice.replace(notice.find("%s"), 2, missed[m_missedTold]);
    screen_calls::tell(nullptr, notice, text_ids::kOk);
    m_missedTold = missed.size();
}

void GameFlow::loadVoiceFiles() {
    std::unique_ptr<XMLData_> table = KResource::getXmlFile(GameCommon::getTablePath(tables::kTexts).c_str());
    if (!table) return;
    for (int row = 0; row < table->rowCount; ++row) {
        const char* path = KResource::readStr(*table, row, 0);
        // A text without a voice has an empty cell.
        if (!path || !*path || !GameCommon::getFileName(path)) continue;
        if (GameCommon::openDataFile(path)) m_story.voiceFiles[static_cast<std::uint32_t>(row)] = path;
    }
}

void GameFlow::loadDeviceTextures() {
    std::unique_ptr<XMLData_> table =
        KResource::getXmlFile(GameCommon::getTablePath(tables::kVariableResources).c_str());
    if (!table) return;
    for (int row = 0; row < table->rowCount; ++row) {
        VariableRes::GetInstance()->AddVarTextures(KResource::lowerCase(KResource::readStr(*table, row, 2)),
                                                   KResource::readStr(*table, row, 1),
                                                   KResource::readStr(*table, row, 0));
    }
}

void GameFlow::loadVersionText() {
    // Read from the data folder: nothing of the game depends on the working directory.
    const std::string path = platform::dataFolder() + "version.txt";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return;
    char word[8] = {};
    if (std::fscanf(file, "%7s", word) == 1) AppSession::current().versionText = word;
    std::fclose(file);
}

void GameFlow::Update_Splash() {
    if (m_loading.step != 0) return;
    if (MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr())
        if (UI_Splash* splash = menus->getSplash()) splash->setEnableTouch();
    m_loading.step = 1;
}

void GameFlow::leaveSplash() {
    MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
    if (UI_Splash* splash = menus ? menus->getSplash() : nullptr) splash->hideTouchScreenStr();
    if (menus) menus->setUIProcessEnable(MENU_SPLASH, false);
    if (kelvor::video::CTextureManager* textures = ports::get<IEngine>().getTextureMgr()) {
        if (m_splashImages.splash) textures->removeTexture(m_splashImages.splash);
        for (kelvor::video::ITexture* image : m_splashImages.loading)
            if (image) textures->removeTexture(image);
    }
    m_splashImages.splash = nullptr;
    m_splashImages.loading = {};
    // A later splash (a script's request for the start-up) loads them again.
    m_splashImages.splashLookedFor = false;
    if (kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver())
        kelvor::video::C2DDriver::of(driver).freeTextures();
    if (menus) menus->init();
    Set_Child_State(GAME_MAIN_MENU);
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->PlayBeatByFileName(kConfirmSound);
    if (kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver()) driver->removeUnused();
}

void GameFlow::Update_Main_Menu() {
    MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
    if (ports::get<IFrameClock>().getStateTime() == 0) {
        if (UI_MainMenu* title = menus ? menus->Get_MainMenu() : nullptr) title->init();
        m_progress.playTime = 0;
        if (std::exchange(m_saveTrouble.folderUnwritable, false))
            screen_calls::tell(nullptr, screen_calls::text(text_ids::kSaveFolderUnwritable), text_ids::kOk);
        if (std::exchange(m_saveTrouble.folderHeldElsewhere, false))
            screen_calls::tell(nullptr, screen_calls::text(text_ids::kSaveFolderHeldElsewhere), text_ids::kOk);
        tellMissingData();
    }
    UI_Transition* transition = menus ? menus->GetTransition() : nullptr;
    if (transition && ports::get<IFrameClock>().getStateTime() > kTransitionsHiddenAfter)
        for (int layer : {0, 1})
            if (transition->IsShow(layer)) transition->SetShow(false, layer, false);
    // Nothing of the field stays over the title.
    if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
    if (UI_GetItem* hud = menus ? menus->Get_GetItem() : nullptr; hud && hud->isPauseButtonShown())
        hud->showPauseButton(false);
    m_dialogue.SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton));
}

void GameFlow::Update_Ending_Scene() {
    Set_Child_State(GAME_MAIN_MENU);
}

void GameFlow::Update_GameClose() {
    // The game that ends here leaves no automatic save to continue from.
    if (ports::get<IFrameClock>().getStateTime() == 0) (void)save::VQ_ClearSaveFile(0);
    if (ports::get<IFrameClock>().getStateTime() > kGameCloseDelay && !ports::get<IApplicationClosing>().IsClosed()) {
        ports::get<IApplicationClosing>().close();
        m_scene.SetFade(true, 1);
    }
}

void GameFlow::DrawSplash(bool waiting) {
    kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver();
    kelvor::video::CTextureManager* textures = ports::get<IEngine>().getTextureMgr();
    if (!driver) return;
    if (!m_splashImages.splash) {
        if (!waiting && !m_splashImages.splashLookedFor) {
            for (int frame = 0; frame < kLoadingFrames; ++frame) {
                char path[32];
                std::snprintf(path, sizeof path, "data/2d/loading%d.tga", frame + 1);
                m_splashImages.loading[static_cast<std::size_t>(frame)] = loadImage(textures, path);
            }
            const std::string path = splashPath(startLanguage());
            if (!path.empty()) m_splashImages.splash = loadImage(textures, path);
            m_splashImages.splashLookedFor = true;
        } else if (waiting && !m_splashImages.waitingSheet) {
            m_splashImages.waitingSheet = loadImage(textures, "data/2d/sp_interrupt.tga");
        }
    }

    using Rect = kelvor::video::C2DDriver::Rect;
    kelvor::video::C2DDriver& draw = kelvor::video::C2DDriver::of(driver);
    const int width = ports::get<IDrawingSize>().getWidth();
    const int height = ports::get<IDrawingSize>().getHeight();
    if (m_splashImages.splash) {
        draw.draw2DImage(m_splashImages.splash, Rect(0, 0, width, height),
                         Rect(0, 0, AppSession::current().displayWidth, AppSession::current().displayHeight));
    } else if (m_splashImages.waitingSheet) {
        const int frame = m_splashImages.waitingFrame;
        m_splashImages.waitingFrame = (frame + 1) % kWaitingFrames;
        const int x = frame % kWaitingColumns * kWaitingCell;
        const int y = frame / kWaitingColumns * kWaitingCell;
        const int left = AppSession::current().displayWidth / 2;
        const int top = AppSession::current().displayHeight / 2;
        draw.draw2DImage(m_splashImages.waitingSheet, Rect(left, top, left + kWaitingDrawn, top + kWaitingDrawn),
                         Rect(x, y, x + kWaitingCell, y + kWaitingCell));
    }

    if (m_machine.current != GAME_GLOBAL_LOADING) return;
    const std::uint32_t counter = waiting ? static_cast<std::uint32_t>(hostWords().restoreStep.load()) : m_loading.step;
    kelvor::video::ITexture* image = m_splashImages.loading[counter % kLoadingFrames];
    if (!image || !m_splashImages.splash) return;
    const int size = width <= 480 || height <= 320 ? 30 : 60;
    draw.draw2DImage(image,
                     Rect(width - kLoadingMargin - size, kLoadingMargin, width - kLoadingMargin, kLoadingMargin + size),
                     Rect(0, 0, kLoadingSource, kLoadingSource), nullptr, nullptr, true);
}
