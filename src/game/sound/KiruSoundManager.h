#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ApplicationServices.h"
#include "kelvor/core/math/vector3d.h"
#include "kiru/engine/Handle.h"
#include "kiru/io/FileInterface.h"

namespace kiru {
class KiruEngine;
}

/// A sound's type is also its gain group in the sound library.
enum SoundType : int { SOUND_MUSIC = 1, SOUND_EFFECT = 2, SOUND_VOICE = 3, SOUND_AMBIENT = 4 };

/// A sound that "soundinfo.lua" has named.
struct sSound_Info {
    std::string name;
    int id = 0;
    std::string alias;  ///< What animation events call it.
    std::string file;
};

/// The game's only way to sound. It plays sounds by name, loading the file anew for each request, and knows which
/// music and which ambient loop are current. An unknown name is printed and plays nothing. For the frame thread only.
class KiruSoundManager {
public:
    static constexpr int NO_SOUND = -1;
    /// The music of the title, and the music that plays over the in-game menu (which does not end the field's).
    static constexpr char TitleMusic[] = "Bgm_Main";
    static constexpr char InGameMenuMusic[] = "bgm_ingame_menu";

    /// The running application's sound manager; null until start-up makes it, and after it is deleted.
    static KiruSoundManager* instance() { return ApplicationServices::Find<KiruSoundManager>(); }
    static void CreateInstance();
    static void DeleteInstance();

    // The table of names.

    /// Runs the script that calls SetSoundMap for each sound, through the game's script host; false when it did not
    /// run.
    bool SetSoundMapTable();
    /// The first sound of a name, and of an alias, stays; each call uses up an id.
    void SetSoundMap(const std::string& name, const std::string& alias, const std::string& file);
    int GetSoundMapID(std::string_view name) const;
    /// The sound's file; "UI_Back" for an unknown name.
    std::string GetSoundMapResource(std::string_view name) const;

    /// Lets go of the sounds that have ended.
    void Update(int ignored = 0);

    // Effects and voices.

    int PlayName(std::string_view name, bool loop, int ignored, int type);
    void LoadAndPlaySoundName(std::string_view name, bool loop, int type);
    void PlayBeatName(std::string_view name, bool loop = false, bool ignored = false);
    /// A file of the sound pack. A name that would lead out of the pack plays nothing.
    void PlayBeatByFileName(std::string_view fileName);
    void Ani_PlaySoundName(std::string_view alias);
    void Ani_StepSound(std::string_view alias);
    /// Replaces the voice that is speaking.
    void PlayVoice(const std::string& path);
    /// Steps through the aliases, for a developer's ears.
    void PlayTestSound(int step);

    void StopBeatName(std::string_view name);
    void StopVoice();
    void PauseBeat();
    void ResumeBeat();
    void SetBeatPitch(float pitch);

    // Music.

    /// Replaces the current music, unless that is the one asked for. The in-game menu's music leaves it in place.
    void PlayMusicName(std::string name, bool loop, bool stopIfEmpty);
    /// As PlayMusicName, but the music starts afresh even when it is the current one: a resume over the in-game menu.
    void PlayMusicNameAgain(std::string name, bool loop);
    /// With no current music, this stops every sound.
    void StopMusicName();
    /// Names the music that the next StartMusicName plays.
    void SetStartMusicName(std::string name) { m_startMusicName = std::move(name); }
    void StartMusicName();
    void RestartMusicName();
    const std::string& GetCurrentMusicName() const { return m_currentMusicName; }
    const std::string& GetLastMusicName() const { return m_previousMusicName; }

    // The ambient loop.

    void PlayAmbient(std::string name, bool loop, bool stopIfEmpty);
    void StopAmbient();
    /// Names the loop that the next StartAmbient plays.
    void SetLevelAmbientName(std::string name) { m_levelAmbientName = std::move(name); }
    void StartAmbient();
    void PauseAmbient() { Pause(m_currentAmbientName); }
    void ResumeAmbient() { Resume(GetSoundMapID(m_currentAmbientName)); }
    const std::string& GetCurrentAmbientName() const { return m_currentAmbientName; }
    /// The loop that StopAmbient last stopped.
    const std::string& GetPreviousAmbientName() const { return m_previousAmbientName; }

    // Any sound, by id or name, and all sounds.

    /// Always answers 1.
    int Stop(int id, int fadeMilliseconds);
    void Pause(int id);
    void Resume(int id);
    void Pause(std::string_view name) { Pause(GetSoundMapID(name)); }
    /// A sound that is resumed by name becomes the current music.
    void Resume(std::string_view name);
    void StopAllSounds();
    void PauseAllSounds();
    void ResumeAllSounds();
    /// Stops every named sound at once and forgets the current music.
    void CleanUp();
    void UnloadAllSounds() { m_loadedSounds.clear(); }
    const std::string& GetLastEffectName() const { return m_lastEffectName; }

    // Volumes and the listener.

    /// The group is a SoundType, and the volume runs from 0 to 100.
    void SetSoundVolume(int group, float volume);
    float GetSoundVolume(int group);
    /// From 0 to 1.
    void SetMasterVolume(float gain);
    float GetMasterVolume();
    void SetOptVolume(float value) { m_optionVolume = value / 10 * 100; }
    void SetListenerPos(const kelvor::core::vector3df& position, const kelvor::core::vector3df& forward,
                        const kelvor::core::vector3df& up);
    /// From the world's centimetres to the sound library's metres.
    static kelvor::core::vector3df ConvertVisual3DToSound3D(const kelvor::core::vector3df& v) { return v * 0.01f; }

    // The interface by id. It keeps track of its music, but this game has no sounds that load by id.

    void PlayMusic(int id, bool loop, bool stopIfNone);
    void StopMusic();
    void RestartMusic();
    void Play(int id, bool loop, int, int type) { LoadAndPlaySound(id, loop, type); }
    void PlayBeat(int id, bool loop, bool ignored);
    void Ani_PlaySound(int id) { PlayBeat(id, false, false); }
    void LoadAndPlaySound(int, bool, int) {}
    void UnloadSound(int) {}
    void StopBeat() {}
    void StopBeatName() {}
    void Ani_PlaySound(const char*) {}
    void PlayerRunStepSound(std::string_view, std::string_view) {}
    void ReleaseLvlSounds() {}
    int getSoundId(const char*) { return NO_SOUND; }
    bool IsSoundPlaying(int) { return false; }
    int Play3D(int, bool, const kelvor::core::vector3df&) { return 0; }
    std::string GetEventSoundName(int) { return {}; }
    int GetEventSoundEnum(std::string_view) { return 0; }

    // Other phones let the player's own music play beside the game; on this one there is nothing to do.

    int m_ipodPlayingState = 2;
    int m_preIpodPlayingState = 2;
    void Ipod_InitSet();
    void Ipod_Play() {}
    void Ipod_Pause() {}
    void Ipod_GlobalLoading() {}
    void ApplicationDidBecomeActive() {}
    void ApplicationWillResignActive() {}

    /// What follows the last '/'; null for an empty path.
    static const char* getFileName(const char* path);

private:
    /// Holds a sound's data for as long as it plays.
    struct SSound {
        int type;
        int id;
        kiru::DataHandle data;
    };

    KiruSoundManager();
    ~KiruSoundManager();

    // In packed mode the library reads its files through the engine's file system; a handle is an IReadFile.
    static void* kiru_OpenFile(const char* path, kiru::KiruFileAccessMode mode);
    static void kiru_CloseFile(void* file);
    static int kiru_Read(void* buffer, int size, int count, void* file);
    static int kiru_Write(const void* buffer, int size, int count, void* file);
    static int kiru_Seek(void* file, int offset, kiru::KiruFileSeekOrigin origin);
    static int kiru_Tell(void* file);

    /// Prints the name when it is unknown.
    bool IsKnown(std::string_view name) const;
    const std::string* NameOfAlias(std::string_view alias) const;
    void StartFile(const std::string& path, SSound sound, bool loop, int bank, float fadeSeconds);
    template <typename Action>
    void ForEachEmitter(int SSound::*field, int value, Action action);

    kiru::KiruEngine& m_engine;
    std::map<std::string, sSound_Info, std::less<>> m_soundMap;
    std::map<std::string, std::string, std::less<>> m_aliasMap;
    int m_nextSoundId = 0;
    std::vector<SSound> m_loadedSounds;

    std::string m_startMusicName;
    std::string m_previousMusicName;
    std::string m_currentMusicName;
    std::string m_levelAmbientName;
    std::string m_previousAmbientName;
    std::string m_currentAmbientName;
    std::string m_lastEffectName;
    int m_currentMusicId = NO_SOUND;
    int m_previousMusicId = NO_SOUND;
    bool m_musicLoop = true;      ///< Of the last music or ambient request.
    bool m_playingAgain = false;  ///< While PlayMusicNameAgain runs.

    int m_testIndex = 0;
    float m_optionVolume = 3;
};

inline void my_iPodStateChanged_handler(int) {}
