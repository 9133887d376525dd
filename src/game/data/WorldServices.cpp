/*
 * Keeps the lent world services in the port registry, where lookup, lending and clearing all go
 * through `ports`, and builds the one-button notice on `SinglePopup`.
 */
#include "game/data/WorldServices.h"

#include "game/data/ButtonTexts.h"
#include "game/data/CTextManager.h"
#include "game/data/Ports.h"

IWorldServices& WorldServices() {
    return ports::get<IWorldServices>();
}

void SetWorldServices(IWorldServices* services) {
    if (services) {
        ports::lend(*services);
    } else {
        ports::clear<IWorldServices>();
    }
}

void IWorldServices::Notice(const std::string& text) {
    SinglePopup(text, CTextManager::GetInstance()->GetStr(button_texts::Ok), nullptr);
}
