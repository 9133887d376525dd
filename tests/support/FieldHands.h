#pragma once

#include "kelvor/core/math/vector3d.h"
#include "support/RunningGame.h"

#include <functional>
#include <string>

namespace support {

/// A player's hands on the running game in the field: the stick, the hand button, the conversation box and the
/// buttons of the screens, each used as a finger uses it. Every helper waits a bounded number of frames and says
/// whether it got there.
class FieldHands {
public:
    using vector3df = kelvor::core::vector3df;

    explicit FieldHands(RunningGame& game) : game(game) {}

    /// From the start-up to the field of a new game: the splash tapped, the title's new game, the town, and the
    /// opening scene paged through. Empty when it got there, else the step where it stopped.
    std::string startNewGame();
    /// The loading screen's button once the level stands, and on into the field or the scene that the arrival
    /// starts.
    bool enterLevel(const std::string& name);
    /// Holds the stick towards a point, which may move, until `arrived` holds; false after `limit` frames or when
    /// the field gives way to anything but what `arrived` waits for.
    bool steer(const std::function<vector3df()>& goal, const std::function<bool()>& arrived, int limit = 3000);
    /// Walks to within `near` of a point of the level.
    bool walkTo(const vector3df& point, float near = 60, int limit = 3000);
    /// Walks into a portal, until the party leaves the level.
    bool walkInto(const char* portal);
    /// A short push of the stick towards a point, which turns the leader to face it.
    void face(const vector3df& point);
    /// Taps a button of a screen once the screen shows it, with all that holds it.
    bool tap(int screen, const char* path, int limit = 120);
    /// Taps the hand button once it offers `wanted` (1 use, 2 talk).
    bool pressHand(int wanted);
    /// Pages through the conversation box while it is up, until `done` holds.
    bool talkThrough(const std::function<bool()>& done, int limit = 1200);
    /// Pages on until the field has the player again, with no conversation up for a while, reading the notices
    /// that come meanwhile.
    bool settle();
    /// Whether the field HUD's information popup shows.
    static bool noticeShown();

    /// Where the named body of the level stands; the origin when there is none.
    static vector3df positionOf(const char* name);

    RunningGame& game;
};

}  // namespace support
