/*
 * Shared helpers for the screens: one passes a screen's filled menu event to the IScreenEvents
 * port, the other handles the play-sound command.
 */
#include "game/menus/IMenuBase.h"
#include "game/data/MenuEvent.h"

#include "game/data/Ports.h"
#include "game/menus/MenuPorts.h"
#include "game/menus/ScreenCommands.h"
#include "game/sound/KiruSoundManager.h"

void IMenuBase::postMenuEvent() {
    ports::get<IScreenEvents>().onQzMenuEvent(m_menuEvent);
}

// True means the command was recognised, even if nothing played for want of a sound manager or
// arguments.
bool playsSoundCommand(const char* command, const char* arguments) {
    constexpr int kPlaySoundFile = 20000;
    if (commandNumber(command) != kPlaySoundFile) return false;
    if (KiruSoundManager::instance() && arguments) KiruSoundManager::instance()->PlayBeatByFileName(arguments);
    return true;
}
