#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The kind of a game object. GOBJ_MAPOBJECT and GOBJ_CHARACTER are also the bits that mark their families.
enum GAME_OBJECT_TYPE : int32_t {
    GOBJ_NONE = 0,
    GOBJ_DYNAMICOBSTACLE = 13,

    GOBJ_MAPOBJECT = 0x40000000,
    GOBJ_TREASUREBOX = GOBJ_MAPOBJECT | 0x5,
    GOBJ_POTAL = GOBJ_MAPOBJECT | 0x7,
    GOBJ_TRIGGER = GOBJ_MAPOBJECT | 0x9,
    GOBJ_GENPOSITION = GOBJ_MAPOBJECT | 0xA,
    GOBJ_SWITCHOBJECT = GOBJ_MAPOBJECT | 0xB,
    GOBJ_ANIMATIONHELPER = GOBJ_MAPOBJECT | 0xC,
    GOBJ_FLAG = GOBJ_MAPOBJECT | 0xE,
    GOBJ_RACECHECKPOINT = GOBJ_MAPOBJECT | 0xF,
    GOBJ_SAVEPOINT = GOBJ_MAPOBJECT | 0x10,
    GOBJ_NAVIGROUPLINKER = GOBJ_MAPOBJECT | 0x11,

    GOBJ_CHARACTER = static_cast<int32_t>(0x80000000),
    GOBJ_PLAYER = GOBJ_CHARACTER | 0x1,
    GOBJ_NPC = GOBJ_CHARACTER | 0x2,
    GOBJ_BATTLECHARACTER = GOBJ_CHARACTER | 0x3,
};

/// Base of whatever must be found at run time. It is in CBaseObjectIndex from construction to destruction.
class IGameBase {
public:
    IGameBase();
    virtual ~IGameBase();
    IGameBase(const IGameBase&) = delete;
    IGameBase& operator=(const IGameBase&) = delete;

    GAME_OBJECT_TYPE GetObjectType() const { return m_objectType; }
    bool IsMapObject() const { return (m_objectType & GOBJ_MAPOBJECT) != 0; }
    bool IsCharacter() const { return (m_objectType & GOBJ_CHARACTER) != 0; }
    uint32_t GetObjectID() const { return m_objectID; }
    const std::string& GetBaseName() const { return m_baseName; }

    /// When another object has the name, that one stays the one that the name finds.
    void SetRegistBaseName(std::string_view name);
    /// Gives a new id to an object that outlived the registry's ClearAll. Names of one character are not entered.
    void ReRegistObject();
    void UnRegistObject();

protected:
    void SetObjectType(GAME_OBJECT_TYPE type) { m_objectType = type; }

private:
    GAME_OBJECT_TYPE m_objectType = GOBJ_NONE;
    uint32_t m_objectID = 0;
    std::string m_baseName;
};
