/*
 * Plays the game's sounds through the kiru library, mostly by names that a script registers
 * through SetSoundMap. A request by name is resolved to an id and a file, and ends, like one by
 * path, in StartFile, which loads the data, starts an emitter and adds a record to m_loadedSounds.
 * Stopping, pausing or pitching selected sounds goes back through those records, matched by id or
 * type in ForEachEmitter. Update drops the records whose emitters are gone, so it has to run
 * regularly. The current music and ambient loop are remembered as names on top of this, and decide
 * whether a new request replaces, keeps or restarts a sound.
 */
#include "game/sound/KiruSoundManager.h"

#include "game/data/ApplicationPorts.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"

#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruUtils.h"
#include "kiru/io/FileSystemInterface.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWavDecoder = 1;
// Voices started by path share this id, which is how StopVoice finds them. Table ids count up from
// 0, so a table would need more than 30000 SetSoundMap calls to collide with it.
constexpr int kVoiceByPathId = 30000;
constexpr int kEffectByFileId = -1;
// The size of the handle arrays in Update and ForEachEmitter, so one call reaches at most ten
// emitters of a record. StartFile makes a single emitter for each record.
constexpr int kEmittersPerSound = 10;
// CleanUp stops ids 0 to 999. Table ids above that would escape it, so this has to grow with the
// table.
constexpr int kHighestCleanedId = 999;
constexpr float kShortFade = 0.05f;
constexpr float kSoundFade = 0.5f;
constexpr char kSoundPack[] = "./data/Sound/soundpack/";
constexpr char kSoundInfoScript[] = "data/script/soundinfo.lua";
constexpr char kUnknownSoundFile[] = "UI_Back";

void notFound(std::string_view name) {
    // The copy supplies the terminating null that %s needs, which a string_view does not promise.
    gamePrint("-----------> Not Find Sound : %s \n", std::string(name).c_str());
}

/// The bank and the fade-in that a sound of a type starts with; bank -1 keeps the library's default.
struct TypeStart {
    int bank;
    float fade;
};

// Effects start at full volume, the other types fade in over half a second. The constructor sets
// limits for banks 0 to 2 only, so the ambient bank 3 keeps whatever the library gives it.
TypeStart startOf(int type) {
    switch (type) {
    case SOUND_MUSIC: return {2, kSoundFade};
    case SOUND_EFFECT: return {0, 0};
    case SOUND_VOICE: return {1, kSoundFade};
    case SOUND_AMBIENT: return {3, kSoundFade};
    default: return {-1, kSoundFade};
    }
}

/// A name that stays inside the sound pack: no parent steps, no absolute path.
bool staysInPack(std::string_view fileName) {
    if (fileName.empty() || fileName.front() == '/' || fileName.front() == '\\') return false;
    std::size_t start = 0;
    // Compares whole path parts: "a/../b" yields "a", then "..", and is refused, while "a..b" is a
    // single part and passes. With a trailing slash, start equals the size once and gives an empty
    // part. The next start is past the end, which closes the loop before substr could throw.
    while (start <= fileName.size()) {
        std::size_t end = fileName.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = fileName.size();
        if (fileName.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

kelvor::io::IReadFile* asFile(void* handle) {
    return static_cast<kelvor::io::IReadFile*>(handle);
}

}  // namespace

void KiruSoundManager::CreateInstance() {
    // The lambdas are written inside a member function because the constructor and destructor are
    // private.
    ApplicationServices::Get<KiruSoundManager>([] { return new KiruSoundManager(); },
                                               [](KiruSoundManager* made) { delete made; });
}

void KiruSoundManager::DeleteInstance() {
    ApplicationServices::End<KiruSoundManager>();
}

KiruSoundManager::KiruSoundManager() : m_engine(kiru::KiruEngine::GetKiruEngine()) {
    // The callbacks are in place before Initialize, so the library has them from its first file
    // access on.
    if (GameCommon::isPackedMode()) {
        kiru::FileSystemInterface::GetInstance();
        auto& io = kiru::FileSystemInterface::m_IOFunc;
        io.open = kiru_OpenFile;
        io.close = kiru_CloseFile;
        io.read = kiru_Read;
        io.seek = kiru_Seek;
        io.tell = kiru_Tell;
        io.write = kiru_Write;
    }
    m_engine.Initialize();
    m_soundMap.clear();
    m_aliasMap.clear();
    // Thirty effects, one voice started by name, and two music tracks: the paused field's and the menu's.
    m_engine.SetPriorityBank(0, 0, 30, kiru::PriorityBankBehavior::EvictOldest);
    // This limit does not cover PlayVoice, which passes no bank and stops its predecessor itself.
    m_engine.SetPriorityBank(1, 0, 1, kiru::PriorityBankBehavior::EvictOldest);
    m_engine.SetPriorityBank(2, 0, 2, kiru::PriorityBankBehavior::EvictOldest);
}

KiruSoundManager::~KiruSoundManager() {
    m_soundMap.clear();
    m_aliasMap.clear();
    // The data handles have to go before the engine that issued them. Left to the member
    // destructors, they would be released only after this body, when the engine is already
    // destroyed.
    UnloadAllSounds();
    kiru::KiruEngine::DestroyKiruEngine();
}

// The table of names.

bool KiruSoundManager::SetSoundMapTable() {
    return ports::get<IScriptCalls>().CallFile(kSoundInfoScript, true) != 0;
}

// The first entry wins, yet the id is spent: registering "A" twice uses ids 0 and 1, "A" keeps 0
// and the next name gets 2. A repeated name can still bring a new alias, which then leads to the
// first entry's file.
void KiruSoundManager::SetSoundMap(const std::string& name, const std::string& alias, const std::string& file) {
    const int id = m_nextSoundId++;
    m_soundMap.try_emplace(name, sSound_Info{name, id, alias, file});
    if (!alias.empty()) m_aliasMap.try_emplace(alias, name);
}

// Silent for an unknown name, unlike the other lookups. The -1 it returns is also the id of
// effects played by file name, so check the name before passing the result to Stop.
int KiruSoundManager::GetSoundMapID(std::string_view name) const {
    const auto found = m_soundMap.find(name);
    return found == m_soundMap.end() ? NO_SOUND : found->second.id;
}

std::string KiruSoundManager::GetSoundMapResource(std::string_view name) const {
    const auto found = m_soundMap.find(name);
    if (found != m_soundMap.end()) return found->second.file;
    notFound(name);
    return kUnknownSoundFile;
}

bool KiruSoundManager::IsKnown(std::string_view name) const {
    if (m_soundMap.contains(name)) return true;
    notFound(name);
    return false;
}

// The pointer stays good as long as the manager lives: map nodes do not move, and the aliases are
// cleared only in the constructor and destructor.
const std::string* KiruSoundManager::NameOfAlias(std::string_view alias) const {
    const auto found = m_aliasMap.find(alias);
    if (found != m_aliasMap.end()) return &found->second;
    notFound(alias);
    return nullptr;
}

void KiruSoundManager::Update(int) {
    // Looked up once for the whole sweep, as the current loop cannot change during it.
    const int ambientId = GetSoundMapID(m_currentAmbientName);
    std::array<kiru::EmitterHandle, kEmittersPerSound> emitters;
    std::erase_if(m_loadedSounds, [&](SSound& sound) {
        if (m_engine.GetEmitterHandles(sound.data, emitters.data(), kEmittersPerSound) > 0) return false;
        // The level's loop may be between two plays. Without a current loop the id is -1, which is also that of
        // every sound played by file name: those go when they end, like any other.
        if (ambientId != NO_SOUND && sound.id == ambientId) return false;
        sound.data = {};
        return true;
    });
}

// The member pointer selects whether records are matched by type or by id. Several records can
// match, since each play adds its own. Handles are copied to a local array before the action runs,
// so stopping one does not disturb the inner loop. The action must not add or remove records,
// because the outer loop is walking that vector.
template <typename Action>
void KiruSoundManager::ForEachEmitter(int SSound::*field, int value, Action action) {
    std::array<kiru::EmitterHandle, kEmittersPerSound> emitters;
    for (SSound& sound : m_loadedSounds) {
        if (sound.*field != value) continue;
        const int count = m_engine.GetEmitterHandles(sound.data, emitters.data(), kEmittersPerSound);
        for (int i = 0; i < count; ++i) action(emitters[static_cast<std::size_t>(i)]);
    }
}

// Effects and voices.

void KiruSoundManager::StartFile(const std::string& path, SSound sound, bool loop, int bank, float fadeSeconds) {
    // The sound's type is passed as its gain group, which is what lets SetSoundVolume address all
    // music or all effects together.
    sound.data = kiru::KiruUtils::LoadDataSourceFromFile(path.c_str(), kWavDecoder, sound.type);
    // The bank is set on the data before an emitter is made from it. Effects by file name and
    // voices by path pass -1 and skip this.
    if (bank >= 0) m_engine.SetPriorityBankId(sound.data, bank);
    const kiru::EmitterHandle emitter = m_engine.CreateEmitter(sound.data, 0, nullptr);
    m_engine.Play(emitter, loop, fadeSeconds);
    // The record keeps the data handle after this function returns; without it the local copy
    // would let go of data that is still playing.
    m_loadedSounds.push_back(std::move(sound));
}

int KiruSoundManager::PlayName(std::string_view name, bool loop, int, int type) {
    LoadAndPlaySoundName(name, loop, type);
    return 0;
}

void KiruSoundManager::LoadAndPlaySoundName(std::string_view name, bool loop, int type) {
    const std::string resource = GetSoundMapResource(name);
    const char* path = GameCommon::getFileName(resource.c_str());
    const TypeStart start = startOf(type);
    // The lookup may give null, and building a std::string from null is undefined, hence the empty
    // string.
    StartFile(path ? path : "", SSound{type, GetSoundMapID(name), {}}, loop, start.bank, start.fade);
}

void KiruSoundManager::PlayBeatName(std::string_view name, bool loop, bool) {
    // Tested ahead of IsKnown, so that an empty name does not print a not-found line.
    if (name.empty()) return;
    if (!IsKnown(name)) return;
    m_lastEffectName = name;
    LoadAndPlaySoundName(name, loop, SOUND_EFFECT);
    std::printf("-----------> PlayBeatName : %s\n", std::string(name).c_str());
}

void KiruSoundManager::PlayBeatByFileName(std::string_view fileName) {
    // Movies name these files; a name that climbs out of the pack is refused.
    if (!staysInPack(fileName)) {
        std::printf("-----------> PlayBeatByFileName refused : %s\n", std::string(fileName).c_str());
        return;
    }
    const std::string whole = kSoundPack + std::string(fileName);
    const char* path = GameCommon::getFileName(whole.c_str());
    // With id -1 this effect cannot be stopped by name, but its type still puts it within reach of
    // PauseBeat, ResumeBeat and SetBeatPitch.
    StartFile(path ? path : "", SSound{SOUND_EFFECT, kEffectByFileId, {}}, false, -1, 0);
    std::printf("-----------> PlayBeatByFileName : %s\n", std::string(fileName).c_str());
}

void KiruSoundManager::Ani_PlaySoundName(std::string_view alias) {
    const std::string* name = NameOfAlias(alias);
    if (!name) return;
    std::printf("-----------> Ani_PlaySoundName : %s\n", std::string(alias).c_str());
    PlayBeatName(*name, false, false);
}

// Does what Ani_PlaySoundName does, but prints nothing for a step that plays.
void KiruSoundManager::Ani_StepSound(std::string_view alias) {
    const std::string* name = NameOfAlias(alias);
    if (!name || name->empty() || !IsKnown(*name)) return;
    m_lastEffectName = *name;
    LoadAndPlaySoundName(*name, false, SOUND_EFFECT);
}

void KiruSoundManager::PlayVoice(const std::string& path) {
    // Cuts the old voice without a fade; the new one fades in over 0.05 seconds.
    StopVoice();
    StartFile(path, SSound{SOUND_VOICE, kVoiceByPathId, {}}, false, -1, kShortFade);
}

void KiruSoundManager::PlayTestSound(int step) {
    const int size = static_cast<int>(m_aliasMap.size());
    m_testIndex += step;
    // Wraps for steps of one: with five aliases, 0 - 1 becomes 4 and 4 + 1 becomes 0. With no
    // aliases the index ends at -1 or 0, and the range check below returns before the map is
    // touched.
    if (m_testIndex < 0) m_testIndex = size - 1;
    if (m_testIndex == size) m_testIndex = 0;
    if (m_testIndex < 0 || m_testIndex >= size) return;
    // Counts through the map in the alphabetical order of the aliases, not in the order of
    // registration.
    const std::string name = std::next(m_aliasMap.begin(), m_testIndex)->second;
    std::printf("Play Sound : %d %s\n", m_testIndex, name.c_str());
    StopAllSounds();
    PlayBeatName(name, true, false);
}

void KiruSoundManager::StopBeatName(std::string_view name) {
    // An unknown name would resolve to -1 and stop the effects that were played by file name, so
    // it is filtered out here.
    if (m_soundMap.contains(name)) Stop(GetSoundMapID(name), 0);
}

void KiruSoundManager::StopVoice() {
    Stop(kVoiceByPathId, 0);
}

void KiruSoundManager::PauseBeat() {
    // Selects by type, so effects by name and by file are both paused, while music, voices and the
    // ambient loop go on.
    ForEachEmitter(&SSound::type, SOUND_EFFECT, [&](const auto& emitter) { m_engine.Pause(emitter, kShortFade); });
}

void KiruSoundManager::ResumeBeat() {
    ForEachEmitter(&SSound::type, SOUND_EFFECT, [&](const auto& emitter) { m_engine.Resume(emitter, kShortFade); });
}

void KiruSoundManager::SetBeatPitch(float pitch) {
    ForEachEmitter(&SSound::type, SOUND_EFFECT,
                   [&](const auto& emitter) { m_engine.SetPitch(emitter, pitch, kShortFade); });
}

// Music.

void KiruSoundManager::PlayMusicName(std::string name, bool loop, bool stopIfEmpty) {
    if (name.empty()) {
        if (stopIfEmpty) StopMusicName();
        return;
    }
    if (!IsKnown(name)) return;
    // The in-game menu's music plays over the paused music, which it must find again.
    if (name != m_currentMusicName && name != InGameMenuMusic) StopMusicName();
    // Asking for the current music again leaves it running without a break, unless
    // PlayMusicNameAgain has set its flag.
    if (!m_playingAgain && name == m_currentMusicName) return;
    // When StopMusicName has just cleared the current name, the previous one becomes empty too. It
    // holds a track when the menu's music starts over another: with "A" playing, previous becomes
    // "A" and RestartMusicName can go back to it.
    m_previousMusicName = m_currentMusicName;
    m_currentMusicName = name;
    m_musicLoop = loop;
    std::printf("--------> Play Music : %s\n", name.c_str());
    LoadAndPlaySoundName(name, loop, SOUND_MUSIC);
}

void KiruSoundManager::PlayMusicNameAgain(std::string name, bool loop) {
    // The flag only bypasses the early return for the current music. An earlier emitter of the
    // same track is not stopped on that path.
    m_playingAgain = true;
    PlayMusicName(std::move(name), loop, false);
    m_playingAgain = false;
}

void KiruSoundManager::StopMusicName() {
    if (m_currentMusicName.empty()) {
        StopAllSounds();
    } else {
        if (!m_soundMap.contains(m_currentMusicName)) return;
        std::printf("--------> Stop Music : %s\n", m_currentMusicName.c_str());
        Stop(GetSoundMapID(m_currentMusicName), 0);
    }
    m_currentMusicName.clear();
}

void KiruSoundManager::StartMusicName() {
    // Clears the current name first, so the start music begins afresh even if it was already
    // playing. With no current music this silences every other sound as well.
    StopMusicName();
    PlayMusicName(m_startMusicName, true, false);
    // The name is used once; another call without a new SetStartMusicName stops the music and
    // starts none.
    m_startMusicName.clear();
}

void KiruSoundManager::RestartMusicName() {
    // PlayMusicName takes its name by value, which matters here: it overwrites m_previousMusicName
    // before it has finished using the name.
    if (!m_previousMusicName.empty()) PlayMusicName(m_previousMusicName, m_musicLoop, true);
}

// The ambient loop.

void KiruSoundManager::PlayAmbient(std::string name, bool loop, bool stopIfEmpty) {
    if (name.empty()) {
        if (stopIfEmpty) StopAmbient();
        return;
    }
    if (!IsKnown(name)) return;
    // The same loop carries on unbroken, for example across two levels that share it.
    if (name == m_currentAmbientName) return;
    StopAmbient();
    if (m_currentAmbientName == name) return;
    m_previousAmbientName = m_currentAmbientName;
    m_currentAmbientName = name;
    m_musicLoop = loop;
    std::printf("--------> Play Ambient : %s\n", name.c_str());
    LoadAndPlaySoundName(name, loop, SOUND_AMBIENT);
}

void KiruSoundManager::StopAmbient() {
    if (m_currentAmbientName.empty() || !m_soundMap.contains(m_currentAmbientName)) return;
    std::printf("--------> Stop Music : %s\n", m_currentAmbientName.c_str());
    Stop(GetSoundMapID(m_currentAmbientName), 0);
    m_previousAmbientName = m_currentAmbientName;
    // Clearing the name also lets Update drop the record, which it keeps for as long as the loop
    // is the current one.
    m_currentAmbientName.clear();
}

void KiruSoundManager::StartAmbient() {
    PlayAmbient(m_levelAmbientName, true, false);
    // Used once, like the start music: a second call finds an empty name and leaves the running
    // loop alone.
    m_levelAmbientName.clear();
}

// Any sound, by id or name, and all sounds.

int KiruSoundManager::Stop(int id, int fadeMilliseconds) {
    // Converted to float before dividing, so 500 milliseconds give 0.5 seconds; integer division
    // would give 0.
    const float fade = static_cast<float>(fadeMilliseconds) / 1000;
    ForEachEmitter(&SSound::id, id, [&](const auto& emitter) { m_engine.Stop(emitter, fade); });
    return 1;
}

void KiruSoundManager::Pause(int id) {
    ForEachEmitter(&SSound::id, id, [&](const auto& emitter) { m_engine.Pause(emitter, kShortFade); });
}

void KiruSoundManager::Resume(int id) {
    ForEachEmitter(&SSound::id, id, [&](const auto& emitter) { m_engine.Resume(emitter, kShortFade); });
}

void KiruSoundManager::Resume(std::string_view name) {
    // The current music changes only if a record of the sound is still loaded. ResumeAmbient uses
    // the overload by id, so the ambient loop does not become the current music.
    const int id = GetSoundMapID(name);
    for (const SSound& sound : m_loadedSounds)
        if (sound.id == id) m_currentMusicName = name;
    Resume(id);
}

void KiruSoundManager::StopAllSounds() {
    std::printf("--------> Stop All Sounds\n");
    // Goes straight to the engine and leaves the current names alone. PlayMusicName for the same
    // track then returns early, while PlayMusicNameAgain starts it.
    m_engine.StopAllEmitters(kiru::kAllGroups, kShortFade);
}

void KiruSoundManager::PauseAllSounds() {
    m_engine.PauseAllEmitters(kiru::kAllGroups, kShortFade);
}

void KiruSoundManager::ResumeAllSounds() {
    m_engine.ResumeAllEmitters(kiru::kAllGroups, kShortFade);
}

void KiruSoundManager::CleanUp() {
    // Voices by path and effects by file name have ids outside this range and play on.
    for (int id = 0; id <= kHighestCleanedId; ++id) Stop(id, 0);
    m_currentMusicName.clear();
}

// Volumes and the listener.

void KiruSoundManager::SetSoundVolume(int group, float volume) {
    std::printf("Set Music Volume : %f \n", static_cast<double>(volume));
    // Turns percent into gain, so 50 becomes 0.5. Setting takes a group mask, while reading in
    // GetSoundVolume takes the group's number.
    m_engine.SetGroupGain(kiru::MaskOfGroup(group), volume / 100, kShortFade);
}

float KiruSoundManager::GetSoundVolume(int group) {
    return kiru::IsValidGroup(group) ? m_engine.GetGroupGain(group) * 100 : 0;
}

void KiruSoundManager::SetMasterVolume(float gain) {
    m_engine.SetMasterGain(gain, kShortFade);
}

float KiruSoundManager::GetMasterVolume() {
    return m_engine.GetMasterGain();
}

void KiruSoundManager::SetListenerPos(const kelvor::core::vector3df& position, const kelvor::core::vector3df& forward,
                                      const kelvor::core::vector3df& up) {
    // Coordinates are passed on unscaled; ConvertVisual3DToSound3D is the step that turns
    // centimetres into metres.
    m_engine.Set3DListenerPosition(position.x, position.y, position.z);
    m_engine.Set3DListenerOrientation(forward.x, forward.y, forward.z, up.x, up.y, up.z);
}

// The interface by id.

void KiruSoundManager::PlayMusic(int id, bool loop, bool stopIfNone) {
    if (id == NO_SOUND) {
        if (stopIfNone) StopMusic();
        return;
    }
    // Music by id has its own current and previous state, separate from the names above.
    if (id == m_currentMusicId) return;
    StopMusic();
    m_previousMusicId = m_currentMusicId;
    m_currentMusicId = id;
    m_musicLoop = loop;
    Play(id, loop, 0, SOUND_MUSIC);
}

void KiruSoundManager::StopMusic() {
    if (m_currentMusicId == NO_SOUND) return;
    Stop(m_currentMusicId, 0);
    m_currentMusicId = NO_SOUND;
}

void KiruSoundManager::RestartMusic() {
    if (m_previousMusicId != NO_SOUND) PlayMusic(m_previousMusicId, m_musicLoop, true);
}

void KiruSoundManager::PlayBeat(int id, bool loop, bool) {
    if (id != NO_SOUND) Play(id, loop, 0, SOUND_EFFECT);
}

void KiruSoundManager::Ipod_InitSet() {
    m_ipodPlayingState = 3;
    m_preIpodPlayingState = 3;
}

// "a/b.wav" gives "b.wav", a path without a slash gives itself, and "a/" gives an empty string.
// The result points into the argument and lives no longer than it.
const char* KiruSoundManager::getFileName(const char* path) {
    if (!path || !*path) return nullptr;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Packed mode: the library reads through the engine's file system.

void* KiruSoundManager::kiru_OpenFile(const char* path, kiru::KiruFileAccessMode) {
    kelvor::IDevice* device = ports::get<IEngine>().getDevice();
    kelvor::io::IFileSystem* files = device ? device->getFileSystem() : nullptr;
    if (!files || !path) return nullptr;
    // Detaching hands the reference to the library as a bare handle; kiru_CloseFile gives it back
    // with drop. Each opened file therefore needs its close.
    return files->createAndOpenFile(path).detach();
}

void KiruSoundManager::kiru_CloseFile(void* file) {
    if (file) asFile(file)->drop();
}

int KiruSoundManager::kiru_Read(void* buffer, int size, int count, void* file) {
    // Also keeps the division below from dividing by zero.
    if (!file || size <= 0 || count <= 0) return 0;
    const int32_t bytes = asFile(file)->read(buffer, size * count);
    // Counts whole items, as fread does: 18 bytes read with a size of 4 give 4. A failed read
    // gives 0.
    return bytes > 0 ? bytes / size : 0;
}

int KiruSoundManager::kiru_Write(const void*, int, int, void*) {
    return 0;
}

int KiruSoundManager::kiru_Seek(void* file, int offset, kiru::KiruFileSeekOrigin origin) {
    if (!file) return -1;
    kelvor::io::IReadFile& read = *asFile(file);
    bool moved = false;
    switch (origin) {
    case kiru::KiruFileSeekOrigin::Current: moved = read.seek(offset, true); break;
    // Turned into an absolute position: in a file of 100 bytes, an offset of -10 seeks to 90.
    case kiru::KiruFileSeekOrigin::End: moved = read.seek(static_cast<long>(read.getSize()) + offset); break;
    default: moved = read.seek(offset); break;
    }
    // The library's contract, like the C library's: 0 on success.
    return moved ? 0 : -1;
}

int KiruSoundManager::kiru_Tell(void* file) {
    return file ? asFile(file)->getPos() : -1;
}
