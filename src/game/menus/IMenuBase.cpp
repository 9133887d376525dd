#include "game/menus/IMenuBase.h"

#include "game/app/IAppBase.h"

void IMenuBase::postMenuEvent() {
    if (IAppBase* app = IAppBase::getApp()) app->onQzMenuEvent(m_menuEvent);
}
