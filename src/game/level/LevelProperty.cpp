#include "game/app/Application.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CCharNPC.h"
#include "game/data/Angles.h"
#include "game/data/SceneHelpers.h"
#include "game/data/UserProperties.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/GameState.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/MeshScan.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// A level's objects from the user properties of its marker nodes: each "type" keyword makes its object, places it,
// sizes its body from the marker and hands it to the world map, the physical world and the registry.

namespace {

using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

constexpr float kStaticBodyFactor = 100;
constexpr float kRayLength = 5000;
constexpr float kSpawnRayHeight = 500;
constexpr float kSafeRayHeight = 200;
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
    const auto& records = CCharacterManager::GetInstance()->m_mapCharacterInfo;
    const auto found = records.find(kind);
    if (found != records.end() && found->second.m_fMoveSpeed >= kMonsterMinimumRecordSpeed) {
        monster.SetSpeed(found->second.m_fMoveSpeed / kMonsterFieldPace,
                         found->second.m_fRunAnimSpeed / kMonsterFieldPace);
    } else {
        monster.SetSpeed(1, 1);
    }
}

/// The level's set of characters holds the creator's reference.
flow::Owned<CCharacter> holdCharacter(CCharacter* character) {
    return flow::Owned<CCharacter>(character, flow::Disposer<CCharacter>{[](CCharacter* held) { held->drop(); }});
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

int decimal(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

bool has(const std::string& text, const char* keyword) {
    return text.find(keyword) != std::string::npos;
}

/// The marker's box, grown by its children's extents; the trigger halves them and adds height.
kelvor::core::aabbox3df markerBox(ISceneNode* marker, bool trigger) {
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

/// Radii and axis box from the marker, no gravity, into the physical world.
void setUpBody(CMapObject& object, ISceneNode* marker, bool trigger, CPhysicalWorld* physics, bool solid) {
    const kelvor::core::aabbox3df box = markerBox(marker, trigger);
    const vector3df half = (box.maxEdge - box.minEdge) * 0.5f;
    object.m_radii = half;
    object.m_cornerMin = -half;
    object.m_cornerMax = half;
    object.m_halfExtents = half;
    object.m_acceleration = {};
    object.m_bodyFactor = kStaticBodyFactor;
    if (solid) object.m_flags |= CPhysicsObject::Solid;
    if (physics) physics->AddPhysicsObj(&object);
}

/// (1, 0, 0) turned about the up axis by the marker's "dir" in degrees, clockwise seen from above.
vector3df facingOf(const std::string& degrees) {
    const float angle = -(static_cast<float>(std::atof(degrees.c_str())) / 180 * angles::PiToSixPlaces);
    return {std::cos(angle), std::sin(angle), 0};
}

void createModel(CMapObject& object, const std::string& resourceName, Application& app) {
    if (!longer(resourceName, 2)) return;
    if (const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName))
        object.Create(resource->file.c_str(), app.getDriver(), app.getColladaFactory());
}

enum class CourseEnd { Start, Goal };

/// A race course's start or goal marker. A course that is known keeps its limits, rewards, flags and start rotation.
void addCourseEnd(const std::string& name, int flags, ISceneNode* marker, CourseEnd end) {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    const vector3df at = marker->getAbsolutePosition();
    const bool known = races.FindCourse(name) != nullptr;
    SZedireRaceInfo& course = races.Course(name);
    if (!known) course.startRotation = kelvor::core::quaternion(marker->getAbsoluteTransformation());
    course.name = name;
    course.flagCount = flags;
    (end == CourseEnd::Start ? course.startPosition : course.goalPosition) = at;
}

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
void placeLinkerLine(CNaviGroupLinker& linker, ISceneNode* marker) {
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
    linker.m_start = {first.x + at.x, first.y + at.y, 0};
    linker.m_end = {end.x + at.x, end.y + at.y, 0};
    linker.m_centre = {(linker.m_start.x + linker.m_end.x) * 0.5f, (linker.m_start.y + linker.m_end.y) * 0.5f, 0};
    const float dx = linker.m_start.x - linker.m_end.x, dy = linker.m_start.y - linker.m_end.y;
    linker.m_length = std::sqrt(dx * dx + dy * dy);
    if (linker.m_length > 0) {
        linker.m_normal.x = -dy / linker.m_length;
        linker.m_normal.y = dx / linker.m_length;
    }
}

}  // namespace

kelvor::core::vector3df GameState::GetSaftyZPos(const vector3df& position) const {
    if (!physics) return position;
    vector3df hit;
    const vector3df start = position + vector3df{0, 0, kSafeRayHeight};
    if (physics->GetRayCollisionResult(start, kDown, hit, kRayLength) == 0) return position;
    return hit + vector3df{0, 0, kAboveGround};
}

void GameState::RegisterForGroupManagement(CPhysicsObject* body) {
    if (!body || !physics) return;
    const auto tagBelow = [&](const vector3df& at) -> std::optional<int> {
        vector3df hit;
        int tag = 0;
        const vector3df start = at + vector3df{0, 0, kSpawnRayHeight};
        if (physics->GetRayCollisionResult(start, kDown, hit, kRayLength, nullptr, nullptr, nullptr, &tag) == 0)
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

void GameState::AddLevelProperty(kelvor::scene::ISceneNode* root) {
    if (!root) return;
    std::vector<ISceneNode*> nodes;
    GameCommon::FindHasUserPropertyNodes(root, nodes);
    AddLevelProperty(&nodes);
}

void GameState::AddLevelProperty(const char* sceneFile) {
    if (!sceneFile) return;
    const std::string path = sceneFile;
    const std::size_t slash = path.find_last_of("/\\");
    level.propertyFile = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    level.boxCounter = 0;
    if (const auto scene = kelvor::collada::CColladaDatabase::constructScene(app.getDriver(), sceneFile, true,
                                                                             app.getColladaFactory()))
        AddLevelProperty(static_cast<ISceneNode*>(scene.get()));
    level.propertyFile.clear();
    level.boxCounter = 0;
}

void GameState::AddLevelProperty(const std::vector<kelvor::scene::ISceneNode*>* nodes) {
    if (!nodes) return;
    CPhysicalWorld* world = physics.get();
    ISceneNode* sceneRoot = app.getSceneMgr() ? app.getSceneMgr()->getRootSceneNode() : nullptr;
    CResourceDic& resources = *CResourceDic::GetInstance();
    const auto addObject = [&](CMapObject* object) {
        if (worldMap) worldMap->AddMapObject(object);
    };
    const auto makeFieldNpc = [&](const std::string& npcType, const std::string& name, std::int32_t kind,
                                  std::int32_t search, std::int32_t control) -> CCharNPC* {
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
        level.characters.push_back(holdCharacter(npc));
        return npc;
    };
    const auto shadeCharacter = [&](CCharacter& character) {
        const kelvor::video::SColor& tint = environment.ambient;
        character.SetAmbientColor({255, 255, 255, 255}, tint);
        character.UpdateShadow();
    };

    for (ISceneNode* node : *nodes) {
        if (!node || !node->getUserPropertyStr()) continue;
        const UserProperties properties(node->getUserPropertyStr());
        const auto get = [&](std::string_view key) -> const std::string& { return properties.GetProperty(key); };
        const std::string& name = get("name");
        const std::string& type = get("type");
        const vector3df at = node->getAbsolutePosition();
        CPhysicsObject* created = nullptr;

        if (has(type, "treasurebox")) {
            if (level.propertyFile.size() >= 2) ++level.boxCounter;
            const std::uint32_t number = level.boxCounter;
            const auto opened = progress.openedBoxes.find(level.propertyFile);
            const bool isOpened = opened != progress.openedBoxes.end() && opened->second.count(number) != 0;
            if (longer(get("resource"), 2)) {
                auto* box = new CTreasureBox();
                created = box;
                box->SetRegistBaseName(name);
                box->m_sourceName = level.propertyFile;
                box->m_boxNumber = number;
                const _CResourceElement* model = resources.GetResource(get("resource"));
                if (!model) model = resources.GetResource("treasurebox");
                if (model) box->Create(model->file.c_str(), app.getDriver(), app.getColladaFactory());
                box->m_itemName = get("item");
                if (!get("count").empty()) box->m_itemCount = static_cast<std::uint32_t>(decimal(get("count")));
                addObject(box);
                box->m_acceleration = {};
                box->m_bodyFactor = kStaticBodyFactor;
                box->m_flags = CPhysicsObject::Solid;
                if (world) world->AddPhysicsObj(box);
                box->m_cornerMin = -box->m_radii;
                box->m_cornerMax = box->m_radii;
                box->m_halfExtents = box->m_radii;
                const vector3df ground = GetSaftyZPos(at);
                if (ISceneNode* mesh = box->GetMeshNode()) {
                    if (sceneRoot && !mesh->getParent()) sceneRoot->addChild(mesh);
                    mesh->setRotation(kelvor::core::quaternion(node->getAbsoluteTransformation()));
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
            node->setVisible(false);
        }

        if (has(type, "switch")) {
            auto* lever = new CSwitchObject();
            created = lever;
            lever->SetRegistBaseName(name);
            createModel(*lever, get("resource"), app);
            addObject(lever);
            place(*lever, at);
            setUpBody(*lever, node, false, world, true);
            node->setVisible(false);
            if (!get("efsize").empty()) lever->m_effectSize = static_cast<float>(decimal(get("efsize"))) / 100;
            if (const _CResourceElement* glow = resources.GetResource("button_glow")) {
                CEffect* effect = CEffectManager::GetInstance()->PlayEffect(glow->file.c_str(), sceneRoot, nullptr,
                                                                            CEffect::Endless, false);
                if (effect && effect->GetMeshNode()) {
                    effect->SetPosition(at);
                    lever->m_glow = effect;
                }
            }
        }

        if (has(type, "savepoint")) {
            auto* point = new CSavePoint();
            point->SetRegistBaseName(name);
            createModel(*point, get("resource"), app);
            addObject(point);
            place(*point, at);
            setUpBody(*point, node, false, world, true);
            node->setVisible(false);
            if (!get("efsize").empty()) point->m_effectSize = static_cast<float>(decimal(get("efsize"))) / 100;
        } else if (has(type, "trigger")) {
            auto* trigger = new CTrigger();
            created = trigger;
            if (!name.empty()) trigger->SetRegistBaseName(name);
            addObject(trigger);
            place(*trigger, at);
            setUpBody(*trigger, node, true, world, false);
            node->setVisible(false);
        } else if (has(type, "glink")) {
            auto* linker = new CNaviGroupLinker();
            linker->m_group1 = decimal(get("group1"));
            linker->m_group2 = decimal(get("group2"));
            place(*linker, at);
            char name[40];
            std::snprintf(name, sizeof name, "gl_node_%d_%d", linker->m_group1, linker->m_group2);
            linker->SetRegistBaseName(name);
            CNaviGroupManager::GetInstance()->RegisterGroupLinker(linker);
            addObject(linker);
            placeLinkerLine(*linker, node);
            node->setVisible(false);
        } else if (has(type, "potal")) {
            auto* portal = new CPotal();
            created = portal;
            if (!name.empty()) portal->SetRegistBaseName(name);
            portal->m_targetName = get("target");
            portal->m_exitName = get("exit");
            if (!get("quest").empty()) portal->m_quest = static_cast<std::uint32_t>(decimal(get("quest")));
            if (longer(get("resource"), 1)) {
                createModel(*portal, get("resource"), app);
                if (ISceneNode* mesh = portal->GetMeshNode()) {
                    if (sceneRoot && !mesh->getParent()) sceneRoot->addChild(mesh);
                    portal->SetAnim(0, true);
                }
            }
            addObject(portal);
            place(*portal, at);
            setUpBody(*portal, node, false, world, false);
            node->setVisible(false);
        } else if (has(type, "character")) {
            auto* spawn = new CGenPosition();
            created = spawn;
            if (!name.empty()) spawn->SetRegistBaseName(name);
            addObject(spawn);
            vector3df spot = at;
            vector3df hit;
            if (world && world->GetRayCollisionResult(at + vector3df{0, 0, kSpawnRayHeight}, kDown, hit, kRayLength))
                spot = hit;
            spot.z += kAboveGround;
            place(*spawn, spot);
            if (!get("dir").empty()) spawn->m_direction = facingOf(get("dir"));
            node->setVisible(false);
            level.entry = spawn;
        } else if (has(type, "npc")) {
            if (CCharNPC* npc = makeFieldNpc(get("npctype"), name, CCharNPC::Stands, CCharNPC::Gazes, 2)) {
                created = npc;
                vector3df spot = at;
                vector3df hit;
                if (world && world->GetRayCollisionResult(at + vector3df{0, 0, kNpcRayHeight}, kDown, hit, kRayLength))
                    spot.z = hit.z + kAboveGround;
                giveTownsfolkBody(*npc, spot);
                vector3df facing;
                if (get("dir").empty()) {
                    facing = node->getAbsoluteTransformation().transformDirection({0, -1, 0});
                    facing.z = 0;
                    facing.normalize();
                } else {
                    facing = facingOf(get("dir"));
                }
                npc->SetDir(facing);
                npc->m_restDirection = facing;
                npc->m_flags |= CPhysicsObject::Solid;
                if (world) world->AddPhysicsObj(npc);
                shadeCharacter(*npc);
            }
        } else if (has(type, "mon")) {
            const int areaRadius = longer(get("area"), 1) ? decimal(get("area")) : 0;
            if (CCharNPC* monster = makeFieldNpc(get("npctype"), name, CCharNPC::WalksRoute, CCharNPC::Chases, 1)) {
                created = monster;
                const vector3df centre = at + vector3df{0, 0, kMonsterCentreHeight};
                const auto reach = [] {
                    return static_cast<float>(kMonsterRangeBase + randomNumber() % kMonsterRangeSpread);
                };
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
                setMonsterSpeed(*monster, get("npctype"));
                monster->m_turnRate = kCharacterTurnRate;
                monster->m_bodyFactor = kCharacterBodyFactor;
                if (areaRadius > 1 && worldMap) {
                    CWorldMapManager::_BattleArea area;
                    area.position = centre;
                    area.area = static_cast<float>(areaRadius);
                    worldMap->AddBattleArea(area);
                }
                auto info = std::make_unique<GameCommon::CNPCBattleInfo::SBattleInfo>();
                info->name = get("npctype");
                for (const char* key : {"npc_1", "npc_2", "npc_3"})
                    if (longer(get(key), 1)) info->enemies.push_back(get(key));
                monster->m_battleInfo = std::move(info);
                if (world) world->AddPhysicsObj(monster);
                shadeCharacter(*monster);
            }
        } else if (has(type, "battlezone")) {
            CWorldMapManager::_BattleArea area;
            area.position = at;
            area.area = longer(get("area"), 1) ? static_cast<float>(decimal(get("area"))) : kDefaultBattleRadius;
            area.lowDevice = get("device") == "2g" ? 1 : 0;
            if (worldMap) worldMap->AddBattleArea(area);
        } else if (has(type, "zedirezone")) {
            if (worldMap) worldMap->SetRidingZonePosition(at);
        }

        if (has(type, "aniobject")) {
            if (longer(get("resource"), 2)) {
                auto* staged = new CAnimationHelper();
                created = staged;
                staged->SetRegistBaseName(name);
                createModel(*staged, get("resource"), app);
                addObject(staged);
                place(*staged, at);
                const kelvor::core::aabbox3df box = markerBox(node, false);
                staged->m_radii = (box.maxEdge - box.minEdge) * 0.5f;
                staged->m_acceleration = {};
                staged->m_bodyFactor = kStaticBodyFactor;
                staged->m_flags |= CPhysicsObject::Solid;
                if (world) world->AddPhysicsObj(staged);
            }
        } else if (has(type, "obstacle")) {
            auto* obstacle = new CDynamicObstacle();
            obstacle->SetRegistBaseName(name);
            obstacle->CreateObstacle(node);
            obstacle->SetActive(true);
            node->setVisible(false);
            if (worldMap) worldMap->AddDynamicObstacle(obstacle);
        }

        if (has(type, "starting")) {
            addCourseEnd(get("name"), decimal(get("flags")), node, CourseEnd::Start);
        } else if (has(type, "finish")) {
            addCourseEnd(get("name"), decimal(get("flags")), node, CourseEnd::Goal);
        } else if (has(type, "flag")) {
            CZedireRaceManager::GetInstance()->Course(get("name")).flagPositions[decimal(get("num"))] = at;
        }

        const std::string& group = get("group");
        if (!group.empty() && !name.empty()) {
            CNaviGroupManager::GetInstance()->RegisterGroup(decimal(group), name.c_str());
        } else if (created && created->m_groundTag == 0) {
            RegisterForGroupManagement(created);
            if (!name.empty() && created->m_groundTag != 0)
                CNaviGroupManager::GetInstance()->RegisterGroup(created->m_groundTag, name.c_str());
        }
    }
}

CCharNPC* GameState::AddNPC(const char* name, const char* resourceName, const vector3df& position) {
    const _CResourceElement* resource = resourceName ? CResourceDic::GetInstance()->GetResource(resourceName) : nullptr;
    if (!resource) return nullptr;
    auto* npc = new CCharNPC();
    npc->SetResourceName(resourceName);
    if (name) npc->SetRegistBaseName(name);
    npc->m_kind = CCharNPC::Stands;
    npc->m_searchMode = CCharNPC::Gazes;
    if (app.getDriver())
        npc->Init(app.getDriver(), app.getColladaFactory(), app.getSceneMgr(), resource->file.c_str(),
                  resource->animationFile.c_str(), false, true);
    vector3df hit;
    int tag = 0;
    if (physics && physics->GetRayCollisionResult(position + vector3df{0, 0, kNpcRayHeight}, kDown, hit, kRayLength,
                                                  nullptr, nullptr, nullptr, &tag) == 0)
        tag = 0;
    npc->m_groundTag = tag;
    if (tag != 0 && name) CNaviGroupManager::GetInstance()->RegisterGroup(tag, name);
    giveTownsfolkBody(*npc, position);
    level.characters.push_back(holdCharacter(npc));
    npc->m_flags |= CPhysicsObject::Solid;
    if (physics) physics->AddPhysicsObj(npc);
    npc->UpdateShadow();
    return npc;
}
