#pragma once

#include "platform/Clock.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "tools/swf/Tags.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace support {

/// A player whose files, log and FSCommands are the test's own.
class FlashFixture : public testing::Test {
protected:
    using Lines = std::vector<std::string>;

    FlashFixture();
    ~FlashFixture() override;

    /// Byte code, and a DoAction tag, from source. An error fails the test.
    static swf::Bytes compile(std::string_view source);
    static swf::Tag script(std::string_view source) { return swf::doAction(compile(source)); }
    /// Defines a plain rectangle from the origin, in pixels. Drawing it notes "box <id>" with a RecordingRenderer.
    static swf::Tag defineBox(int id, int width = 10, int height = 10);

    /// Loads the movie under a new name. It becomes `root`, on its first frame and not yet advanced.
    void load(const swf::Movie& movie);
    void load(const swf::Tags& tags) { load(swf::Movie{.tags = tags}); }
    void load(std::initializer_list<swf::Tag> tags) { load(swf::Tags(tags)); }
    void runFrames(int count = 1);
    /// Runs source code on the root clip, now.
    void execute(std::string_view source);
    /// The value of an expression on the root clip, as text.
    std::string evaluate(const std::string& expression);

    /// By path from the root clip, such as "menu.button"; null when there is none.
    qbswf::character* find(const char* path) const;
    qbswf::sprite_instance* clip(const char* path = "") const {
        return qbswf::cast_to<qbswf::sprite_instance>(find(path));
    }

    /// What has arrived since the last call. A command reads "name" or "name arguments".
    Lines takeCommands() { return std::exchange(m_commands, {}); }
    std::string takeLog() { return std::exchange(m_log, {}); }

    std::map<std::string, swf::Bytes> files;
    int filesOpened = 0;
    /// Runs inside each FSCommand.
    std::function<void(const std::string& command)> onCommand;

    qbswf::player_context context;
    qbswf::smart_ptr<qbswf::player> player;
    qbswf::smart_ptr<qbswf::root> root;

private:
    platform::FrozenClock m_clock;
    Lines m_commands;
    std::string m_log;
};

}  // namespace support
