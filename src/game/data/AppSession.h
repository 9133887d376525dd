#pragma once

#include "game/data/Host.h"
#include "game/data/Singleton.h"
#include "game/data/VariableRes.h"

#include <cstdint>
#include <string>

/// The in-game menu that the next frame is to open.
enum class InGameMenuRequest { None = 0, Field = 1, Battle = 2, Race = 3 };

/// What the pieces of the running application tell one another between frames, across the floors: the display size
/// that the menus and the splash are drawn for, the device class that the host reported, the in-game menu that a
/// screen asked for, the data's version, the battle's pause, and whether the question that shows is a question to quit.
/// One per application, made on its first use and ended with the application, so a game made again in the process
/// starts from these values. Renderer thread only.
class AppSession : public Singleton<AppSession> {
public:
    static AppSession& current() { return *GetInstance(); }

    /// The display's size as the host gave it at start-up.
    int displayWidth = kAssumedDisplayWidth;
    int displayHeight = kAssumedDisplayHeight;
    /// The device class (VariableRes::Capability) that the host's start took from the phone's maker: weaker devices
    /// load lighter files and draw less. Every reader takes Middle too, though the host never reports it.
    std::int32_t deviceCapability = VariableRes::Low;
    /// Opened by the application at the start of the next frame, which sets it back to None.
    InGameMenuRequest menuRequest = InGameMenuRequest::None;
    /// The version that the data folder names (its version.txt), which the developer screen shows; read at start-up.
    std::string versionText;
    /// While set (by a tutorial), the battle's automatic combatants do not ask for their turn.
    bool battleIdle = false;
    /// While the title's or the in-game menu's question whether to quit shows; BACK then answers it yes.
    bool quitQuestionShown = false;

private:
    friend class Singleton<AppSession>;
    AppSession() = default;
};
