#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"

// The dialogue box as the scripts show it.

void GameFlow::Dialogue::ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) {
    m_flow.m_dialog.shown = show;
    MenuMgr* menus = MenuMgr::getInstance();
    UI_Dialog* box = menus ? menus->Get_Dialog() : nullptr;
    if (box && mode >= 0) box->setDialogMode(mode);
    if (show) {
        if (text) m_flow.m_dialog.text = text;
        if (speakerName) m_flow.m_dialog.speakerName = speakerName;
        if (box) {
            box->setCharName(m_flow.m_dialog.speakerName.c_str());
            box->initPage(m_flow.m_dialog.text.c_str());
        }
    }
    if (box) box->setShow(show);
    // Skip skips a cut scene; a conversation in the field has nothing to skip to, so it shows no Skip that would
    // do nothing, and each line is read on by Next.
    if (box && show) box->setShowSkipManual(0, m_flow.getState() == GAME_CINEMATIC);
    // A conversation takes the field's screen over, whoever began it (a person's own talk, a quest's, a level's
    // script): no stick, no hand and no pause button under it, so that nothing walks off or opens the menu from under
    // its lines. The field gives them back once no conversation is left (Update_Field).
    if (show && m_flow.getState() == GAME_FIELD_SCENE) {
        if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
        SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton));
    }
}
