#pragma once

#include "game/menus/MenuMgr.h"
#include "support/ScreenMovies.h"
#include "tools/swf/Movie.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace support {

/// The game's screens on movies made here, whose functions note their names and arguments in _root.log, as
/// "name(a,b);".
class RecordingScreens : public ScreenMovies {
protected:
    ~RecordingScreens() override { menus.reset(); }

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
    std::unique_ptr<MenuMgr> menus = lentMenus();
};

}  // namespace support
