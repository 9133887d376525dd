#include "support/Troubles.h"

#include "support/RunningGame.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace support {
namespace {

/// A touch's own handlers on a button, which a movie defines only where it wants them: the screens' calls are what
/// a movie must answer.
bool isTouchHandler(const std::string& call) {
    static constexpr std::string_view kHandlers[] = {"on_focus_in", "on_focus_out",     "on_clicked", "onPress",
                                                     "onRelease",   "onReleaseOutside", "onRollOver", "onRollOut",
                                                     "onDragOver",  "onDragOut"};
    const std::string_view function = std::string_view(call).substr(call.rfind(' ') + 1);
    return std::find(std::begin(kHandlers), std::end(kHandlers), function) != std::end(kHandlers);
}

/// The game's console says so when it looks up a sound, an item, an ability level or a party member that its data
/// lacks.
bool isMiss(std::string_view line) {
    return line.find("Not Find") != std::string_view::npos;
}

}  // namespace

Troubles::Troubles() {
    m_previous =
        platform::setLogSink([this](platform::LogPriority priority, std::string_view tag, std::string_view text) {
            if (priority < platform::LogPriority::Error) return;
            const std::lock_guard hold(m_lock);
            m_errors.push_back("log " + std::string(tag) + ": " + std::string(text));
        });
    m_previousListener = setGamePrintListener([this](std::string_view text) {
        if (!isMiss(text)) return;
        while (text.ends_with('\n')) text.remove_suffix(1);
        const std::lock_guard hold(m_lock);
        m_errors.push_back("console: " + std::string(text));
    });
}

Troubles::~Troubles() {
    setGamePrintListener(std::move(m_previousListener));
    platform::setLogSink(std::move(m_previous));
}

void Troubles::watch(RunningGame& game) {
    game.watchGlErrors();
}

std::vector<std::string> Troubles::take(RunningGame& game) {
    std::vector<std::string> all;
    {
        const std::lock_guard hold(m_lock);
        all = std::exchange(m_errors, {});
    }
    for (std::string& line : m_engine.errors()) all.push_back("engine: " + line);
    m_engine.clear();
    for (std::string& call : game.takeMissingCallbacks())
        if (!isTouchHandler(call)) all.push_back("missing callback: " + call);
    for (std::string& command : game.takeUnhandledCommands()) all.push_back("unhandled command: " + command);
    for (std::string& error : game.takeGlErrors()) all.push_back("GL " + error);
    return all;
}

std::string Troubles::takeText(RunningGame& game) {
    std::string text;
    for (const std::string& line : take(game)) text += "\n  " + line;
    return text;
}

}  // namespace support
