// The battle's scripted scenes, read from the state files that "data/script/statefilelist.xml" lists.

#include "game/battle/CCharacterManager.h"
#include "game/data/XmlLoading.h"
#include "platform/Numbers.h"

#include <tinyxml.h>

#include <cstring>
#include <string_view>

namespace {

// Each child of this list's root names a state file in its first attribute, whatever that
// attribute is called, and gives the file's key as its text.
constexpr const char* StateFileList = "data/script/statefilelist.xml";
constexpr std::string_view EnemyPrefix = "enemy";

// The view points into the element's document, so it must be copied before that document is
// destroyed or changed. A null element, or one that has no text as its first child, gives an empty
// view whose data pointer is null.
std::string_view TextOf(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string_view(text) : std::string_view();
}
// The match is exact and case-sensitive: "True", "1" and a missing value all count as false.
bool IsTrue(const char* value) {
    return value && std::strcmp(value, "true") == 0;
}
int IntOf(const char* text) {
    return text ? platform::parseInt(text) : 0;
}
float FloatOf(const char* text) {
    return text ? platform::parseFloat(text) : 0;
}
// The copy into a string matters: the empty view from TextOf has a null data pointer, while
// c_str() always gives the parser a terminated string.
float FloatText(const TiXmlElement* element) {
    const std::string text(TextOf(element));
    return FloatOf(text.c_str());
}
int IntText(const TiXmlElement* element) {
    const std::string text(TextOf(element));
    return IntOf(text.c_str());
}
// Anything but exactly "player", a null value included, means the enemy side.
TEAM_TYPE TeamOf(const char* value) {
    return value && std::strcmp(value, "player") == 0 ? TEAM_PLAYER : TEAM_ENEMY;
}
// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool StartsWith(const char* text, std::string_view prefix) {
    return text && std::string_view(text).substr(0, prefix.size()) == prefix;
}
/// "enemy" and a number N: 0 the first, 2 the third, any other the second.
int EnemyID(const char* text) {
    // Callers must have checked the prefix with StartsWith first, because the offset is added
    // blindly. For "enemy2" the parser sees "2", which gives Third; "enemy1" gives Second.
    const int number = IntOf(text + EnemyPrefix.size());
    return number == 0 ? ScriptEnemy::First : number == 2 ? ScriptEnemy::Third : ScriptEnemy::Second;
}

}  // namespace

// Rebuilds both tables from nothing, so a list that can't be loaded leaves them empty, while a
// single bad state file is skipped and the rest still load. The character table must already be
// filled, since player names in the scripts are turned into ids through m_mapCharacterInfo while
// parsing.
void CCharacterManager::LoadLimitBreakData() {
    m_mapScriptData.clear();
    m_mapAnimEventData.clear();
    TiXmlDocument list;
    if (!GameCommon::LoadFromFile(list, StateFileList)) return;
    const TiXmlElement* root = list.FirstChildElement("root");
    if (!root) return;
    for (const TiXmlElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const TiXmlAttribute* file = entry->FirstAttribute();
        if (!file || !file->Value()) continue;
        TiXmlDocument document;
        if (!GameCommon::LoadFromFile(document, file->Value())) continue;
        TiXmlElement* stateRoot = document.FirstChildElement("root");
        if (!stateRoot) continue;
        ScriptStepMap steps;
        AnimEventMap events;
        for (TiXmlElement* child = stateRoot->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // Only the tag "event" is special; an element with any other tag is read as a step.
            if (std::strcmp(child->Value(), "event") == 0) {
                SANIMEVENT_DATA event;
                LoadEventData(child, event);
                // std::move is only a cast here, so the name is still intact when it is used as
                // the key; the contents move in the assignment that follows. A later event of the
                // same name replaces the earlier one.
                events[event.strEventName] = std::move(event);
            } else {
                SSCRIPT_DATA step;
                LoadScriptData(child, step);
                steps[step.strStepName] = std::move(step);
            }
        }
        // An entry without a key is kept under the empty key.
        const std::string key(TextOf(entry));
        // Both tables receive every key, even when a file holds no steps or no events, so a key
        // found in one is also in the other. A repeated key replaces the earlier file's data.
        m_mapScriptData[key] = std::move(steps);
        m_mapAnimEventData[key] = std::move(events);
    }
}

// team and characterID are in-out: without a "team" attribute the caller's side stands and decides
// how the name is read. The attributes are all read before the text, so their order doesn't matter
// here.
bool CCharacterManager::GetCharacterInfoInScript(TiXmlNode* node, TEAM_TYPE& team, int& characterID, bool) {
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element) return false;
    bool back = false;
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        if (std::strcmp(attribute->Name(), "team") == 0) team = TeamOf(attribute->Value());
        if (std::strcmp(attribute->Name(), "method") == 0 && std::strcmp(attribute->Value(), "back") == 0) back = true;
    }
    const std::string name(TextOf(element));
    if (team == TEAM_PLAYER) {
        characterID = m_mapCharacterInfo[name].m_nCharID;
    } else if (StartsWith(name.c_str(), EnemyPrefix)) {
        // An enemy name without the prefix leaves the caller's id as it was.
        characterID = EnemyID(name.c_str());
    }
    return back;
}

// Appends to the list without clearing it, so repeated "effectlist" elements add up.
void CCharacterManager::LoadEffectList(TiXmlNode* node, std::list<SEFFECT_DATA>& effects) {
    if (!node) return;
    for (TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        SEFFECT_DATA effect;
        effect.strEffect = TextOf(child);
        // Attributes are handled in document order, and "target" is read under the side the effect
        // holds at that moment. "team" therefore has to stand before "target" to affect it.
        for (const TiXmlAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const std::string_view name = attribute->Name();
            if (name == "team") {
                effect.nTeam = TeamOf(attribute->Value());
            } else if (name == "target") {
                const char* value = attribute->Value();
                if (effect.nTeam == TEAM_PLAYER) {
                    effect.nCharID = m_mapCharacterInfo[value].m_nCharID;
                } else if (StartsWith(value, EnemyPrefix)) {
                    effect.nCharID = EnemyID(value);
                }
            } else if (name == "loop") {
                effect.nLoop = IntOf(attribute->Value());
            }
        }
        effects.push_back(std::move(effect));
    }
}

// Writes only the fields whose elements are present; the others keep the values the step came
// with. The step's name is taken only when "name" is the first attribute.
void CCharacterManager::LoadScriptData(TiXmlNode* node, SSCRIPT_DATA& step) {
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element) return;
    const TiXmlAttribute* first = element->FirstAttribute();
    if (first && std::strcmp(first->Name(), "name") == 0) step.strStepName = first->Value();
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Value();
        if (name == "who") {
            // The side travels through a local because a TEAM_TYPE reference can't bind to the
            // result of a cast. Starting it from the stored value keeps that value when the
            // element names no side.
            TEAM_TYPE team = static_cast<TEAM_TYPE>(step.who.nTeam);
            GetCharacterInfoInScript(child, team, step.who.nCharID, false);
            step.who.nTeam = team;
        } else if (name == "target") {
            TEAM_TYPE team = static_cast<TEAM_TYPE>(step.target.nTeam);
            step.bTargetBack = GetCharacterInfoInScript(child, team, step.target.nCharID, false);
            step.target.nTeam = team;
        } else if (name == "visible") {
            // Lets a reader tell a step that hides characters from one that says nothing about
            // visibility.
            step.bHasVisible = true;
            step.bVisible = TextOf(child) == "true";
            // A name before any side, or an enemy name not of the "enemy" form, carries the previous entry's values.
            SCharacterType current;
            // Matching by prefix allows numbered attributes, as names must be unique within an XML
            // element. With team1="player" charname1="A" team2="enemy" charname2="enemy0", two
            // entries are added, the second being enemy First. One side also serves several names
            // that follow it.
            for (const TiXmlAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next()) {
                const char* attributeName = attribute->Name();
                if (StartsWith(attributeName, "team")) {
                    current.nTeam = TeamOf(attribute->Value());
                } else if (StartsWith(attributeName, "charname")) {
                    const char* value = attribute->Value();
                    if (current.nTeam == TEAM_PLAYER) {
                        current.nCharID = m_mapCharacterInfo[value].m_nCharID;
                    } else if (StartsWith(value, EnemyPrefix)) {
                        current.nCharID = EnemyID(value);
                    }
                    step.listVisible.push_back(current);
                }
            }
        } else if (name == "gameratio") {
            step.fGameRatio = FloatText(child);
        } else if (name == "camanim") {
            step.strCamAnim = TextOf(child);
            if (const char* ratio = child->Attribute("ratio")) step.fCamRatio = FloatOf(ratio);
        } else if (name == "delay") {
            step.nDelay = IntText(child);
        } else if (name == "fog") {
            // When present, "enable" sets exactly one of the two flags; without it both stay as
            // they were, and colours and distances are still read.
            if (const char* enable = child->Attribute("enable")) {
                step.bFogOn = IsTrue(enable);
                step.bFogOff = !step.bFogOn;
            }
            const char* channels[] = {"colorR", "colorG", "colorB"};
            for (int channel = 0; channel < 3; ++channel) {
                if (const char* value = child->Attribute(channels[channel])) {
                    // The cast keeps the low eight bits, so values should lie in 0 to 255: 300
                    // would become 44.
                    step.fogColor[channel] = static_cast<uint8_t>(IntOf(value));
                }
            }
            if (const char* start = child->Attribute("start")) step.fFogStart = static_cast<float>(IntOf(start));
            if (const char* end = child->Attribute("end")) step.fFogEnd = static_cast<float>(IntOf(end));
            if (const char* density = child->Attribute("density")) step.fFogDensity = FloatOf(density);
        } else if (name == "anim") {
            step.strAnim = TextOf(child);
            // The null checks in this branch keep the step's own values for absent attributes;
            // IsTrue and FloatOf alone would turn them into false and 0.
            if (const char* loop = child->Attribute("loop")) step.bLoop = IsTrue(loop);
            if (const char* animEnd = child->Attribute("animend")) step.bAnimEnd = IsTrue(animEnd);
            if (const char* dirTo = child->Attribute("dirto")) step.bDirTo = IsTrue(dirTo);
            if (const char* setDir = child->Attribute("setdir")) step.bSetDir = IsTrue(setDir);
            if (const char* ratio = child->Attribute("ratio")) step.fAnimRatio = FloatOf(ratio);
            if (const char* speed = child->Attribute("speed")) step.fSpeed = FloatOf(speed);
            if (const char* distance = child->Attribute("distance")) step.fDistance = FloatOf(distance);
        } else if (name == "effectlist") {
            LoadEffectList(child, step.listEffect);
        } else if (name == "nextstate") {
            step.strNextState = TextOf(child);
        }
    }
}

// Unlike a step, an event takes its name from a child element. LoadLimitBreakData uses that name
// as the key once this returns.
void CCharacterManager::LoadEventData(TiXmlNode* node, SANIMEVENT_DATA& event) {
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element) return;
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Value();
        if (name == "name") {
            event.strEventName = TextOf(child);
        } else if (name == "who") {
            TEAM_TYPE team = static_cast<TEAM_TYPE>(event.who.nTeam);
            GetCharacterInfoInScript(child, team, event.who.nCharID, false);
            event.who.nTeam = team;
        } else if (name == "targetlist") {
            // A target without a side, or an enemy name not of the "enemy" form, carries the previous target's values.
            SSCRIPT_CHARACTER current;
            for (TiXmlElement* target = child->FirstChildElement("target"); target;
                 target = target->NextSiblingElement("target")) {
                TEAM_TYPE team = static_cast<TEAM_TYPE>(current.nTeam);
                GetCharacterInfoInScript(target, team, current.nCharID, false);
                current.nTeam = team;
                // Stores a copy, so later changes to current don't touch targets already listed.
                // After a target with team="enemy" and text "enemy0", one with only "enemy2" is
                // stored as enemy Third.
                event.listTarget.push_back(current);
            }
        } else if (name == "hittedanim") {
            event.strHittedAnim = TextOf(child);
        } else if (name == "damage") {
            event.nDamageValue = IntText(child);
        } else if (name == "attack") {
            event.nAttackValue = IntText(child);
        } else if (name == "animratio") {
            event.fAnimRatio = FloatText(child);
        } else if (name == "gameratio") {
            event.fGameRatio = FloatText(child);
        } else if (name == "effectlist") {
            LoadEffectList(child, event.listEffect);
        }
    }
}
