#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>

class CNpcVendor;

/// What the field asks of the screens over it (the joystick, the hand button of the field HUD, the conversation box,
/// the shop, the world map and the quest screen) and of the race and the tutorials. Each answer is "no", or keeps
/// things as they are, while the menu manager, the screen or the service does not exist.
namespace flow::screens {

bool joystickShown();
void showJoystick(bool show);
/// The deflection that the joystick movie last reported, each axis in -1 to 1.
float joystickX();
float joystickY();

/// A popup of the field HUD (a question, a notice, the information popup) shows, or waits for the one that shows,
/// and waits for its answer: the field waits with it.
bool popupAwaitsAnswer();

/// The hand button's state, -1 before one is shown.
int handButton();
void setHandButton(int state);

/// The conversation box is up.
bool dialogActive();
/// The conversation box is up in its mode, 0 or 1.
bool dialogShownInMode(int mode);
bool vendorShown();
void openVendor(CNpcVendor* vendor);
bool worldMapActive();
/// The option screen is up.
bool optionsShown();
/// A tutorial takes the touches.
bool tutorialRunning();
/// The quest picked on the quest screen; 0 for none.
std::uint32_t selectedQuest();
/// Where the race goes next; `current` while no race runs.
kelvor::core::vector3df nextRaceCheckpoint(const kelvor::core::vector3df& current);
/// Marks done the tutorials that a chapter has left behind.
void retireTutorialsForChapter(int chapter);
/// A new game: every tutorial may show again.
void resetTutorials();
/// Ends the running tutorial, marking it done.
void stopTutorials();
/// The developer's level select: no tutorial shows.
void finishAllTutorials();

/// The options, the tutorials' record or the trophies could not be written (`what` says which): logged each time,
/// told the player the first time in a run.
void tellProgressNotSaved(const char* what);

}  // namespace flow::screens
