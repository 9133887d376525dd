#include "game/characters/CharacterPorts.h"

#include "game/data/ButtonTexts.h"
#include "game/data/CTextManager.h"
#include "game/data/Ports.h"

void notice(const std::string& text) {
    ports::get<IFieldPopup>().SinglePopup(text, CTextManager::GetInstance()->GetStr(button_texts::Ok), nullptr);
}
