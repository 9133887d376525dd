// Level files: a scene file taken as the game takes a level's. The world map builds it into the scene and takes the
// nodes that its user properties name (the sky, the clipping rooms, the obstacles); the nodes marked as collision
// meshes become the level's collision layer; the others become the level's objects by their markers; the sky is
// scaled to the far plane, as the load and a script's far plane scale it. Then the field asks the collision world what
// it asks of it, and the follow camera shows and hides the clipped rooms from each place it asks at: the ground under a
// grid of places across the level's extent, rays cast down and across, an ellipsoid slid through it as a walking body
// is, and the triangles near a box; the world steps its bodies for a few frames, and the level is cleared as a change
// of level clears it. The markers find the sample's models (its figures, objects and effects) under the names that its
// start-up gives them, and its tables.
#include "DataFolder.h"
#include "game/app/Application.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameWorldServices.h"
#include "game/physics/COctree.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/GlDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using kelvor::core::vector3df;

/// The level's file, by the path under the data folder at which the game's resource table names its maps.
constexpr const char* kLevelFile = "data/3d/level/fuzz.zozi";
/// The name of the level, which also names its shadow grid: the data folder holds none, as a level may lack one.
constexpr const char* kLevelName = "fuzz";

/// The folders of the sample's data that a level's markers make objects of: the models, and the tables and state
/// files that a monster's fighter is made from.
constexpr const char* kSampleFolders[] = {"data/3d/char", "data/3d/object", "data/3d/effect", "data/odsbinary",
                                          "data/script"};

support::GlDevice& device() {
    // A data folder of its own, which holds the sample's models; kept to the end of the process, as the game keeps
    // its driver.
    static support::GlDevice* const made = [] {
        auto* made = new support::GlDevice({64, 48});
        removeAtExit(made->data.path());
        std::filesystem::create_directories(made->data.path() / "data/3d/level");
        for (const char* folder : kSampleFolders) {
            std::filesystem::copy(std::filesystem::path(SOLLERAND_FUZZ_SAMPLE_DATA) / folder,
                                  made->data.path() / folder, std::filesystem::copy_options::recursive);
        }
        return made;
    }();
    return *made;
}

/// The names of the models, as the sample's start-up script gives them: each figure with its animations in its own
/// file, the objects and the effects.
void nameTheModels() {
    CResourceDic& names = *CResourceDic::GetInstance();
    for (const char* figure :
         {"vuvodud", "dudod", "zirid", "townsman", "townswoman", "goblin", "skeleton", "ogre", "zedire"}) {
        const std::string file = std::string("data/3d/char/") + figure + ".zozi";
        names.AddResource({figure, file, file});
    }
    for (const char* object :
         {"treasurebox", "switch", "savepoint", "portal", "portcullis", "race_start", "race_goal", "race_flag"})
        names.AddResource({object, std::string("data/3d/object/") + object + ".zozi", ""});
    for (const char* effect : {"shadow", "waypoint", "quest_mark", "quest_mark_npc", "race_flag_fx"})
        names.AddResource({effect, std::string("data/3d/effect/") + effect + ".zozi", ""});
}

/// The engine as the game's floors ask for it: the device that draws, its scenes and its cache of scene files.
class LevelEngine final : public IEngine {
public:
    kelvor::IDevice* getDevice() const override { return device().get(); }
    kelvor::video::IVideoDriver* getDriver() const override { return &device().driver(); }
    kelvor::scene::CSceneManager* getSceneMgr() const override { return &device().sceneManager(); }
    kelvor::collada::CResFileManager* getResFileManager() const override { return &device().resFiles(); }
};

Application& theApplication() {
    static Application* const application = new Application();
    return *application;
}

/// A finite value of the extent, held to the reach of any level, so that a grid over it has places to ask about.
float held(float value) {
    constexpr float kReach = 1e6f;
    return std::isfinite(value) ? std::clamp(value, -kReach, kReach) : 0.0f;
}

/// What the field asks of the collision world as the party walks the level.
void walkTheLevel(CPhysicalWorld& physics, CWorldMapManager& world) {
    vector3df low{-1000, -1000, -1000}, high{1000, 1000, 1000};
    if (physics.HasGeometry()) (void)physics.GetLevelExtent(low, high);
    low = {held(low.x), held(low.y), held(low.z)};
    high = {held(high.x), held(high.y), held(high.z)};
    constexpr int kSteps = 6;
    const vector3df radii{30, 30, 60};
    std::array<COctree::_Triangle, 64> near{};
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const float u = static_cast<float>(i) / kSteps, v = static_cast<float>(j) / kSteps;
            const vector3df at{low.x + (high.x - low.x) * u, low.y + (high.y - low.y) * v, high.z + 100};
            (void)physics.SafeZPos(at);
            // As the follow camera shows and hides the level's clipped rooms from where it stands.
            world.UpdateCameraClipping(at);
            vector3df hit, normal;
            int tag = 0;
            (void)physics.GetRayCollisionResult(at, {0, 0, -1}, hit, high.z - low.z + 200, &normal, nullptr, nullptr,
                                                &tag);
            (void)physics.GetRayCollisionResult(at, {1, 0, 0}, hit, high.x - low.x + 200);
            vector3df slid;
            std::uint8_t ground = 0;
            (void)physics.GetCollisionResultPosition(at, {40, -25, -120}, radii, &slid, &normal, &ground);
            (void)physics.GetTrianglesNear(at - radii * 4, at + radii * 4, near);
        }
    }
    for (int frame = 0; frame < 4; ++frame) physics.UpdateWorld(33);
}

void loadTheLevel(const uint8_t* data, size_t size) {
    support::GlDevice& gl = device();
    writeFile((gl.data.path() / kLevelFile).string(), data, size);
    GameFlow& game = GameFlow::instance();
    nameTheModels();
    game.mutableWorldMap() = std::make_unique<CWorldMapManager>();
    game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
    // As loading builds a level: its scene, its collision layer, then its objects.
    game.worldMap()->SetWorldMap(kLevelFile, kLevelName);
    // The sky, sized by the file's own bounds, is scaled to the far plane: the level's, then one a script sets.
    game.worldMap()->UpdateCameraClip(game.environment().farClip);
    game.worldMap()->UpdateCameraClip(game.environment().farClip / 2);
    game.CreatePhysicsWorldTesting();
    game.AddLevelProperty(&game.worldMap()->PropertyNodes());
    gl.sceneManager().getRootSceneNode()->updateAbsolutePosition(true);
    walkTheLevel(*game.physics(), *game.worldMap());
    gl.beginFrame();
    gl.sceneManager().drawAll();
    gl.endFrame();
    // As a change of level clears it.
    game.ClearLevel(false);
    game.mutableWorldMap().reset();
    game.mutablePhysics().reset();
}

}  // namespace

// The context is made before the first input, as the leak checker needs the GL driver's thread-local storage to be
// there from the start: a driver loaded later makes it fail as it scans.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device();
    (void)theApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    support::GlDevice& gl = device();
    {
        const ApplicationServices services;
        GameFlow::answerPorts();
        theApplication().answerOwnPorts();
        LevelEngine engine;
        ports::lend<IEngine>(engine);
        InstallGameWorldServices();
        loadTheLevel(data, size);
        GameState::FreeInstance();
        CNaviGroupManager::GetInstance()->ClearAll();
        CBaseObjectIndex::GetInstance()->ClearAll();
        ports::takeBack<IEngine>(engine);
    }
    gl.resFiles().unloadAll();
    // What the input built is gone with it; a file left over would be met by the next input.
    if (gl.resFiles().getFileCount() != 0) std::abort();
    gl.log.clear();
    return 0;
}
