#pragma once

#include "kelvor/core/vector3d.h"
#include "support/RunningGame.h"

#include <functional>
#include <string>
#include <vector>

class CCharacterLogic;

namespace support {

/// A player's hands on the running game: the stick, the hand button, the screens' buttons and the battle's orders,
/// each a touch through the running game. The helpers wait for what they tap, and say false when it never came.
class Hands {
public:
    explicit Hands(RunningGame& game) : game(game) {}

    // --- Screens ----------------------------------------------------------------------------------------------------

    /// Taps a button of a screen once the screen shows it, with all that holds it.
    bool tap(int screen, const char* path, int limit = 120);
    /// The loading screen's button once the level stands, and on into the field or the scene that the arrival starts.
    bool enterLevel(const std::string& name);
    /// Pages through the conversation box while it is up, until `done` holds.
    bool talkThrough(const std::function<bool()>& done, int limit = 1200);
    /// Talks through until the field is back and no conversation has been up for a while.
    bool settle();
    /// Reads on through a tutorial's popup while one shows; true when one was tapped.
    bool readTutorial();
    /// Taps the hand button once it offers `wanted` (1 use, 2 talk).
    bool pressHand(int wanted);

    // --- The stick --------------------------------------------------------------------------------------------------

    /// Holds the stick towards a point, which may move, until `arrived` holds; false after `limit` frames or when the
    /// field gives way to anything but what `arrived` waits for.
    bool steer(const std::function<kelvor::core::vector3df()>& goal, const std::function<bool()>& arrived,
               int limit = 3000);
    /// Walks to within `near` of a point of the level.
    bool walkTo(const kelvor::core::vector3df& point, float near = 60, int limit = 3000);
    /// Walks into a portal, until the party leaves the level.
    bool walkInto(const char* portal);
    /// Holds the stick towards the named body, wherever it roams, until a battle begins.
    bool walkIntoMonster(const char* name);
    /// A short push of the stick towards a point, which turns the leader to face it.
    void face(const kelvor::core::vector3df& point);
    /// Walks to a point `offset` from a named body, faces the body and taps the hand button once it offers `wanted`.
    bool use(const char* name, const kelvor::core::vector3df& offset, int wanted);

    // --- Battle -----------------------------------------------------------------------------------------------------

    /// Frames until the battle takes the controlled hero's next order.
    bool heroIdle(const CCharacterLogic& hero);
    /// Taps a button of the battle screen that shows; false when it is not there.
    bool tapShown(const char* path);
    /// The last of the target buttons that shows: the targets fill the buttons from the last one up.
    bool tapLastTarget();
    /// Opens a command's panel and picks one of its entries.
    bool pick(const char* command, const char* entry);
    /// Orders attacks on the last target button whenever the controlled hero is free, reading on through the
    /// tutorials, until `until` holds.
    bool attackUntil(const std::function<bool()>& until, int limit = 60 * 60 * 4);
    /// Fights as a careful player does whenever the controlled hero is free, until `until` holds: a potion when the
    /// hero is low, the limit break on the weakest foe once its gauge is full, else an attack on the weakest foe.
    bool fightUntil(const std::function<bool()>& until, int limit = 60 * 60 * 6);
    /// Opens a command's panel and picks the entry whose caption starts with `caption`; false, with the panel
    /// closed again, when it has none.
    bool pickNamed(const char* command, const std::string& caption);
    /// Taps the target button that names `name`.
    bool tapTargetNamed(const std::string& name);
    /// The battle's orders so far: "attack", "potion" and "limit break" as `fightUntil` gave them.
    std::vector<std::string> orders;

    // --- What is where ----------------------------------------------------------------------------------------------

    /// Where a named body of the level stands; the origin when there is none.
    static kelvor::core::vector3df positionOf(const char* name);
    /// The field as a failure message shows it: state, leader, focus, hand button, stick and pause.
    static std::string where();

    RunningGame& game;
};

}  // namespace support
