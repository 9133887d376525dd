#pragma once

#include "game/menus/CTextManager.h"
#include "game/menus/MenuMgr.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/timeline/root.h"
#include "tools/swf/Movie.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace support {

/// The game's screens on movies made here, whose functions note their names and arguments in _root.log, as
/// "name(a,b);". Header only: the areas that use it link the game and test_flash already.
class RecordingScreens : public FlashFixture {
protected:
    RecordingScreens() {
        s_current = this;
        // No text table: a game run before in this process leaves the sample's.
        CTextManager::GetInstance()->Clear();
        RenderQZ::Initialize(RenderQZ::InitializationParameters{});
        qbswf::register_file_opener_callback([](const char* path) -> std::unique_ptr<qbswf::qb_file> {
            const auto file = s_current->files.find(path);
            if (file == s_current->files.end()) return nullptr;
            return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer,
                                                    static_cast<int>(file->second.size()), file->second.data());
        });
    }
    ~RecordingScreens() override {
        menus.reset();
        RenderQZ::Finalize();
        s_current = nullptr;
    }

    /// A movie at `path` whose functions note their calls.
    void movie(const std::string& path, std::initializer_list<const char*> functions) {
        std::string source =
            "_root.log = \"\";\n"
            "function note(n, a, b, c, d, e, f, g, h, i, j, k, l, m) {\n"
            "  var all = [a, b, c, d, e, f, g, h, i, j, k, l, m];\n"
            "  var s = n + \"(\";\n"
            "  for (var x = 0; x < 13; x++) {\n"
            "    if (all[x] === undefined) break;\n"
            "    s += (x == 0 ? \"\" : \",\") + all[x];\n"
            "  }\n"
            "  _root.log += s + \");\";\n"
            "}\n";
        for (const char* name : functions)
            source += std::string("function ") + name + "(a, b, c, d, e, f, g, h, i, j, k, l, m) { note(\"" + name +
                      "\", a, b, c, d, e, f, g, h, i, j, k, l, m); }\n";
        files[path] = swf::write(swf::Movie{.tags = {script(source), swf::showFrame()}});
    }
    /// What the screen's movie noted since the last call.
    static std::string takeLog(IMenuBase& screen) {
        if (!screen.GetRoot()) return "(no movie)";
        const std::string log = screen.GetRoot()->get_variable("log");
        screen.GetRoot()->set_variable("log", "");
        return log;
    }

    static inline RecordingScreens* s_current = nullptr;
    std::unique_ptr<MenuMgr> menus = std::make_unique<MenuMgr>();
};

}  // namespace support
