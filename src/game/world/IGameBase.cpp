#include "game/world/IGameBase.h"

#include "game/world/CBaseObjectIndex.h"

namespace {

/// Names shorter than this are not entered again when an object re-registers.
constexpr size_t MinReRegisteredName = 2;

}  // namespace

IGameBase::IGameBase() : m_objectID(CBaseObjectIndex::GetInstance()->Add(this)) {}

IGameBase::~IGameBase() {
    UnRegistObject();
}

void IGameBase::SetRegistBaseName(std::string_view name) {
    m_baseName = name;
    CBaseObjectIndex::GetInstance()->AddName(m_baseName, this);
}

void IGameBase::ReRegistObject() {
    CBaseObjectIndex& index = *CBaseObjectIndex::GetInstance();
    // An object that still holds a slot gives it up first, so that no slot is left to dangle once it is gone.
    index.Remove(m_objectID, this);
    m_objectID = index.Add(this);
    if (m_baseName.size() >= MinReRegisteredName) index.AddName(m_baseName, this);
}

void IGameBase::UnRegistObject() {
    CBaseObjectIndex& index = *CBaseObjectIndex::GetInstance();
    index.Remove(m_objectID, this);
    index.RemoveName(m_baseName, this);
}
