#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector3d.h"

#include <cstdint>
#include <string>

class CAnimationHelper;
class CCharacter;
class CCharNPC;
class CCinematicCamera;
class CNaviArrow;
class CPlayer;
class CWorldMapManager;
class IGameBase;

namespace GameCommon {
enum class UI_BUTTON_STATE : std::int32_t;
}

// What the script host, the quests and the saves ask of the game's flow, which is made above them. Each port is
// answered by the running game (ports::get); without one, each call does nothing and each question answers as a
// field with nothing in it would. Renderer thread only.

/// The dialogue box and the hand button that a conversation or a popup takes over, and what the scripts tell the field
/// about talking: the box's texts, the list of talk lines and each NPC's range of lines in it.
class IDialogue {
public:
    virtual ~IDialogue() = default;
    /// A negative mode and a null text keep what there is.
    virtual void ShowDialogUI(bool /*show*/, int /*mode*/, const char* /*text*/, const char* /*speakerName*/) {}
    virtual void SetFocusUI(GameCommon::UI_BUTTON_STATE) {}

    /// Null empties it.
    virtual void SetDialogNameText(const char* /*name*/) {}
    virtual void SetDialogText(const char* /*text*/) {}
    /// An NPC's talk is under way; the stick stays away meanwhile.
    virtual void SetIsNpcTalk(bool /*on*/) {}
    /// One more line at the end of the talk list.
    virtual void Set_TalkList(std::uint32_t /*nameTextId*/, std::uint32_t /*dialogTextId*/) {}
    virtual std::uint32_t TalkListSize() const { return 0; }
    /// 0, which names no text, past the end of the list.
    virtual std::uint32_t Get_TalkList_Name(std::uint32_t /*index*/) const { return 0; }
    virtual std::uint32_t Get_TalkList_Text(std::uint32_t /*index*/) const { return 0; }
    /// A range is first line * 10000 + last line.
    virtual void Set_NpcTalkList(std::uint32_t /*npcId*/, std::uint32_t /*range*/) {}
    /// 0 for an NPC without a range.
    virtual std::uint32_t GetNpcTalkStart(std::uint32_t /*npcId*/) const { return 0; }
    virtual std::uint32_t GetNpcTalkEnd(std::uint32_t /*npcId*/) const { return 0; }
    virtual void SetNormalTalkText(std::uint32_t /*npcId*/, std::string /*text*/) {}
    /// A popup of a script's stands over the field; `raceKind`, when not 0, is the difficulty of the race that it
    /// offers.
    virtual void ShowScriptPopup(int /*raceKind*/) {}
    /// The answer to the offer of a race: the popup closes, and a yes in the field sets out for the race offered.
    virtual void AnswerRaceOffer(bool /*yes*/) {}
    /// The character goes: the talk is no longer with it.
    virtual void ForgetTalkPartner(const CCharacter* /*character*/) {}
};

/// What the hand button would act on, and the character the leader would talk to.
class IFieldFocus {
public:
    virtual ~IFieldFocus() = default;
    /// The object goes: it is no longer the focus nor the talk target. Whether it was the focus.
    virtual bool ForgetFocus(const IGameBase& /*object*/) { return false; }
};

/// What a scene does to the field around it: the transition's fade, the end of a cut-scene skip and the pause that a
/// popup or a screen holds.
class ISceneControl {
public:
    virtual ~ISceneControl() = default;
    /// Of kind 0 or 1.
    virtual void SetFade(bool /*show*/, int /*kind*/) {}
    virtual void StopCutSceneSkip() {}
    virtual void SetPauseByButton(bool /*on*/, bool /*allSounds*/) {}
    /// A cut-scene skip runs the scene to its end.
    virtual bool CutSceneSkipped() const { return false; }
    /// The camera that cut-scenes move; null without one.
    virtual CCinematicCamera* CinematicCamera() const { return nullptr; }
};

/// The level's objects that a script adds, shows and animates.
class ILevelObjects {
public:
    using vector3df = kelvor::core::vector3df;

    virtual ~ILevelObjects() = default;
    /// The objects that the user properties of a scene file's nodes describe.
    virtual void AddLevelProperty(const char* /*sceneFile*/) {}
    /// The level's map objects, battle areas and clipping; null while no level world is made.
    virtual CWorldMapManager* WorldMap() const { return nullptr; }
    /// The arrow that points the way to the quest's target; null while no level has made it.
    virtual CNaviArrow* NaviArrow() const { return nullptr; }
    /// The level holds a reference of its own on `character` until `ReleaseCharacter`, or until the level goes.
    /// Once held, a character is not held twice.
    virtual void KeepCharacter(CCharacter& /*character*/) {}
    /// Drops the level's reference, which may be the last one; a character that the level does not hold is left.
    virtual void ReleaseCharacter(const CCharacter* /*character*/) {}
    virtual bool HoldsCharacter(const CCharacter* /*character*/) const { return false; }
    /// Null when the resource is unknown.
    virtual CCharNPC* AddNPC(const char* /*name*/, const char* /*resourceName*/, const vector3df& /*position*/) {
        return nullptr;
    }
    virtual void SetCharEnable(CCharacter* /*character*/, bool /*on*/) {}
    virtual void DoCombinationAnimation(CAnimationHelper* /*animation*/, const char* /*name*/) {}
    /// The marker over what the hand button would act on.
    virtual void SetFocusEffect(bool /*show*/, const vector3df& /*position*/, float /*scale*/) {}
};

/// The level's look: fog, the post effect and the effects that drift by at random.
class ILevelLook {
public:
    virtual ~ILevelLook() = default;
    virtual void SetFogEnable(bool /*on*/) {}
    /// Null switches it off.
    virtual void SetPostEffect(const char* /*name*/) {}
    virtual void AddRandomEnvEffect(const char* /*resourceName*/, std::uint32_t /*minInterval*/,
                                    std::uint32_t /*maxInterval*/) {}
    virtual void SetFogRange(float /*start*/, float /*end*/) {}
    virtual void SetFogColor(kelvor::video::SColor /*color*/) {}
    virtual void SetFarClip(float /*distance*/) {}
    /// Modulates the characters' lighting.
    virtual void SetBGAmbientColor(kelvor::video::SColor /*color*/) {}
};

/// Who is in the party.
class IPartyRoster {
public:
    virtual ~IPartyRoster() = default;
    /// A member that the party has already comes back unchanged; null when nobody could join.
    virtual CPlayer* AddPartyMember(const char* /*name*/, const char* /*resourceName*/, int /*memberLevel*/) {
        return nullptr;
    }
    /// The member's level, experience, points and equipment are kept for a return.
    virtual void DeletePartyMember(const char* /*name*/) {}
};
