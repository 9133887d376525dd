#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"

// The dialogue box as the scripts show it.

void GameFlow::ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) {
    m_dialog.shown = show;
    MenuMgr* menus = MenuMgr::getInstance();
    UI_Dialog* box = menus ? menus->Get_Dialog() : nullptr;
    if (box && mode >= 0) box->setDialogMode(mode);
    if (show) {
        if (text) m_dialog.text = text;
        if (speakerName) m_dialog.speakerName = speakerName;
        if (box) {
            box->setCharName(m_dialog.speakerName.c_str());
            box->initPage(m_dialog.text.c_str());
        }
    }
    if (box) box->setShow(show);
}
