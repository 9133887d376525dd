/*
 * Holds nine player settings and moves them to and from a 40-byte file: a 32-bit version, then
 * nine 32-bit integers. The constructor loads the file over the members' initial values; later
 * changes stay in memory until DoSaveOption writes them. The held functions bring numbers into
 * range both on load and in the setters, so both paths keep the same limits. Music volume also
 * goes out to the sound side.
 */
#include "game/menus/GameOption.h"

#include "game/data/Host.h"
#include "game/sound/KiruSoundManager.h"
#include "platform/Bytes.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The host's music players whose volume follows the music option; 44 plays at its own volume.
constexpr int kMusicPlayerCount = 60;
constexpr int kOwnVolumePlayer = 44;
// These lie beyond the 0 to 59 that the loop in setMusicVolume covers, so they need their own
// pass.
constexpr std::array kExtraMusicPlayers{472, 474};

}  // namespace

GameOption::GameOption() {
    DoLoadOption();
}

std::filesystem::path GameOption::filePath() {
    return std::filesystem::path(platform::saveFolder()) / kFileName;
}

// These repeat the member initialisers in the header, so change both together. Only the members
// change: nothing is saved and no player's volume is set.
void GameOption::resetToDefaults() {
    m_musicVolume = 3;
    m_fxVolume = 3;
    m_voiceEnable = 1;
    m_fullPartyControl = 0;
    m_gameTipEnable = 0;
    m_battleSpeed = 3;
    m_joystickSens = 2;
    m_language = 0;
    m_customizeJoystick = 0;
}

int GameOption::heldVolume(int volume) {
    return std::clamp(volume, 0, kMaxVolume);
}

int GameOption::heldBattleSpeed(int speed) {
    return std::clamp(speed, kMinBattleSpeed, kMaxBattleSpeed);
}

int GameOption::heldJoystickSens(int sensitivity) {
    return std::clamp(sensitivity, kMinJoystickSens, kMaxJoystickSens);
}

void GameOption::DoLoadOption() {
    const auto contents = platform::readFile(filePath(), kFileSize, platform::Beyond::Cut);
    if (!contents || contents->size() < kFileSize) return;
    platform::ByteReader reader(*contents);
    if (reader.read<std::uint32_t>() != kVersion) return;
    // All nine are read before a member is touched, so a failed read cannot leave a mix of old and
    // new settings.
    std::array<std::int32_t, 9> values{};
    for (auto& value : values) value = reader.read<std::int32_t>();
    if (!reader.ok()) return;

    m_musicVolume = heldVolume(values[0]);
    m_fxVolume = heldVolume(values[1]);
    m_voiceEnable = heldSwitch(values[2]);
    m_fullPartyControl = heldSwitch(values[3]);
    m_gameTipEnable = heldSwitch(values[4]);
    m_battleSpeed = heldBattleSpeed(values[5]);
    m_joystickSens = heldJoystickSens(values[6]);
    // A language that the game has no texts for would show every text empty.
    if (values[7] >= 0 && values[7] < kLanguageCount) m_language = values[7];
    m_customizeJoystick = heldSwitch(values[8]);
    // Passes on the held value: a stored 25 arrives as 10. Without a sound manager the volume is
    // only kept.
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->SetOptVolume(static_cast<float>(m_musicVolume));
}

bool GameOption::DoSaveOption() const {
    platform::ByteWriter writer;
    writer.write<std::uint32_t>(kVersion);
    // This order is the file's layout and must match the indices in DoLoadOption.
    for (std::int32_t value : {m_musicVolume, m_fxVolume, m_voiceEnable, m_fullPartyControl, m_gameTipEnable,
                               m_battleSpeed, m_joystickSens, m_language, m_customizeJoystick})
        writer.write<std::int32_t>(value);
    return platform::replaceFile(filePath(), writer.bytes());
}

void GameOption::setMusicVolume(int volume) {
    std::printf("-----------> SOUND VOLUME------------------11111111111111---------------------> : %d\n", volume);
    const int held = heldVolume(volume);
    const auto setPlayer = [held](int player) {
        nativeSetVolumeBig(player, static_cast<float>(held));
        std::printf("-----------> setVolumeBig : %d %d\n", player, held);
    };
    // With the extras, 61 players are set: 60 less one, plus two.
    for (int player = 0; player < kMusicPlayerCount; ++player)
        if (player != kOwnVolumePlayer) setPlayer(player);
    for (int player : kExtraMusicPlayers) setPlayer(player);
    m_musicVolume = held;
}

void GameOption::setFXVolume(int volume) {
    std::printf("-----------> SOUND VOLUME------------------222222222222---------------------> : %d\n", volume);
    m_fxVolume = heldVolume(volume);
}
