#include "ScriptedPlay.h"

#include "game/characters/CCharacter.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/LevelPlace.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CMapObject.h"
#include "game/world/CWorldMapManager.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A level file whose markers stand at places that are no number or far beyond any level, as a damaged or hand-made
// file may hold them, loaded through the game's own loading: nothing is made at a place that is no number, and
// nothing stands beyond the level's reach; the level plays on.

namespace {

namespace fs = std::filesystem;
using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;

/// The places at the limits, as a level file spells them.
const char* const kHostile[] = {"nan", "inf", "-inf", "3e38", "-3e38"};
bool noNumber(const std::string& spelled) {
    return spelled.find("nan") != std::string::npos || spelled.find("inf") != std::string::npos;
}

/// Each kind of marker that the sample's levels use, as its first marker there spells it: "type=... name=... ...".
std::map<std::string, std::string> markerKinds() {
    std::map<std::string, std::string> kinds;
    for (const auto& entry : fs::directory_iterator(RunningGame::sampleSources() / "levels")) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("at ")) continue;
            std::istringstream words(line);
            std::string verb, x, y, z, rest, word;
            words >> verb >> x >> y >> z;
            std::string type;
            while (words >> word) {
                if (word.starts_with("type=")) type = word.substr(5);
                // Each copy gets a name of its own below, and a race's markers a course of their own.
                if (!word.starts_with("name=")) rest += " " + word;
            }
            if (!type.empty() && !kinds.contains(type)) kinds[type] = rest;
        }
    }
    return kinds;
}

/// The plain with a copy of every kind of marker at each limit on each axis, its other axes where the leader stands.
struct HostileLevel {
    support::TempFolder folder;
    fs::path data;
    std::vector<std::string> names;

    bool build() {
        const fs::path sources = folder.path() / "sample";
        fs::copy(RunningGame::sampleSources(), sources, fs::copy_options::recursive);
        const fs::path level = sources / "levels" / "plain1.level";
        std::ifstream in(level);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string markers = "# Hand-made markers at the limits.\n";
        int count = 0;
        for (const auto& [type, rest] : markerKinds()) {
            for (const char* hostile : kHostile) {
                for (int axis = 0; axis < 3; ++axis) {
                    std::string place[3] = {"0", "-5000", "0"};
                    place[axis] = hostile;
                    const std::string name = "hostile" + std::to_string(count++);
                    names.push_back(name + " (" + type + " at " + place[0] + " " + place[1] + " " + place[2] + ")");
                    markers += "at " + place[0] + " " + place[1] + " " + place[2] + " name=" + name + rest + "\n";
                }
            }
        }
        // Before the plain's property scene, so that they are the level's own markers.
        std::string content = text.str();
        const std::size_t props = content.find("\nprops ");
        if (props == std::string::npos) return false;
        content.insert(props + 1, markers);
        std::ofstream(level) << content;
        data = folder.path() / "data";
        fs::create_directories(data);
        return RunningGame::buildData(sources, data);
    }
};

bool placed(const vector3df& v) {
    // The leader may fall from the edge for the frames that the test runs.
    constexpr float kFallAllowed = 100000;
    const auto within = [](float f) { return std::isfinite(f) && std::abs(f) <= kFarthestPlace + kFallAllowed; };
    return within(v.x) && within(v.y) && within(v.z);
}

std::string text(const vector3df& v) {
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
}

/// Whatever the level's markers made, where it stands: its body, a character's steps, a race's places, the riding
/// zone. One line for each that stands at no number or beyond every level.
std::string misplaced() {
    std::string found;
    if (const CPhysicalWorld* world = state().physics()) {
        for (const auto& body : world->GetBodies()) {
            if (!body) continue;
            if (!placed(body->m_position)) found += body->GetBaseName() + " at " + text(body->m_position) + "\n";
            const auto* character = dynamic_cast<const CCharacter*>(body.get());
            if (character && !placed(character->CMovement::GetPos()))
                found += body->GetBaseName() + " steps at " + text(character->CMovement::GetPos()) + "\n";
        }
    }
    if (const CWorldMapManager* map = state().worldMap()) {
        for (const CMapObject* object : map->MapObjects())
            if (object && !placed(object->m_position))
                found += object->GetBaseName() + " drawn at " + text(object->m_position) + "\n";
        if (!placed(map->GetRidingZonePosition()))
            found += "the riding zone at " + text(map->GetRidingZonePosition()) + "\n";
    }
    if (const SZedireRaceInfo* course = CZedireRaceManager::GetInstance()->FindCourse("plain1")) {
        if (!placed(course->startPosition)) found += "the race's start at " + text(course->startPosition) + "\n";
        if (!placed(course->goalPosition)) found += "the race's goal at " + text(course->goalPosition) + "\n";
        for (const auto& [number, at] : course->flagPositions)
            if (!placed(at)) found += "the race's flag " + std::to_string(number) + " at " + text(at) + "\n";
    }
    return found;
}

TEST(LevelMarkers, AMarkerAtNoNumberMakesNothingAndNothingStandsBeyondTheLevel) {
    HostileLevel level;
    ASSERT_TRUE(level.build());
    ASSERT_GE(level.names.size(), 13u * 15u) << "every kind of marker the sample uses, at each limit";
    RunningGame game{RunningGame::Settings{.dataFolder = level.data}};
    Hands hands{game};
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1")) << Hands::where();
    CTutorialManager::GetInstance()->SetAllDone();
    EXPECT_EQ(misplaced(), "");

    // Nothing was made for a marker at no number.
    for (const std::string& name : level.names) {
        if (!noNumber(name.substr(name.find(" at ")))) continue;
        const std::string own = name.substr(0, name.find(' '));
        for (const auto& body : state().physics()->GetBodies())
            EXPECT_FALSE(body && body->GetBaseName() == own) << name << " was made at " << text(body->m_position);
    }

    // What a marker held at the lowest place makes stands on the plain's ground over it, not under it, where the
    // player could neither see it nor reach it.
    vector3df low, high;
    ASSERT_TRUE(state().physics()->GetLevelExtent(low, high));
    for (const std::string& name : level.names) {
        if (!name.ends_with(" -3e38)")) continue;
        const std::string own = name.substr(0, name.find(' '));
        for (const auto& body : state().physics()->GetBodies()) {
            if (!body || body->GetBaseName() != own) continue;
            vector3df ground;
            const vector3df at = body->m_position;
            ASSERT_TRUE(state().physics()->GetRayCollisionResult({at.x, at.y, high.z + 1}, {0, 0, -1}, ground,
                                                                 high.z - low.z + 2))
                << name;
            EXPECT_GE(at.z + body->m_cornerMax.z, ground.z)
                << name << " stands under the ground at " << text(ground) << ", at " << text(at);
        }
    }

    // The level plays on, whatever the held markers start: the leader walks towards the plain's middle, and every
    // frame keeps the rules.
    const vector3df start = state().getLeader()->CMovement::GetPos();
    hands.walkTo(start + vector3df(0, 1500, 0), 60, 600);
    game.runFrames(300);
    EXPECT_EQ(misplaced(), "");
    const CWorldMapManager::_BattleArea* area = state().worldMap()->GetNearBattleArea(start, false);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(placed(area->position)) << text(area->position);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

}  // namespace
