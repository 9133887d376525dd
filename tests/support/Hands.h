#pragma once

#include "kelvor/core/math/vector3d.h"
#include "support/FieldHands.h"

#include <functional>
#include <string>
#include <vector>

class CCharacterLogic;

namespace support {

/// A player's hands on the running game in the field and in battle: beyond the field's, the hand button on a named
/// body, the tutorials' popups and the battle's orders, each a touch through the running game. The helpers wait for
/// what they tap, and say false when it never came.
class Hands : public FieldHands {
public:
    using FieldHands::FieldHands;

    /// Reads on through a tutorial's popup while one shows; true when one was tapped.
    bool readTutorial();
    /// Holds the stick towards the named body, wherever it roams, until a battle begins.
    bool walkIntoMonster(const char* name);
    /// Walks to a point `offset` from a named body, then on towards it until the hand button offers `wanted`, and
    /// taps it.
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

    // --- The race ---------------------------------------------------------------------------------------------------

    /// Up to the plain's hostler and through his talk, to his question whether to ride.
    bool askForARace();
    /// Whether the field HUD asks a yes or no question.
    static bool questionShown();
    /// The trophy that the first ride wins is announced by a popup, which the player closes; false when none shows.
    bool closeTrophyNotice();
    /// A tutorial read to its end, as the race's first start shows one.
    bool readTutorialToItsEnd();
    /// The phone tilted towards where the race's arrow points, as far as the turn asks, and the boost button tapped
    /// while the way runs straight ahead, until the race is over; `onTheWay` runs after every frame.
    bool rideToTheGoal(
        const std::function<void()>& onTheWay = [] {}, int limit = 60 * 90);
    /// The race's result table's leave button, and the field afterwards.
    bool leaveTheRace();

    // --- What is where ----------------------------------------------------------------------------------------------

    /// The field, and the battle when there is one, as a failure message shows them.
    static std::string where();
};

}  // namespace support
