#include "game/data/SlotToLoad.h"

namespace flow {

const save::CheckedSlot& SlotToLoad::checked() {
    if (!m_checked) m_checked = save::checkSlot(m_number);
    return *m_checked;
}

}  // namespace flow
