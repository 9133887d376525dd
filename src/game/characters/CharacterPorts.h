#pragma once

#include "game/data/MenuEvent.h"

#include <string>

class CCharacter;
class CPartySystem;

// What the characters, the bag, the equipment and the vendors ask of the game that is made above them, one port for
// each question. Each is answered by the running game from its global loading on (ports::get); before that, and in a
// program that lends none, a question has the neutral answer of a game outside a race and a request is dropped.
// Renderer thread only.

/// The character that the leader would talk to; null when none.
class ITalkTarget {
public:
    virtual ~ITalkTarget() = default;
    virtual const CCharacter* TalkTarget() const { return nullptr; }
};

/// Whether the mount is racing: in the race state, the race running and not paused.
class IRacing {
public:
    virtual ~IRacing() = default;
    virtual bool IsRacing() const { return false; }
};

/// The field HUD's single popup: a text and one button.
class IFieldPopup {
public:
    using Button = void (*)();

    virtual ~IFieldPopup() = default;
    /// `answer` runs when the button is pressed; null only closes the popup.
    virtual void SinglePopup(const std::string& /*text*/, const std::string& /*button*/, Button /*answer*/) {}
};

/// The field HUD's single popup whose one button, "OK" in the current language, only closes it.
void notice(const std::string& text);

/// The shop that a popup over it closes, with the in-game menu that it was opened from.
class IShopClosing {
public:
    virtual ~IShopClosing() = default;
    virtual void CloseShopFromPopup() {}
};

/// Whether the level's 3D scene is drawn, as a full screen over it hides or shows it again.
class IScene3D {
public:
    virtual ~IScene3D() = default;
    virtual void Set3DRenderEnable(bool /*on*/) {}
};

/// A screen's event, handed to the game's machine as the screens hand theirs.
class IMenuEventPost {
public:
    virtual ~IMenuEventPost() = default;
    virtual void PostMenuEvent(MenuEventId /*id*/) {}
};

/// The party of the running game, which the flow makes and owns; none outside a game.
class IRunningParty {
public:
    virtual ~IRunningParty() = default;
    virtual CPartySystem* Party() const { return nullptr; }
};
