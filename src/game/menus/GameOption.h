#pragma once

#include "game/data/Singleton.h"

#include <cstdint>
#include <filesystem>

/// The player's settings, kept in "VQ_Option.sav" in the save folder. Loaded when first asked for; saved by
/// DoSaveOption, which the game calls when the options screen closes and when the game ends (never from a static
/// destructor, when what the save needs may already be gone).
class GameOption : public Singleton<GameOption> {
public:
    static constexpr char kFileName[] = "VQ_Option.sav";
    static constexpr std::uint32_t kVersion = 4;
    static constexpr std::size_t kFileSize = 40;
    static constexpr int kLanguageCount = 9;

    GameOption();

    static std::filesystem::path filePath();
    /// Whether the running application made the settings, which may then have changed.
    static bool exists() { return ApplicationServices::Find<GameOption>() != nullptr; }

    /// The range that the option screen offers for each value, which the file and the setters are held to: a value
    /// beyond would stop the battles' gauges (a battle speed of -5 or less), put the stick on one side and its touches
    /// on the other, or set gains that no screen shows.
    static constexpr int kMaxVolume = 10;
    static constexpr int kMinBattleSpeed = 0, kMaxBattleSpeed = 8;
    static constexpr int kMinJoystickSens = 1, kMaxJoystickSens = 4;
    static int heldVolume(int volume);
    /// A switch is on for any value but 0, as the game reads it, and is kept as 1.
    static int heldSwitch(int on) { return on != 0 ? 1 : 0; }
    static int heldBattleSpeed(int speed);
    static int heldJoystickSens(int sensitivity);

    /// A missing, short or wrong-version file leaves every value as it is. A stored language that the game does not
    /// have keeps the current one, since it would leave every text empty; the other values are held to their ranges.
    void DoLoadOption();
    /// False, with the reason logged, when the file could not be replaced; the old one is then still whole.
    bool DoSaveOption() const;

    int getMusicVolume() const { return m_musicVolume; }
    int getFXVolume() const { return m_fxVolume; }
    int getVoiceEnable() const { return m_voiceEnable; }
    int getFullPartyControl() const { return m_fullPartyControl; }
    int getGameTipEnable() const { return m_gameTipEnable; }
    int getBattleSpeed() const { return m_battleSpeed; }
    int getJoystickSens() const { return m_joystickSens; }
    int getLanguage() const { return m_language; }
    int getCustomizeJoystic() const { return m_customizeJoystick; }

    /// Also sets the host's music volume. The volumes, too, are held to their range.
    void setMusicVolume(int volume);
    void setFXVolume(int volume);
    void setVoiceEnable(int on) { m_voiceEnable = heldSwitch(on); }
    void setFullPartyControl(int on) { m_fullPartyControl = heldSwitch(on); }
    void setGameTipEnable(int on) { m_gameTipEnable = heldSwitch(on); }
    void setBattleSpeed(int speed) { m_battleSpeed = heldBattleSpeed(speed); }
    void setJoystickSens(int sensitivity) { m_joystickSens = heldJoystickSens(sensitivity); }
    void setLanguage(int language) { m_language = language; }
    void setCustomizeJoystic(int right) { m_customizeJoystick = heldSwitch(right); }

    /// Back to the values of a first start, as if no file had been read.
    void resetToDefaults();

private:
    std::int32_t m_musicVolume = 3;
    std::int32_t m_fxVolume = 3;
    std::int32_t m_voiceEnable = 1;
    std::int32_t m_fullPartyControl = 0;
    std::int32_t m_gameTipEnable = 0;
    std::int32_t m_battleSpeed = 3;
    std::int32_t m_joystickSens = 2;
    std::int32_t m_language = 0;
    std::int32_t m_customizeJoystick = 0;
};
