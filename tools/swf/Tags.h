#pragma once

#include "tools/swf/Movie.h"

#include <optional>
#include <string>
#include <string_view>

/// The tags of timelines, symbols, scripts and buttons. Byte code comes with its end action.
namespace swf {

struct Filter {
    enum class Kind { DropShadow = 0, Blur = 1, Glow = 2 };

    Kind kind = Kind::Blur;
    double blurX = 0, blurY = 0;  ///< In pixels.
    int passes = 1;
    // Drop shadows and glows.
    Color color = {};
    double strength = 1;
    // Drop shadows.
    double angle = 0;  ///< In radians.
    double distance = 0;
};

/// A script that a placed clip runs on some events. Movies before version 6 store these differently and cannot have
/// them.
struct ClipAction {
    enum Event : uint32_t {
        Load = 0x1,
        EnterFrame = 0x2,
        Unload = 0x4,
        Press = 0x400,
        Release = 0x800,
        KeyPress = 0x20000,
        Construct = 0x40000,
    };

    uint32_t events = 0;
    Bytes code = {};
    int key = 0;  ///< For KeyPress.
};

/// What is left out stays as it is, or is the identity for a new object.
struct Placement {
    int depth = 1;
    std::optional<int> id = {};
    std::string name = {};
    std::optional<Matrix> matrix = {};
    std::optional<ColorTransform> color = {};
    std::optional<int> ratio = {};  ///< 0 to 65535.
    int clipDepth = 0;              ///< Not 0: a mask for the depths up to this one.
    std::optional<int> blendMode = {};
    std::vector<Filter> filters = {};
    std::vector<ClipAction> clipActions = {};
};

/// Puts a new object at the depth.
Tag place(const Placement& placement);
/// Changes the object at the depth or, with an id, puts another one in its place.
Tag modify(const Placement& placement);
Tag removeAt(int depth);

Tag frameLabel(std::string_view label);
Tag backgroundColor(Color color);
Tag doAction(const Bytes& code);
Tag doInitAction(int spriteId, const Bytes& code);
Tag exportAsset(int id, std::string_view name);
Tag importAsset(std::string_view url, int id, std::string_view name);

struct ButtonRecord {
    enum State { Up = 1, Over = 2, Down = 4, HitTest = 8 };

    int states = Up;
    int id = 0;
    int depth = 1;
    Matrix matrix = {};
    ColorTransform color = {};
};

struct ButtonAction {
    enum Condition {
        RollOver = 1,
        RollOut = 2,
        Press = 4,
        Release = 8,
        DragOut = 16,
        DragOver = 32,
        ReleaseOutside = 64
    };

    int conditions = 0;
    Bytes code = {};
    int key = 0;
};

Tag defineButton(int id, const std::vector<ButtonRecord>& records, const std::vector<ButtonAction>& actions);

}  // namespace swf
