#pragma once

#include "menuqz/RenderQZ.h"

#include <array>
#include <cstdint>
#include <string>

namespace qbswf {

class as_object;

/// A full-screen movie that drives itself through native script functions: it asks for sounds, strings, the
/// language, keys, cursors and game data, and is told of key, controller and cursor changes. The hooks answer
/// false, none or 0 here; a product derives from it to give them meaning.
class FlashQZ : public RenderQZ, public RenderQZ::EventListener {
public:
    struct SoundEvent {
        std::string name;
        double volume = 1;
    };
    struct KeyState {
        std::int32_t controller = 0;
        std::int32_t key = 0;
        std::int32_t pressed = 0;
    };
    struct ControllerState {
        std::int32_t value = 0;
        bool connected = false;
    };

    FlashQZ();
    ~FlashQZ() override;

    void Unload() override;
    void UpdateCursor(const Cursor& cursor, int controller) override;

    virtual bool StartSound(const SoundEvent&) { return false; }
    virtual bool StopSound(const SoundEvent&) { return false; }
    /// Null for no text.
    virtual const char* GetString(const char* /*table*/, int /*id*/) { return nullptr; }
    virtual bool SetLanguage(const char*) { return false; }
    virtual double GetKeyState(const KeyState&) { return 0; }
    /// The controller's cursor, in movie pixels, and its buttons as "state".
    virtual as_object* GetCursorState(int controller);
    virtual bool GetGameData(const char*, as_value&) { return false; }
    virtual bool SetGameData(const char*, const as_value&) { return false; }

    void OnEvent(Event&) override {}
    void OnFSCommand(const char*, const char*) override {}
    bool CanHandleEvent(Event&) override { return true; }

    void SendControllerState(const ControllerState& state);
    void SendKeyState(const KeyState& state);

private:
    std::array<smart_ptr<as_object>, kControllerCount> m_cursorStates;
};

}  // namespace qbswf
