#pragma once

#include "qbswf/script/as_value.h"

#include <initializer_list>
#include <span>
#include <string>

class IMenuBase;
class RenderQZ;

/// What the screens of the party share when they speak to their movies and to the screens around them.
namespace screen_calls {

/// A text of the current language; empty for an unknown id.
const char* text(int id);
/// A count or an id as the movies receive them: always a double.
inline qbswf::as_value number(double value) {
    return qbswf::as_value(value);
}

/// Calls a function of the movie's root with the values, in order.
void call(RenderQZ& movie, const char* function, std::initializer_list<qbswf::as_value> values = {});
/// The same with values gathered beforehand.
void callValues(RenderQZ& movie, const char* function, std::span<const qbswf::as_value> values);
/// Calls a function of the movie's root with the texts of the ids, in order.
void callTexts(RenderQZ& movie, const char* function, std::initializer_list<int> textIds);
void callTexts(RenderQZ& movie, const char* function, std::span<const int> textIds);

/// A character's display name from the battle's table of characters; empty for a name that it lacks.
std::string characterDisplayName(const std::string& name);

/// Switches a screen of the menu manager on or off.
void enable(int screen, bool on);

/// The menu manager's screen of an id, made when it is first needed; null without a manager.
IMenuBase* madeScreen(int id);
template <class Screen>
Screen* screen(int id) {
    return dynamic_cast<Screen*>(madeScreen(id));
}

/// Back to the in-game menu, in the situation from which it was opened.
void reopenInGameMenu();
/// The in-game menu closes for good, as when the party goes back to the field.
void leaveInGameMenu();

using YesNoAnswer = void (*)(bool yes);
using Acknowledged = void (*)();
/// The field HUD's question with two buttons; the answer arrives once.
void askYesNo(YesNoAnswer answer, const std::string& question, int yesTextId, int noTextId);
/// The field HUD's notice with one button; null asks nothing back.
void tell(Acknowledged answer, const std::string& notice, int buttonTextId);

}  // namespace screen_calls
