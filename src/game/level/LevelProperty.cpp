#include "game/battle/CCharacterManager.h"
#include "game/characters/CCharNPC.h"
#include "game/data/Angles.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/data/SceneHelpers.h"
#include "game/data/UserProperties.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/GameFlow.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/LevelPlace.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CGenPosition.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPotal.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/MeshScan.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A level's objects from the user properties of its marker nodes: each "type" keyword makes its object, places it,
// sizes its body from the marker and hands it to the world map, the physical world and the registry.

namespace {

using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

constexpr float kStaticBodyFactor = 100;
constexpr float kRayLength = 5000;
constexpr float kSpawnRayHeight = 500;
constexpr float kAboveGround = 10;
constexpr float kTriggerHeightMargin = 50;
constexpr float kBoxOpenSpeed = 1000;
constexpr float kDefaultBattleRadius = 700;
constexpr float kLinkerMinimumSpanSq = 10000;
const vector3df kDown{0, 0, -1};

constexpr float kNpcRayHeight = 1000;
const vector3df kNpcRadii{40, 40, 80};
const vector3df kNpcHalfBox{80, 80, 80};
const vector3df kMonsterHalfBox{100, 100, 80};
const vector3df kGravity{0, 0, -9.8f};
constexpr float kNpcSpeed = 1.2f;
constexpr float kCharacterBodyFactor = 60;
constexpr float kCharacterTurnRate = 0.4f;
constexpr float kMonsterCentreHeight = 60;
constexpr int kMonsterRangeBase = 450;
constexpr int kMonsterRangeSpread = 111;
constexpr int kMonsterPointSwaps = 11;
constexpr std::uint32_t kMonsterIntervalBase = 400;
constexpr std::uint32_t kMonsterIntervalSpread = 2100;
/// A battle record's move speed over this is a roaming monster's field speed; below the minimum it is taken as unset.
constexpr float kMonsterFieldPace = 2.5f;
constexpr float kMonsterMinimumRecordSpeed = 0.1f;

int randomNumber() {
    return kelvor::os::Randomizer::rand();
}

/// The body, pace and place of a person of the level, whether the level or a script puts it there.
void giveTownsfolkBody(CCharNPC& npc, const vector3df& at) {
    npc.m_radii = kNpcRadii;
    npc.m_cornerMin = -kNpcHalfBox;
    npc.m_cornerMax = kNpcHalfBox;
    npc.m_halfExtents = kNpcHalfBox;
    npc.SetPos(at);
    npc.m_acceleration = kGravity;
    npc.SetSpeed(kNpcSpeed, kNpcSpeed);
    npc.m_turnRate = kCharacterTurnRate;
    npc.m_bodyFactor = kCharacterBodyFactor;
}

/// A roaming monster walks at its battle record's pace, scaled to the field; a record with no pace, or none at all,
/// gives the plain walk.
void setMonsterSpeed(CCharNPC& monster, const std::string& kind) {
    const auto& records = CCharacterManager::GetInstance()->CharacterInfo();
    const auto found = records.find(kind);
    if (found != records.end() && found->second.m_fMoveSpeed >= kMonsterMinimumRecordSpeed) {
        monster.SetSpeed(found->second.m_fMoveSpeed / kMonsterFieldPace,
                         found->second.m_fRunAnimSpeed / kMonsterFieldPace);
    } else {
        monster.SetSpeed(1, 1);
    }
}

/// The level's set of characters holds the creator's reference.
boost::intrusive_ptr<CCharacter> holdCharacter(CCharacter* character) {
    return boost::intrusive_ptr<CCharacter>(character, false);
}

/// The body and the mesh, when there is one.
void place(CMapObject& object, const vector3df& at) {
    object.m_position = at;
    if (ISceneNode* mesh = object.GetMeshNode()) mesh->setPosition(at);
}

/// Longer than `length` characters.
bool longer(const std::string& text, std::size_t length) {
    return text.size() > length;
}

/// A marker's whole number, read as every number from a file is: past 32 bits it saturates.
int decimal(const std::string& text) {
    return platform::parseInt(text.c_str());
}

bool has(const std::string& text, const char* keyword) {
    return text.find(keyword) != std::string::npos;
}

/// The marker's box, grown by its children's extents; the trigger halves them and adds height.
kelvor::core::aabbox3df markerBox(const ISceneNode* marker, bool trigger) {
    kelvor::core::aabbox3df box = marker->getBoundingBox();
    for (ISceneNode* child : marker->getChildren()) {
        const kelvor::core::aabbox3df& childBox = child->getBoundingBox();
        vector3df extent = childBox.maxEdge - childBox.minEdge;
        if (trigger) extent *= 0.5f;
        box.addInternalPoint(extent);
        box.addInternalPoint(-extent);
    }
    if (trigger) {
        box.minEdge.z -= kTriggerHeightMargin;
        box.maxEdge.z += kTriggerHeightMargin;
    }
    return box;
}

/// Half of the marker's box, each axis held within the most that a body of the level may reach.
vector3df markerHalf(const ISceneNode* marker, bool trigger, const vector3df& most) {
    const kelvor::core::aabbox3df box = markerBox(marker, trigger);
    const vector3df half = (box.maxEdge - box.minEdge) * 0.5f;
    return {std::clamp(half.x, 0.0f, most.x), std::clamp(half.y, 0.0f, most.y), std::clamp(half.z, 0.0f, most.z)};
}

/// Radii and axis box from the marker, no gravity, into the physical world.
void setUpBody(CMapObject& object, const ISceneNode* marker, bool trigger, const vector3df& most,
               CPhysicalWorld* physics, bool solid) {
    const vector3df half = markerHalf(marker, trigger, most);
    object.m_radii = half;
    object.m_cornerMin = -half;
    object.m_cornerMax = half;
    object.m_halfExtents = half;
    object.m_acceleration = {};
    object.m_bodyFactor = kStaticBodyFactor;
    if (solid) object.m_flags |= CPhysicsObject::Solid;
    if (physics) physics->AddPhysicsObj(&object);
}

/// (1, 0, 0) turned about the up axis by the marker's "dir" in degrees, clockwise seen from above. An angle that no
/// float holds (not a number, infinite, or past a float's range) turns nothing, as a text that is no number does.
vector3df facingOf(const std::string& text) {
    const float degrees = platform::parseFloat(text.c_str());
    const float angle = std::isfinite(degrees) ? -(degrees / 180 * angles::PiToSixPlaces) : 0;
    return {std::cos(angle), std::sin(angle), 0};
}

void createModel(CMapObject& object, const std::string& resourceName, const IEngine& app) {
    if (!longer(resourceName, 2)) return;
    if (const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName))
        object.Create(resource->file.c_str(), app.getDriver(), app.getColladaFactory());
}

enum class CourseEnd { Start, Goal };

/// A race course's start or goal marker. A course that is known keeps its limits, rewards, flags and start rotation.
void addCourseEnd(const std::string& name, int flags, const ISceneNode* marker, const vector3df& at, CourseEnd end) {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    const bool known = races.FindCourse(name) != nullptr;
    SZedireRaceInfo& course = races.Course(name);
    if (!known) course.startRotation = kelvor::core::quaternion(marker->getAbsoluteTransformation());
    course.name = name;
    course.flagCount = flags;
    (end == CourseEnd::Start ? course.startPosition : course.goalPosition) = at;
}

/// Where the level's markers may stand: within its ground and walls across, and as far over and under them as the
/// rays that put things on the ground reach; anywhere within the farthest place where the level has no geometry yet.
struct LevelBounds {
    /// How far over and under the level's geometry a marker may stand: rays from 500 or 1000 over it still reach the
    /// ground from there.
    static constexpr float kHeightMargin = 1000;

    vector3df low{-kFarthestPlace, -kFarthestPlace, -kFarthestPlace};
    vector3df high{kFarthestPlace, kFarthestPlace, kFarthestPlace};
    /// The most that half of a marker's box may reach on each axis: the level's own size.
    vector3df most{kFarthestPlace, kFarthestPlace, kFarthestPlace};

    static LevelBounds of(const CPhysicalWorld* world) {
        LevelBounds bounds;
        vector3df low, high;
        if (!world || !world->GetLevelExtent(low, high)) return bounds;
        bounds.low = {low.x, low.y, low.z - kHeightMargin};
        bounds.high = {high.x, high.y, high.z + kHeightMargin};
        bounds.most = bounds.high - bounds.low;
        return bounds;
    }
    /// A radius read from a marker, from nothing to as far as the level reaches across.
    float radius(int read) const { return std::clamp(static_cast<float>(read), 0.0f, std::max(most.x, most.y)); }
    /// A place (already a number) held within the bounds.
    vector3df held(const vector3df& p) const {
        return {std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y), std::clamp(p.z, low.z, high.z)};
    }
};

/// The first mesh node of the subtree, the last child looked at first.
ISceneNode* firstMeshNode(ISceneNode* marker) {
    std::vector<ISceneNode*> stack{marker};
    while (!stack.empty()) {
        ISceneNode* node = stack.back();
        stack.pop_back();
        if (node->getType() == kelvor::collada::NodeType::Mesh) return node;
        for (ISceneNode* child : node->getChildren()) stack.push_back(child);
    }
    return nullptr;
}

/// The line that a linker stands on: from the first vertex to the first of the next three that lies more than 100
/// away in the ground plane, or the fourth.
void placeLinkerLine(CNaviGroupLinker& linker, ISceneNode* marker, const LevelBounds& bounds) {
    ISceneNode* meshNode = firstMeshNode(marker);
    if (!meshNode) return;
    const std::vector<vector3df> vertices = meshscan::FirstVertices(meshNode, 4);
    if (vertices.size() < 4) return;
    const vector3df& first = vertices[0];
    vector3df end = vertices[3];
    for (std::size_t i = 1; i <= 3; ++i) {
        const float dx = first.x - vertices[i].x, dy = first.y - vertices[i].y;
        if (dx * dx + dy * dy > kLinkerMinimumSpanSq) {
            end = vertices[i];
            break;
        }
    }
    const vector3df at = meshNode->getAbsolutePosition();
    linker.m_start = bounds.held({first.x + at.x, first.y + at.y, 0});
    linker.m_end = bounds.held({end.x + at.x, end.y + at.y, 0});
    linker.m_start.z = linker.m_end.z = 0;
    linker.m_centre = {(linker.m_start.x + linker.m_end.x) * 0.5f, (linker.m_start.y + linker.m_end.y) * 0.5f, 0};
    const float dx = linker.m_start.x - linker.m_end.x, dy = linker.m_start.y - linker.m_end.y;
    linker.m_length = std::sqrt(dx * dx + dy * dy);
    if (linker.m_length > 0) {
        linker.m_normal.x = -dy / linker.m_length;
        linker.m_normal.y = dx / linker.m_length;
    }
}

/// What the kinds share while one list of markers becomes the level's objects.
struct LevelBuild {
    const IEngine& app;
    const GameFlow& game;
    flow::Level& level;
    GameFlow::Characters& characters;
    const flow::Progress& progress;
    kelvor::video::SColor ambient;
    CPhysicalWorld* world;
    CWorldMapManager* worldMap;
    ISceneNode* sceneRoot;
    CResourceDic& resources;
    LevelBounds bounds;
    std::string file;  ///< The scene file that the markers come from, for the log.

    void addObject(CMapObject* object) const {
        if (worldMap) worldMap->AddMapObject(object);
    }

    /// A person or a monster of the level, held by the level's set of characters; null when its resource is unknown.
    CCharNPC* makeFieldNpc(const std::string& npcType, const std::string& name, std::int32_t kind, std::int32_t search,
                           std::int32_t control) const {
        const _CResourceElement* resource = resources.GetResource(npcType);
        if (!resource) return nullptr;
        auto* npc = new CCharNPC();
        if (!name.empty()) npc->SetRegistBaseName(name);
        npc->SetResourceName(npcType.c_str());
        npc->m_kind = kind;
        npc->m_searchMode = search;
        if (app.getDriver())
            npc->Init(app.getDriver(), app.getColladaFactory(), app.getSceneMgr(), resource->file.c_str(),
                      resource->animationFile.c_str(), false, true);
        npc->InitLOD(npcType.c_str());
        npc->m_controlType = control;
        npc->SetCharacterName(npcType.c_str());
        characters.push_back(holdCharacter(npc));
        return npc;
    }

    void shadeCharacter(CCharacter& character) const {
        character.SetAmbientColor({255, 255, 255, 255}, ambient);
        character.UpdateShadow();
    }
};

/// One marker node and its user properties.
struct Marker {
    ISceneNode* node;
    const UserProperties& properties;
    const std::string& name;
    vector3df at;  ///< The node's absolute position.

    /// Empty when the key is missing.
    const std::string& get(std::string_view key) const { return properties.GetProperty(key); }
};

/// Makes what one keyword stands for. The result is the object that takes a navigation group, or null.
using KindMaker = CPhysicsObject* (*)(const LevelBuild&, const Marker&);

struct Kind {
    const char* keyword;
    KindMaker make;
};

CPhysicsObject* addTreasureBox(const LevelBuild& build, const Marker& marker) {
    flow::Level& level = build.level;
    if (level.propertyFile.size() >= 2) ++level.boxCounter;
    const std::uint32_t number = level.boxCounter;
    const auto opened = build.progress.openedBoxes.find(level.propertyFile);
    const bool isOpened = opened != build.progress.openedBoxes.end() && opened->second.count(number) != 0;
    CTreasureBox* box = nullptr;
    if (longer(marker.get("resource"), 2)) {
        box = new CTreasureBox();
        box->SetRegistBaseName(marker.name);
        box->m_sourceName = level.propertyFile;
        box->m_boxNumber = number;
        const _CResourceElement* model = build.resources.GetResource(marker.get("resource"));
        if (!model) model = build.resources.GetResource("treasurebox");
        if (model) box->Create(model->file.c_str(), build.app.getDriver(), build.app.getColladaFactory());
        box->m_itemName = marker.get("item");
        // A box holds at least its one item: a count below it would wrap round to billions in the bag's count.
        if (!marker.get("count").empty())
            box->m_itemCount = static_cast<std::uint32_t>(std::max(decimal(marker.get("count")), 1));
        build.addObject(box);
        box->m_acceleration = {};
        box->m_bodyFactor = kStaticBodyFactor;
        box->m_flags = CPhysicsObject::Solid;
        if (build.world) build.world->AddPhysicsObj(box);
        box->m_cornerMin = -box->m_radii;
        box->m_cornerMax = box->m_radii;
        box->m_halfExtents = box->m_radii;
        const vector3df ground = build.game.GetSaftyZPos(marker.at);
        if (ISceneNode* mesh = box->GetMeshNode()) {
            if (build.sceneRoot && !mesh->getParent()) build.sceneRoot->addChild(mesh);
            mesh->setRotation(kelvor::core::quaternion(marker.node->getAbsoluteTransformation()));
            mesh->setPosition(ground);
        }
        place(*box, ground);
        if (isOpened) {
            box->m_finished = true;
            box->SetAnimWithSpeed("open", kBoxOpenSpeed, false);
        } else {
            box->SetAnim("idle", false);
        }
    }
    marker.node->setVisible(false);
    return box;
}

/// The effect size, when the marker gives one, in per cent.
void readEffectSize(float& size, const Marker& marker) {
    if (!marker.get("efsize").empty()) size = static_cast<float>(decimal(marker.get("efsize"))) / 100;
}

CPhysicsObject* addSwitch(const LevelBuild& build, const Marker& marker) {
    auto* lever = new CSwitchObject();
    lever->SetRegistBaseName(marker.name);
    createModel(*lever, marker.get("resource"), build.app);
    build.addObject(lever);
    place(*lever, marker.at);
    setUpBody(*lever, marker.node, false, build.bounds.most, build.world, true);
    marker.node->setVisible(false);
    readEffectSize(lever->m_effectSize, marker);
    if (const _CResourceElement* glow = build.resources.GetResource("button_glow")) {
        CEffect* effect = CEffectManager::GetInstance()->PlayEffect(glow->file.c_str(), build.sceneRoot, nullptr,
                                                                    CEffect::Endless, false);
        if (effect && effect->GetMeshNode()) {
            effect->SetPosition(marker.at);
            lever->m_glow = effect;
        }
    }
    return lever;
}

/// A save point takes no navigation group.
CPhysicsObject* addSavePoint(const LevelBuild& build, const Marker& marker) {
    auto* point = new CSavePoint();
    point->SetRegistBaseName(marker.name);
    createModel(*point, marker.get("resource"), build.app);
    build.addObject(point);
    place(*point, marker.at);
    setUpBody(*point, marker.node, false, build.bounds.most, build.world, true);
    marker.node->setVisible(false);
    readEffectSize(point->m_effectSize, marker);
    return nullptr;
}

CPhysicsObject* addTrigger(const LevelBuild& build, const Marker& marker) {
    auto* trigger = new CTrigger();
    if (!marker.name.empty()) trigger->SetRegistBaseName(marker.name);
    build.addObject(trigger);
    place(*trigger, marker.at);
    setUpBody(*trigger, marker.node, true, build.bounds.most, build.world, false);
    marker.node->setVisible(false);
    return trigger;
}

/// A linker is registered by its groups and takes no navigation group itself.
CPhysicsObject* addGroupLinker(const LevelBuild& build, const Marker& marker) {
    auto* linker = new CNaviGroupLinker();
    linker->m_group1 = decimal(marker.get("group1"));
    linker->m_group2 = decimal(marker.get("group2"));
    place(*linker, marker.at);
    char name[40];
    std::snprintf(name, sizeof name, "gl_node_%d_%d", linker->m_group1, linker->m_group2);
    linker->SetRegistBaseName(name);
    CNaviGroupManager::GetInstance()->RegisterGroupLinker(linker);
    build.addObject(linker);
    placeLinkerLine(*linker, marker.node, build.bounds);
    marker.node->setVisible(false);
    return nullptr;
}

CPhysicsObject* addPortal(const LevelBuild& build, const Marker& marker) {
    auto* portal = new CPotal();
    if (!marker.name.empty()) portal->SetRegistBaseName(marker.name);
    portal->m_targetName = marker.get("target");
    portal->m_exitName = marker.get("exit");
    if (!marker.get("quest").empty()) portal->m_quest = static_cast<std::uint32_t>(decimal(marker.get("quest")));
    if (longer(marker.get("resource"), 1)) {
        createModel(*portal, marker.get("resource"), build.app);
        if (ISceneNode* mesh = portal->GetMeshNode()) {
            if (build.sceneRoot && !mesh->getParent()) build.sceneRoot->addChild(mesh);
            portal->SetAnim(0, true);
        }
    }
    build.addObject(portal);
    place(*portal, marker.at);
    setUpBody(*portal, marker.node, false, build.bounds.most, build.world, false);
    marker.node->setVisible(false);
    return portal;
}

/// A spawn position, on the ground below its marker; the level's entry is the last one made.
CPhysicsObject* addSpawnPosition(const LevelBuild& build, const Marker& marker) {
    auto* spawn = new CGenPosition();
    if (!marker.name.empty()) spawn->SetRegistBaseName(marker.name);
    build.addObject(spawn);
    vector3df spot = marker.at;
    vector3df hit;
    if (build.world &&
        build.world->GetRayCollisionResult(marker.at + vector3df{0, 0, kSpawnRayHeight}, kDown, hit, kRayLength))
        spot = hit;
    spot.z += kAboveGround;
    place(*spawn, spot);
    if (!marker.get("dir").empty()) spawn->m_direction = facingOf(marker.get("dir"));
    marker.node->setVisible(false);
    build.level.entry = spawn;
    return spawn;
}

CPhysicsObject* addTownsperson(const LevelBuild& build, const Marker& marker) {
    CCharNPC* npc = build.makeFieldNpc(marker.get("npctype"), marker.name, CCharNPC::Stands, CCharNPC::Gazes, 2);
    if (!npc) return nullptr;
    vector3df spot = marker.at;
    vector3df hit;
    if (build.world &&
        build.world->GetRayCollisionResult(marker.at + vector3df{0, 0, kNpcRayHeight}, kDown, hit, kRayLength))
        spot.z = hit.z + kAboveGround;
    giveTownsfolkBody(*npc, spot);
    vector3df facing;
    if (marker.get("dir").empty()) {
        facing = marker.node->getAbsoluteTransformation().transformDirection({0, -1, 0});
        facing.z = 0;
        facing.normalize();
    } else {
        facing = facingOf(marker.get("dir"));
    }
    npc->SetDir(facing);
    npc->m_restDirection = facing;
    npc->m_flags |= CPhysicsObject::Solid;
    if (build.world) build.world->AddPhysicsObj(npc);
    build.shadeCharacter(*npc);
    return npc;
}

/// A roaming monster walks a shuffled round of four points about its marker and fights the enemies it names.
CPhysicsObject* addMonster(const LevelBuild& build, const Marker& marker) {
    const int areaRadius = longer(marker.get("area"), 1) ? decimal(marker.get("area")) : 0;
    CCharNPC* monster =
        build.makeFieldNpc(marker.get("npctype"), marker.name, CCharNPC::WalksRoute, CCharNPC::Chases, 1);
    if (!monster) return nullptr;
    const vector3df centre = marker.at + vector3df{0, 0, kMonsterCentreHeight};
    const auto reach = [] { return static_cast<float>(kMonsterRangeBase + randomNumber() % kMonsterRangeSpread); };
    std::vector<vector3df> points;
    const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& sign : signs) {
        const float a = reach(), b = reach();
        points.push_back({centre.x + sign[0] * a, centre.y + sign[1] * b, 0});
    }
    for (int swap = 0; swap < kMonsterPointSwaps; ++swap)
        std::swap(points[static_cast<std::size_t>(randomNumber() % 4)],
                  points[static_cast<std::size_t>(randomNumber() % 4)]);
    monster->NpcCreate(points);
    monster->m_activityInterval =
        kMonsterIntervalBase + static_cast<std::uint32_t>(randomNumber()) % kMonsterIntervalSpread;
    monster->m_radii = kNpcRadii;
    monster->m_cornerMin = -kMonsterHalfBox;
    monster->m_cornerMax = kMonsterHalfBox;
    monster->m_halfExtents = kMonsterHalfBox;
    monster->SetPos(centre);
    monster->m_acceleration = kGravity;
    setMonsterSpeed(*monster, marker.get("npctype"));
    monster->m_turnRate = kCharacterTurnRate;
    monster->m_bodyFactor = kCharacterBodyFactor;
    if (areaRadius > 1 && build.worldMap) {
        CWorldMapManager::_BattleArea area;
        area.position = centre;
        area.area = build.bounds.radius(areaRadius);
        build.worldMap->AddBattleArea(area);
    }
    auto info = std::make_unique<GameCommon::CNPCBattleInfo::SBattleInfo>();
    info->name = marker.get("npctype");
    for (const char* key : {"npc_1", "npc_2", "npc_3"})
        if (longer(marker.get(key), 1)) info->enemies.push_back(marker.get(key));
    monster->m_battleInfo = std::move(info);
    if (build.world) build.world->AddPhysicsObj(monster);
    build.shadeCharacter(*monster);
    return monster;
}

CPhysicsObject* addBattleZone(const LevelBuild& build, const Marker& marker) {
    CWorldMapManager::_BattleArea area;
    area.position = marker.at;
    area.area = longer(marker.get("area"), 1) ? build.bounds.radius(decimal(marker.get("area"))) : kDefaultBattleRadius;
    area.lowDevice = marker.get("device") == "2g" ? 1 : 0;
    if (build.worldMap) build.worldMap->AddBattleArea(area);
    return nullptr;
}

CPhysicsObject* addRidingZone(const LevelBuild& build, const Marker& marker) {
    if (build.worldMap) build.worldMap->SetRidingZonePosition(marker.at);
    return nullptr;
}

/// Its marker stays visible, and its axis box keeps the body's own.
CPhysicsObject* addStagedAnimation(const LevelBuild& build, const Marker& marker) {
    if (!longer(marker.get("resource"), 2)) return nullptr;
    auto* staged = new CAnimationHelper();
    staged->SetRegistBaseName(marker.name);
    createModel(*staged, marker.get("resource"), build.app);
    build.addObject(staged);
    place(*staged, marker.at);
    staged->m_radii = markerHalf(marker.node, false, build.bounds.most);
    staged->m_acceleration = {};
    staged->m_bodyFactor = kStaticBodyFactor;
    staged->m_flags |= CPhysicsObject::Solid;
    if (build.world) build.world->AddPhysicsObj(staged);
    return staged;
}

CPhysicsObject* addObstacle(const LevelBuild& build, const Marker& marker) {
    auto* obstacle = new CDynamicObstacle();
    obstacle->SetRegistBaseName(marker.name);
    obstacle->CreateObstacle(marker.node);
    obstacle->SetActive(true);
    marker.node->setVisible(false);
    if (build.worldMap) build.worldMap->AddDynamicObstacle(obstacle);
    return nullptr;
}

CPhysicsObject* addRaceStart(const LevelBuild&, const Marker& marker) {
    addCourseEnd(marker.get("name"), decimal(marker.get("flags")), marker.node, marker.at, CourseEnd::Start);
    return nullptr;
}

CPhysicsObject* addRaceGoal(const LevelBuild&, const Marker& marker) {
    addCourseEnd(marker.get("name"), decimal(marker.get("flags")), marker.node, marker.at, CourseEnd::Goal);
    return nullptr;
}

CPhysicsObject* addRaceFlag(const LevelBuild&, const Marker& marker) {
    CZedireRaceManager::GetInstance()->Course(marker.get("name")).flagPositions[decimal(marker.get("num"))] = marker.at;
    return nullptr;
}

/// A type text is matched against each group in turn; inside a group only the first keyword that it holds acts.
const std::vector<std::vector<Kind>>& kindGroups() {
    static const std::vector<std::vector<Kind>> groups = {
        {{"treasurebox", addTreasureBox}},
        {{"switch", addSwitch}},
        {{"savepoint", addSavePoint},
         {"trigger", addTrigger},
         {"glink", addGroupLinker},
         {"potal", addPortal},
         {"character", addSpawnPosition},
         {"npc", addTownsperson},
         {"mon", addMonster},
         {"battlezone", addBattleZone},
         {"zedirezone", addRidingZone}},
        {{"aniobject", addStagedAnimation}, {"obstacle", addObstacle}},
        {{"starting", addRaceStart}, {"finish", addRaceGoal}, {"flag", addRaceFlag}},
    };
    return groups;
}

/// The file that the markers being added come from: the property scene, or the level's own scene.
std::string levelFile(const flow::Level& level) {
    if (!level.propertyFile.empty()) return level.propertyFile;
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(level.name);
    return resource ? resource->file : level.name;
}

/// Every number of the node's place, turn and scale, and of its box and its children's, is a number.
bool finiteMarker(const ISceneNode& node) {
    const kelvor::core::matrix4& placed = node.getAbsoluteTransformation();
    if (!std::all_of(placed.pointer(), placed.pointer() + 16, [](float v) { return std::isfinite(v); })) return false;
    const kelvor::core::aabbox3df box = markerBox(&node, false);
    for (const vector3df& corner : {box.minEdge, box.maxEdge})
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z)) return false;
    return true;
}

/// The top over a place under all of the level's ground: nothing under it to stand on, and straight up a top, met from
/// below. What a marker made there, the player could neither see nor reach.
std::optional<vector3df> topOver(CPhysicalWorld* world, const vector3df& at) {
    vector3df low, high, hit, normal;
    if (!world || !world->GetLevelExtent(low, high) || at.z >= high.z) return std::nullopt;
    if (at.z > low.z && world->GetRayCollisionResult(at, kDown, hit, at.z - low.z + 1)) return std::nullopt;
    if (!world->GetRayCollisionResult(at, {0, 0, 1}, hit, high.z - at.z + 1, &normal) || normal.z <= 0)
        return std::nullopt;
    return hit;
}

/// Where a marker of the file stands: none where its place, turn or size is no number, for it has nowhere to be; else
/// its place held within the level, at the level's edge where it lies beyond it, and on the ground over it where it
/// lies under all of the level's ground. Each is logged, naming the file.
std::optional<vector3df> markerPlace(const LevelBuild& build, const ISceneNode& node, const std::string& name) {
    const std::optional<vector3df> place = levelPlace(node.getAbsolutePosition());
    if (!place || !finiteMarker(node)) {
        platform::log(platform::LogPriority::Error, "Sollerand",
                      "%s: the marker \"%s\" stands at a place, turn or size that is no number; it is left out",
                      build.file.c_str(), name.c_str());
        return std::nullopt;
    }
    vector3df held = build.bounds.held(*place);
    // One line a marker: one both beyond the level and under its ground is told where it is put.
    if (const std::optional<vector3df> top = topOver(build.world, held)) {
        platform::log(platform::LogPriority::Warning, "Sollerand",
                      "%s: the marker \"%s\" stands under the level's ground; it is put on the ground over it",
                      build.file.c_str(), name.c_str());
        held = *top;
    } else if (held != node.getAbsolutePosition()) {
        platform::log(platform::LogPriority::Warning, "Sollerand",
                      "%s: the marker \"%s\" stands beyond the level; it is put at the level's edge",
                      build.file.c_str(), name.c_str());
    }
    return held;
}

/// The marker's own group when it names one; else the created object's ground, when the object has no tag yet.
void registerGroup(GameFlow& game, const Marker& marker, CPhysicsObject* created) {
    const std::string& group = marker.get("group");
    if (!group.empty() && !marker.name.empty()) {
        CNaviGroupManager::GetInstance()->RegisterGroup(decimal(group), marker.name.c_str());
    } else if (created && created->m_groundTag == 0) {
        game.RegisterForGroupManagement(created);
        if (!marker.name.empty() && created->m_groundTag != 0)
            CNaviGroupManager::GetInstance()->RegisterGroup(created->m_groundTag, marker.name.c_str());
    }
}

}  // namespace

kelvor::core::vector3df GameFlow::GetSaftyZPos(const vector3df& position) const {
    return m_physics ? m_physics->SafeZPos(position) : position;
}

void GameFlow::RegisterForGroupManagement(CPhysicsObject* body) {
    if (!body || !m_physics) return;
    const auto tagBelow = [&](const vector3df& at) -> std::optional<int> {
        vector3df hit;
        int tag = 0;
        const vector3df start = at + vector3df{0, 0, kSpawnRayHeight};
        if (m_physics->GetRayCollisionResult(start, kDown, hit, kRayLength, nullptr, nullptr, nullptr, &tag) == 0)
            return std::nullopt;
        return tag;
    };
    body->m_groundTag = tagBelow(body->m_position).value_or(0);
    if (body->m_groundTag != 0) return;
    // Around it, ever wider: the tag that most rays hit, the lowest on a tie, until one is not 0.
    for (const float d : {0.0f, 500.0f, 1000.0f}) {
        const vector3df offsets[] = {{d, 500, 0}, {-d, -500, 0}, {-d, d, 0}, {d, -d, 0}};
        std::map<int, int> votes;
        for (const vector3df& offset : offsets)
            if (const auto tag = tagBelow(body->m_position + offset)) ++votes[*tag];
        int best = 0, bestVotes = 0;
        for (const auto& [tag, count] : votes)
            if (count > bestVotes) best = tag, bestVotes = count;
        if (best != 0) {
            body->m_groundTag = best;
            return;
        }
    }
}

void GameFlow::AddLevelProperty(kelvor::scene::ISceneNode* root) {
    if (!root) return;
    std::vector<ISceneNode*> nodes;
    GameCommon::FindHasUserPropertyNodes(root, nodes);
    AddLevelProperty(&nodes);
}

void GameFlow::LevelObjects::AddLevelProperty(const char* sceneFile) {
    if (!sceneFile) return;
    const std::string path = sceneFile;
    const std::size_t slash = path.find_last_of("/\\");
    m_flow.m_level.propertyFile = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    m_flow.m_level.boxCounter = 0;
    if (const auto scene = kelvor::collada::CColladaDatabase::constructScene(
            ports::get<IEngine>().getDriver(), sceneFile, true, ports::get<IEngine>().getColladaFactory()))
        m_flow.AddLevelProperty(static_cast<ISceneNode*>(scene.get()));
    m_flow.m_level.propertyFile.clear();
    m_flow.m_level.boxCounter = 0;
}

void GameFlow::AddLevelProperty(const std::vector<kelvor::scene::ISceneNode*>* nodes) {
    if (!nodes) return;
    const LevelBuild build{
        ports::get<IEngine>(),
        *this,
        m_level,
        m_levelObjects.mutableCharacters(),
        m_progress,
        environment().ambient,
        m_physics.get(),
        m_worldMap.get(),
        ports::get<IEngine>().getSceneMgr() ? ports::get<IEngine>().getSceneMgr()->getRootSceneNode() : nullptr,
        *CResourceDic::GetInstance(),
        LevelBounds::of(m_physics.get()),
        levelFile(m_level)};
    for (ISceneNode* node : *nodes) {
        if (!node || !node->getUserPropertyStr()) continue;
        const UserProperties properties(node->getUserPropertyStr());
        const std::optional<vector3df> at = markerPlace(build, *node, properties.GetProperty("name"));
        if (!at) continue;
        const Marker marker{node, properties, properties.GetProperty("name"), *at};
        const std::string& type = marker.get("type");
        // Of the kinds that make an object, the last one's takes the navigation group.
        CPhysicsObject* created = nullptr;
        for (const std::vector<Kind>& group : kindGroups()) {
            const auto kind =
                std::find_if(group.begin(), group.end(), [&](const Kind& each) { return has(type, each.keyword); });
            if (kind == group.end()) continue;
            if (CPhysicsObject* made = kind->make(build, marker)) created = made;
        }
        registerGroup(*this, marker, created);
    }
}

CCharNPC* GameFlow::LevelObjects::AddNPC(const char* name, const char* resourceName, const vector3df& asked) {
    const _CResourceElement* resource = resourceName ? CResourceDic::GetInstance()->GetResource(resourceName) : nullptr;
    if (!resource) return nullptr;
    // A newcomer is put where he is asked for, or, beyond every level, at its edge; asked for at a place that is no
    // number, he has nowhere to stand and is not made.
    const std::optional<vector3df> place = levelPlace(asked);
    if (!place) return nullptr;
    const vector3df position = *place;
    auto* npc = new CCharNPC();
    npc->SetResourceName(resourceName);
    if (name) npc->SetRegistBaseName(name);
    npc->m_kind = CCharNPC::Stands;
    npc->m_searchMode = CCharNPC::Gazes;
    if (ports::get<IEngine>().getDriver())
        npc->Init(ports::get<IEngine>().getDriver(), ports::get<IEngine>().getColladaFactory(),
                  ports::get<IEngine>().getSceneMgr(), resource->file.c_str(), resource->animationFile.c_str(), false,
                  true);
    vector3df hit;
    int tag = 0;
    if (m_flow.m_physics &&
        m_flow.m_physics->GetRayCollisionResult(position + vector3df{0, 0, kNpcRayHeight}, kDown, hit, kRayLength,
                                                nullptr, nullptr, nullptr, &tag) == 0)
        tag = 0;
    npc->m_groundTag = tag;
    if (tag != 0 && name) CNaviGroupManager::GetInstance()->RegisterGroup(tag, name);
    giveTownsfolkBody(*npc, position);
    m_characters.push_back(holdCharacter(npc));
    npc->m_flags |= CPhysicsObject::Solid;
    if (m_flow.m_physics) m_flow.m_physics->AddPhysicsObj(npc);
    npc->UpdateShadow();
    return npc;
}
