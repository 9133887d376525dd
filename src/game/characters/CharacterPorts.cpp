/*
 * Sends a one-button text to whichever IFieldPopup the ports hand out.
 */
#include "game/characters/CharacterPorts.h"

#include "game/data/CTextManager.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"

void notice(const std::string& text) {
    ports::get<IFieldPopup>().SinglePopup(text, CTextManager::GetInstance()->GetStr(text_ids::kOk), nullptr);
}
