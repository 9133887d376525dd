#include "MovieSeeds.h"

#include "qbswf/script/standard_members.h"
#include "tools/actionscript/Assembler.h"
#include "tools/actionscript/Compiler.h"
#include "tools/swf/Bitmaps.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"
#include "tools/swf/Text.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

using namespace swf;

Bytes code(std::string_view source, std::string_view name) {
    actionscript::Compilation compiled = actionscript::compile(source, name);
    if (!compiled) throw std::runtime_error(compiled.error);
    return compiled.code;
}

/// A square of 32 pixels filled with `fill`.
Tag square(int id, Color fill) {
    return defineShape(id, {.bound = {0, 640, 0, 640},
                            .fills = {{.color = fill}},
                            .lines = {{.width = 20, .color = {0, 0, 0, 255}}},
                            .records = polygon({{0, 0}, {640, 0}, {640, 640}, {0, 640}}, true)});
}

/// A movie with a square exported as "box" and a clip "clip" of it on the stage, then the script.
Bytes scripted(std::string_view source, std::string_view name, Tags more = {}) {
    Tags tags = {square(1, {200, 40, 40, 255}), defineSprite(2, {place({.depth = 1, .id = 1}), showFrame()}),
                 exportAsset(2, "box"), place({.depth = 1, .id = 2, .name = "clip"})};
    tags.insert(tags.end(), more.begin(), more.end());
    tags.push_back(doAction(code(source, name)));
    tags.push_back(showFrame());
    tags.push_back(showFrame());
    return write({.tags = tags, .width = 64, .height = 48});
}

constexpr std::string_view kArrays = R"(
var a = [3, 1, 2, "x", [4, 5]];
a.push(5, 6); a.pop(); a.unshift(0); a.shift(); a.reverse(); a.sort();
var b = a.concat([7, 8], 9);
trace(b.join("-") + b.slice(1, -1) + b.length + b.toString());
b.splice(1, 2, "y", "z"); b.splice(-1); b.length = 2;
var s = "Hello, World";
trace(s.charAt(1) + s.charCodeAt(2) + s.indexOf("o") + s.indexOf("o", 5) + s.lastIndexOf("o") + s.slice(-5, -1));
trace(s.substring(3, 1) + s.substr(2, 3) + s.substr(-3) + s.toUpperCase() + s.toLowerCase() + s.concat("!", 1));
trace(s.split(", ")[1] + s.split("").length + String.fromCharCode(72, 105) + s.length + new String("t").toString());
var n = new Number(5.5); var t = new Boolean(true);
trace(n.toString() + n.valueOf() + t.toString() + t.valueOf() + parseInt("ff", 16) + parseInt("12px") + parseFloat("1.5e2"));
trace(isNaN("x") + Math.max(1, 2) + Math.min(3, 4) + Math.abs(-2) + Math.floor(1.5) + Math.ceil(1.2) + Math.round(2.5));
trace(Math.sqrt(2) + Math.pow(2, 10) + Math.sin(1) + Math.cos(1) + Math.tan(1) + Math.asin(0.5) + Math.acos(0.5));
trace(Math.atan(1) + Math.exp(1) + Math.log(10) + Math.random() + Math.PI + Math.E + getVersion() + getTimer());
var o = {first: 1, second: "two"};
o.addProperty("third", function() { return 3; }, function(v) { o.first = v; });
o.third = 7; trace(o.third + o.first + o.hasOwnProperty("second"));
o.watch("second", function(name, before, after) { return after + "!"; }); o.second = "x"; o.unwatch("second");
ASSetPropFlags(o, null, 1);
for (var k in o) { trace(k); }
delete o.first;
var f = function(x, y) { return this.value + x + y; };
trace(f.call({value: 1}, 2, 3) + typeof f + (o instanceof Object));
)";

/// Members of objects and clips in registers, read, written, stepped and found up a prototype chain, as the fast lane
/// runs them, beside the shapes that it leaves to the interpreter.
constexpr std::string_view kMembers = R"(
function Base() {} Base.prototype.step = function(n) { return this.v + n; };
function Leaf() { this.v = 1; } Leaf.prototype = new Base();
g = 1; q = {n: 1, w: 0}; q.addProperty("p", function() { return g; }, function(v) { g = v * 2; });
q.watch("w", function(name, before, after) { return after; });
function get() { return q; }
function members() {
    var o = {x: 0, y: 0, watch: 5}; var s = ""; var c = new Leaf(); var k = createEmptyMovieClip("kid", 20);
    k.v = 1; k.w = 0; k.createEmptyMovieClip("w", 1); var r = o; var sum = 0;
    for (var i = 0; i < 12; i++) {
        o.x = o.x + i; o.y = o.x - o.y; s = s + "ab"; if (s.length > 10) s = "";
        sum = sum + c.step(i) + o.watch; k.v = k.v + 1; k._x = k._x + 2; k.w = k.w + 1;
        get().n++; get().p++; q.w = q.w + 1; _root.count++; r = i % 3 ? o : i; sum = sum + r.x + o[0];
    }
    trace(o.x + " " + o.y + " " + s + sum + typeof k.w + q.n + g);
}
count = 0; members();
for (var j = 0; j < 4; j++) createEmptyMovieClip("handler" + j, 30 + j).onEnterFrame = function() { _root.count++; };
)";

constexpr std::string_view kClips = R"(
var c = this.createEmptyMovieClip("drawn", 10);
c.beginFill(0xFF0000, 50); c.moveTo(0, 0); c.lineTo(40, 0); c.curveTo(60, 20, 40, 40); c.lineTo(0, 40); c.endFill();
c.lineStyle(2, 0x00FF00, 100); c.moveTo(5, 5); c.lineTo(30, 30); c.curveTo(10, 40, 0, 0);
c.beginFill(0x0000FF); c.moveTo(10, 10); c.lineTo(20, 10); c.lineTo(20, 30); c.lineTo(5, 20); c.lineTo(25, 15); c.endFill();
var d = c.duplicateMovieClip("copy", 11); d._x = 10; d._y = 5; d._xscale = 50; d._rotation = 30; d._alpha = 40;
d.swapDepths(c); trace(d.getDepth() + c.getDepth());
var bounds = c.getBounds(this); trace(bounds.xMin + bounds.xMax + bounds.yMin + bounds.yMax);
trace(c.hitTest(10, 10, true) + c.hitTest(100, 100, false) + c.hitTest(d));
var p = {x: 5, y: 5}; c.localToGlobal(p); c.globalToLocal(p); trace(p.x + p.y);
c.startDrag(true, 0, 0, 30, 30); c.stopDrag();
var tf = this.createTextField("field", 12, 0, 0, 60, 20);
tf.text = "hi"; tf.html = true; tf.multiline = true; tf.wordWrap = true;
tf.htmlText = "<p align='right'><b>bold</b> <i>it</i> <u>u</u> <font face='Menu Sans' color='#00ff00' size='14'>g</font><img src='box'/></p><p>two</p>";
var fmt = new TextFormat(); fmt.bold = true; fmt.color = 0xFF00FF; fmt.size = 16; fmt.font = "Menu Sans";
tf.setTextFormat(fmt); tf.getTextFormat(); tf.text = tf.text + "more";
var m = this.attachMovie("box", "attached", 13, {_x: 20}); m.gotoAndStop(1);
trace(this.getNextHighestDepth() + this.getInstanceAtDepth(10) + this.clip + this.drawn._name + this._currentframe);
this.setFPS(24); this.getBytesLoaded(); this.getBytesTotal();
this.clip.play(); this.clip.stop(); this.clip.nextFrame(); this.clip.prevFrame(); this.clip.gotoAndPlay(1);
this.addFrameScript(1, function() { trace("second frame"); });
c.clear(); d.removeMovieClip(); m.unloadMovie();
Selection.setFocus(tf);
this.onEnterFrame = function() { this.frames = this.frames + 1; if (this.frames > 2) { delete this.onEnterFrame; } };
)";

constexpr std::string_view kObjects = R"(
var m = new flash.geom.Matrix(1, 0, 0, 1, 5, 5);
m.rotate(0.5); m.scale(2, 3); m.translate(1, 1);
var n = m.clone(); n.invert(); m.concat(n);
var pt = new flash.geom.Point(3, 4); trace(pt.length + pt.x + pt.y);
var q = pt.add(new flash.geom.Point(1, 1)); q = q.subtract(pt); q.normalize(2);
var moved = m.transformPoint(pt); trace(moved.x + moved.y);
var ct = new flash.geom.ColorTransform(1, 0.5, 0.5, 1, 10, 0, 0, 0);
ct.rgb = 0x336699; ct.alphaMultiplier = 0.5; trace(ct.redOffset + ct.greenMultiplier + ct.rgb);
var tr = new flash.geom.Transform(this.clip);
tr.colorTransform = ct; tr.matrix = m;
trace(tr.concatenatedMatrix + tr.concatenatedColorTransform + tr.matrix + tr.colorTransform);
var col = new Color(this.clip); col.setRGB(0xFF8800); trace(col.getRGB());
col.setTransform({ra: 50, rb: 10, ga: 100, gb: 0, ba: 100, bb: 0, aa: 100, ab: 0}); var back = col.getTransform();
trace(back.ra + back.rb);
var date = new Date(); var fixed = new Date(2010, 5, 15, 12, 30, 45, 500);
trace(date.getFullYear() + date.getMonth() + date.getDate() + date.getDay() + date.getHours() + date.getMinutes());
trace(fixed.getSeconds() + fixed.getMilliseconds() + fixed.getTime() + fixed.getYear());
var snd = new Sound(this.clip); snd.attachSound("bell"); snd.setVolume(50); snd.start(0, 1); snd.stop();
snd.loadSound("bell.mp3", true); trace(snd.position);
var listener = {};
listener.onLoadStart = function(target) { trace("start"); };
listener.onLoadComplete = function(target) { trace("complete"); };
listener.onLoadError = function(target, error) { trace(error); };
var loader = new MovieClipLoader(); loader.addListener(listener);
var holder = this.createEmptyMovieClip("holder", 20);
loader.loadClip("inner.swf", holder); var progress = loader.getProgress(holder);
trace(progress.bytesLoaded + progress.bytesTotal);
loader.loadClip("missing.swf", 21); loader.removeListener(listener);
var caster = {}; AsBroadcaster.initialize(caster); caster.addListener(listener);
caster.broadcastMessage("onLoadStart", caster); caster.removeListener(listener);
var id = setInterval(function(a) { clearInterval(id); trace(a); }, 10, "tick");
var other = setInterval(this, "stop", 5); clearInterval(other);
var timer = new flash.utils.Timer(20, 2);
timer.addEventListener("timer", function(event) { trace(event.type); }); timer.start();
var stage = Stage.width + Stage.height; var connection = new NetConnection(); var stream = new NetStream(connection);
var pad = getActiveController();
)";

constexpr std::string_view kInput = R"(
var keys = {};
keys.onKeyDown = function() { trace(Key.getCode() + Key.getAscii() + Key.isDown(Key.LEFT) + Key.isToggled(Key.CAPSLOCK)); };
keys.onKeyUp = function() { trace(Key.ENTER + Key.SPACE + Key.UP + Key.DOWN + Key.ESCAPE + Key.SHIFT); };
Key.addListener(keys);
var b = this.clip;
b.onPress = function() { this._alpha = 50; };
b.onRelease = function() { this._rotation = 10; Key.removeListener(keys); };
b.onReleaseOutside = function() { this._x = 3; };
b.onRollOver = function() { this._xscale = 120; };
b.onRollOut = function() { this._xscale = 100; };
b.onDragOut = function() { this._y = 2; };
b.onDragOver = function() { this._y = 0; };
b.onMouseMove = function() { this.moves = this.moves + 1; };
b.onMouseDown = function() { this.downs = this.downs + 1; };
b.onMouseUp = function() { this.ups = this.ups + 1; };
b.addEventListener("click", function(event) { trace(event.type); });
this.onEnterFrame = function() { this.seen = this._xmouse + this._ymouse; };
)";

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> scriptedMovies() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> movies;
    movies.emplace_back("arrays-strings-and-objects", scripted(kArrays, "arrays"));
    movies.emplace_back("clips-drawing-and-text", scripted(kClips, "clips"));
    movies.emplace_back("members-in-registers", scripted(kMembers, "members"));
    movies.emplace_back("geometry-colour-date-sound-loader-timers", scripted(kObjects, "objects"));

    // A button with every condition, and a clip with every clip event and a key press, for the input events.
    const Bytes pressed = code("trace(\"button\");", "button");
    const Tag button = defineButton(
        5, {{.states = ButtonRecord::Up | ButtonRecord::Over | ButtonRecord::Down | ButtonRecord::HitTest, .id = 1}},
        {{.conditions = ButtonAction::RollOver | ButtonAction::RollOut | ButtonAction::Press | ButtonAction::Release |
                        ButtonAction::DragOut | ButtonAction::DragOver | ButtonAction::ReleaseOutside,
          .code = pressed},
         {.code = pressed, .key = 13}});
    const std::vector<ClipAction> everyEvent = {
        {.events = ClipAction::Load | ClipAction::EnterFrame | ClipAction::Unload | ClipAction::Press |
                   ClipAction::Release | ClipAction::Construct,
         .code = code("this._x = this._x + 1;", "events")},
        {.events = ClipAction::KeyPress, .code = code("this._y = 1;", "key"), .key = 13}};
    movies.emplace_back("input-events",
                        scripted(kInput, "input",
                                 {button, place({.depth = 2, .id = 5, .name = "button"}),
                                  place({.depth = 3, .id = 2, .name = "acting", .clipActions = everyEvent})}));

    // Filters and blend modes on placed objects, colour transforms, a morph, static text in a font with a layout and
    // an HTML field.
    const Tags drawn = {
        square(1, {40, 200, 40, 128}),
        defineMorphShape(3, {.startBound = {0, 400, 0, 400},
                             .endBound = {0, 800, 0, 600},
                             .fills = {{{255, 0, 0, 255}, {0, 0, 255, 128}}},
                             .lines = {{.startWidth = 20, .endWidth = 60}},
                             .startRecords = polygon({{0, 0}, {400, 0}, {400, 400}}, true),
                             .endRecords = polygon({{0, 0}, {800, 0}, {800, 600}}, true)}),
        defineFont(4, {.codes = {'A', 'B', 'C'},
                       .advances = std::vector<int>{200, 220, 240},
                       .ascent = 180,
                       .descent = 40,
                       .kerning = {{'A', 'B', -20}}}),
        defineFontAlignZones(4, 3), defineFontName(4, "Menu Sans", "none"),
        defineText(6, {0, 800, 0, 300},
                   {{.fontId = 4, .color = Color{0, 0, 0, 255}, .x = 0, .y = 200, .glyphs = {{0, 200}, {1, 220}}},
                    {.x = 100, .glyphs = {{2, 240}}}}),
        defineEditText(7, {.bound = {0, 1200, 0, 400},
                           .text = "<p align='center'><b>A</b><i>B</i><font color='#ff0000' size='20'>C</font></p>",
                           .variable = "shown",
                           .multiline = true,
                           .border = true,
                           .html = true,
                           .fontId = 4,
                           .color = Color{0, 0, 255, 255},
                           .maxLength = 40,
                           .align = 2}),
        // A font that the fuzzer's font hook maps to its bitmap font, in a plain field.
        defineFont(8, {.name = "Pixel", .codes = {'A', 'B', 'C'}}),
        defineEditText(9, {.bound = {0, 1200, 0, 300},
                           .text = "ABCA",
                           .fontId = 8,
                           .height = 160,
                           .color = Color{255, 255, 255, 255}}),
        frameLabel("start"), backgroundColor({20, 30, 40, 255}),
        place({.depth = 1,
               .id = 1,
               .matrix = Matrix::atPixel(2, 2),
               .color = ColorTransform{{0.5, 1, 1, 0.8}, {20, 0, 0, 0}},
               .blendMode = 3,
               .filters = {{.kind = Filter::Kind::DropShadow,
                            .blurX = 2,
                            .blurY = 2,
                            .color = {0, 0, 0, 200},
                            .strength = 1,
                            .angle = 0.7,
                            .distance = 3},
                           {.kind = Filter::Kind::Blur, .blurX = 3, .blurY = 1, .passes = 2},
                           {.kind = Filter::Kind::Glow,
                            .blurX = 4,
                            .blurY = 4,
                            .color = {255, 255, 0, 255},
                            .strength = 2}}}),
        place({.depth = 2, .id = 3, .ratio = 0}), place({.depth = 3, .id = 6, .matrix = Matrix::atPixel(0, 20)}),
        // Text under a blur, a glow and a shadow, which its glyphs are drawn with.
        place(
            {.depth = 4,
             .id = 7,
             .matrix = Matrix::atPixel(0, 30),
             .filters = {{.kind = Filter::Kind::Blur, .blurX = 2, .blurY = 3, .passes = 2},
                         {.kind = Filter::Kind::Glow, .blurX = 2, .blurY = 2, .color = {255, 0, 0, 255}, .strength = 2},
                         {.kind = Filter::Kind::DropShadow,
                          .blurX = 1,
                          .blurY = 1,
                          .color = {0, 0, 0, 255},
                          .angle = 0.5,
                          .distance = 2}}}),
        place({.depth = 5, .id = 9, .matrix = Matrix::atPixel(0, 40)}), showFrame(),
        modify({.depth = 2, .ratio = 32768}),
        modify({.depth = 1, .blendMode = 8, .filters = {{.kind = Filter::Kind::Glow, .blurX = 1, .blurY = 1}}}),
        showFrame(), modify({.depth = 2, .ratio = 65535}), removeAt(4), showFrame()};
    movies.emplace_back("filters-morph-and-fonts", write({.tags = drawn, .width = 64, .height = 48}));
    return movies;
}

namespace {

Bytes u30(uint32_t value) {
    Bytes out;
    do {
        out.push_back(static_cast<uint8_t>((value & 0x7F) | (value > 0x7F ? 0x80 : 0)));
        value >>= 7;
    } while (value);
    return out;
}

Bytes text(std::string_view s) {
    Bytes out = u30(static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace

namespace {

/// `straight` keeps the constructor to the opcodes that the player runs, gives it a handler of exceptions and names
/// the parameters of the method with a default.
std::vector<uint8_t> actionScript3MovieOf(bool straight) {
    // Strings: 1 "score", 2 "trace", 3 "hi", 4 "Menu", 5 "". Multinames: 1 score, 2 trace, 3 Menu, all public.
    Bytes constructor = {
        0xD0, 0x30,        // getlocal_0, pushscope
        0xD0, 0x49, 0x00,  // getlocal_0, constructsuper 0
        0xD0, 0x24, 42,    // getlocal_0, pushbyte 42
        0x68, 1,           // initproperty score
        0x5D, 2,           // findpropstrict trace
        0x2C, 3,           // pushstring "hi"
        0x2D, 1,           // pushint -5
        0x2E, 1,           // pushuint 7
        0x2F, 1,           // pushdouble 2.5
        0x4F, 2,    4,     // callpropvoid trace, 4
        0xD1, 0xD2, 0xD3,  // getlocal_1 to 3
        0x60, 2,           // getlex trace
        0x5E, 1,           // findproperty score
        0x66, 1,           // getproperty score
        0xA0,              // add: no straight-line opcode
        0x47,              // returnvoid
    };
    if (straight) {
        // Without the pushuint, whose opcode the player leaves, and with one argument fewer.
        constructor.erase(constructor.begin() + 16, constructor.begin() + 18);
        constructor[20] = 3;
        // Without the add: the method ends at its returnvoid.
        constructor.erase(constructor.end() - 2);
    }
    const Bytes exceptions = straight ? cat({u30(1), u30(0), u30(4), u30(6), u30(0), u30(0)}) : u30(0);
    const Bytes methodFlags = straight ? Bytes{0x88} : Bytes{0x08};
    const Bytes parameterNames = straight ? u30(1) : Bytes{};
    const double half = 2.5;
    Bytes doubleBytes(8);
    std::memcpy(doubleBytes.data(), &half, 8);
    const Bytes block = cat({
        {16, 0, 46, 0},                                  // minor, major
        u30(2),         {0xFB, 0xFF, 0xFF, 0xFF, 0x0F},  // integers: -5
        u30(2),         u30(7),                          // unsigned integers: 7
        u30(2),         doubleBytes,                     // doubles: 2.5
        u30(6),         text("score"),
        text("trace"),  text("hi"),
        text("Menu"),   text(""),  // strings
        u30(2),         {0x16},
        u30(5),  // namespaces: package ""
        u30(1),  // namespace sets
        u30(4),         {0x07},
        u30(1),         u30(1),
        {0x07},         u30(1),
        u30(2),         {0x07},
        u30(1),         u30(4),  // multinames
        u30(3),                  // methods
        u30(0),         u30(0),
        u30(0),         {0x00},  // 0: the class initialiser
        u30(0),         u30(0),
        u30(0),         {0x00},  // 1: the constructor
        u30(1),         u30(0),
        u30(0),         u30(0),
        methodFlags,    u30(1),
        u30(1),         {0x03},
        parameterNames,  // 2: a method with a default
        u30(0),          // metadata
        u30(1),          // classes
        u30(3),         u30(0),
        {0x00},         u30(0),
        u30(1),  // instance Menu: no super, constructor
        u30(2),  // two traits
        u30(1),         {0x00},
        u30(0),         u30(0),
        u30(0),  // slot score
        u30(2),         {0x01},
        u30(0),         u30(2),  // method trace
        u30(0),         u30(0),  // class: initialiser, no traits
        u30(1),         u30(0),
        u30(0),  // a script
        u30(3),  // method bodies
        u30(1),         u30(2),
        u30(1),         u30(0),
        u30(2),         u30(static_cast<uint32_t>(constructor.size())),
        constructor,    exceptions,
        u30(0),         u30(0),
        u30(1),         u30(1),
        u30(0),         u30(1),
        u30(2),         {0xD0, 0x47},
        u30(0),         u30(0),
        u30(2),         u30(1),
        u30(2),         u30(0),
        u30(1),         u30(1),
        {0x47},         u30(0),
        u30(0),
    });
    BitWriter abc;
    abc.u32(1).string("menu").append(block);
    BitWriter symbols;
    symbols.u16(1).u16(0).string("Menu");
    const Tags tags = {{.code = 69, .body = {0x08, 0, 0, 0}},
                       {.code = 82, .body = abc.bytes()},
                       {.code = 76, .body = symbols.bytes()},
                       square(1, {0, 0, 255, 255}),
                       place({.depth = 1, .id = 1}),
                       showFrame(),
                       showFrame()};
    return write({.tags = tags, .width = 64, .height = 48, .version = 9});
}

}  // namespace

std::vector<uint8_t> actionScript3Movie() {
    return actionScript3MovieOf(false);
}

std::vector<uint8_t> straightActionScript3Movie() {
    return actionScript3MovieOf(true);
}

namespace {

using actionscript::Assembler;
using qbswf::action_code;

Bytes finished(const Assembler& code) {
    auto bytes = code.finish();
    if (!bytes) throw std::runtime_error("byte code too long");
    bytes->push_back(0);
    return *bytes;
}

Bytes payloadOf(std::initializer_list<std::string_view> texts, Bytes tail = {}) {
    Bytes out;
    for (const std::string_view text : texts) actionscript::appendText(out, text);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

/// What each short action is given before it runs, pushed in this order (the last on top): targets by name and path,
/// property numbers, depths, the edges and flags of a drag, and values that no action expects.
using Operands = void (*)(Assembler&);
constexpr Operands kOperands[] = {
    [](Assembler& a) { a.pushString("clip").pushNumber(2).pushString("clip").pushNumber(0); },
    [](Assembler& a) { a.pushString("clip").pushString("copy").pushNumber(5); },
    [](Assembler& a) {
        a.pushNumber(30).pushNumber(30).pushNumber(0).pushNumber(0).pushBool(true).pushBool(true).pushString("clip");
    },
    [](Assembler& a) {
        a.pushNumber(std::numeric_limits<double>::quiet_NaN()).pushNumber(1e308).pushNumber(-1e308).pushNumber(-1);
    },
    [](Assembler& a) { a.pushNull().pushUndefined().pushBool(false).pushString("").pushNumber(0); },
    [](Assembler& a) { a.pushString("/clip").pushString("_root.clip").pushString("../x").pushNumber(4294967296.5); },
    [](Assembler& a) { a.pushString("\xC3\xA9t\xC3\xA9").pushNumber(2).pushNumber(1).pushString("abc\xE2\x82\xAC"); },
    [](Assembler& a) {
        a.pushString("Math").action(action_code::get_variable).pushNumber(3).pushString("max").pushNumber(2);
    },
};

/// Every short action of the format, and the codes between them that it leaves undefined.
std::vector<uint8_t> shortActions() {
    std::vector<uint8_t> codes;
    for (int code = 0x01; code < 0x80; ++code)
        if (code != 0x3e) codes.push_back(static_cast<uint8_t>(code));  // A return would end the rest.
    return codes;
}

/// One frame script for each short action and each set of operands, so that one that fails leaves the others.
Bytes everyShortAction(Operands operands) {
    Tags tags = {square(1, {200, 40, 40, 255}), defineSprite(2, {place({.depth = 1, .id = 1}), showFrame()}),
                 exportAsset(2, "box"), frameLabel("start"), place({.depth = 1, .id = 2, .name = "clip"})};
    for (const uint8_t code : shortActions()) {
        Assembler a;
        operands(a);
        a.action(static_cast<action_code>(code));
        tags.push_back(doAction(finished(a)));
    }
    tags.push_back(showFrame());
    tags.push_back(showFrame());
    return write({.tags = tags, .width = 64, .height = 48});
}

/// The records with a payload: frames by number, label and expression, targets, addresses, registers, constants,
/// every kind of pushed item, blocks of `with` and `try`, both kinds of function, and jumps.
Bytes everyRecord() {
    std::vector<Bytes> scripts;
    const auto script = [&](const std::function<void(Assembler&)>& make) {
        Assembler a;
        make(a);
        scripts.push_back(finished(a));
    };
    const auto u16 = [](int value) { return Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; };
    script([&](Assembler& a) {
        a.record(action_code::goto_frame, u16(1)).record(action_code::goto_frame, u16(65535));
        a.record(action_code::goto_label, payloadOf({"start"})).record(action_code::goto_label, payloadOf({"none"}));
        a.record(action_code::set_target, payloadOf({"clip"})).action(action_code::play);
        a.record(action_code::set_target, payloadOf({"/nowhere/at/all"})).action(action_code::next_frame);
        a.record(action_code::set_target, payloadOf({""}));
        a.pushString("clip").action(action_code::set_target_expression).action(action_code::stop);
        a.pushNumber(0).action(action_code::set_target_expression);
    });
    script([&](Assembler& a) {
        a.record(action_code::get_url, payloadOf({"inner.swf", "_level1"}));
        a.record(action_code::get_url, payloadOf({"picture.tga", "clip"}));
        a.record(action_code::get_url, payloadOf({"FSCommand:quit", "now"}));
        a.record(action_code::get_url, payloadOf({"missing.jpg", "_root.clip"}));
        a.record(action_code::get_url, payloadOf({"model.3ds", "clip"}));
        a.record(action_code::get_url, payloadOf({"http://x/y", "_blank"}));
        for (const uint8_t method : {0x00, 0x01, 0x02, 0x40, 0x41, 0x80, 0xC2})
            a.pushString("inner.swf").pushString("clip").record(action_code::get_url2, Bytes{method});
        a.pushString("picture.tga").pushNumber(3).record(action_code::get_url2, Bytes{0});
    });
    script([&](Assembler& a) {
        a.pushNumber(1).record(action_code::wait_for_frame_expression, Bytes{1}).action(action_code::play);
        a.record(static_cast<action_code>(0x8a), Bytes{1, 0, 1})
            .action(action_code::stop);  // Wait for a frame by number.
        for (const char* frame : {"start", "2", "none", ""})
            a.pushString(frame).record(action_code::call_frame, Bytes{});
        a.pushNumber(1).record(action_code::call_frame, Bytes{});
        a.pushString("start").record(action_code::goto_frame_expression, Bytes{1});
        a.pushNumber(2).record(action_code::goto_frame_expression, Bytes{0});
        a.pushString("none").record(action_code::goto_frame_expression, Bytes{0});
        a.pushNull().record(action_code::goto_frame_expression, Bytes{3, 1, 0});  // With a scene's bias.
    });
    script([&](Assembler& a) {
        Bytes pool = u16(4);
        for (const std::string_view text : {"clip", "_x", "Math", "max"}) actionscript::appendText(pool, text);
        a.record(action_code::constant_pool, pool);
        a.pushConstant(0).pushConstant(1).action(action_code::get_member).action(action_code::trace);
        a.pushConstant(300).action(action_code::trace);  // Past the pool.
        a.pushNumber(7).storeRegister(1).storeRegister(255).action(action_code::pop);
        a.pushRegister(1).pushRegister(200).action(action_code::add).action(action_code::trace);
        // A float, an int, a constant of 16 bits and an item of no kind.
        a.record(action_code::push, Bytes{1, 0, 0, 0xC0, 0x3F, 7, 0xFF, 0xFF, 0xFF, 0x7F, 9, 1, 0, 2, 3, 5, 1});
        a.action(action_code::add).action(action_code::add).action(action_code::trace);
        a.record(action_code::push, Bytes{42, 1, 2});
        a.record(action_code::constant_pool, u16(60000));  // A pool that claims more than it holds.
    });
    script([&](Assembler& a) {
        // with blocks: on a clip, on nothing, nested, and one that claims to run past the script.
        a.pushString("clip").action(action_code::get_variable).record(action_code::with, u16(8));
        a.pushString("_x").pushNumber(3).action(action_code::set_variable);
        a.pushUndefined().record(action_code::with, u16(1)).action(action_code::play);
        a.pushString("Math").action(action_code::get_variable).record(action_code::with, u16(6000));
        a.pushString("PI").action(action_code::get_variable).action(action_code::trace);
    });
    script([&](Assembler& a) {
        // try with a catch into a variable, a catch into a register, a finally alone, nested, and past the end.
        const auto tryRecord = [&](uint8_t flags, int trySize, int catchSize, int finallySize, Bytes name) {
            Bytes payload = {flags};
            for (const int size : {trySize, catchSize, finallySize}) {
                const Bytes bytes = u16(size);
                payload.insert(payload.end(), bytes.begin(), bytes.end());
            }
            payload.insert(payload.end(), name.begin(), name.end());
            a.record(action_code::try_block, payload);
        };
        tryRecord(0x01, 6, 5, 0, payloadOf({"e"}));
        a.pushString("thrown").action(action_code::throw_value);
        a.pushString("e").action(action_code::get_variable).action(action_code::trace);
        tryRecord(0x07, 1, 1, 1, {3});
        a.action(action_code::throw_value).action(action_code::trace).action(action_code::play);
        tryRecord(0x02, 1, 0, 1, {});
        a.action(action_code::stop).action(action_code::play);
        for (int depth = 0; depth < 70; ++depth) tryRecord(0x03, 0, 0, 0, payloadOf({"deep"}));
        tryRecord(0x03, 40000, 40000, 40000, payloadOf({"far"}));
        a.pushNumber(1).action(action_code::throw_value);
    });
    script([&](Assembler& a) {
        // Functions of both kinds, called with too few, too many and no arguments, and recursive ones.
        Bytes body = {static_cast<uint8_t>(action_code::push), 6, 0, 0, 'x', 0, 4, 1};
        body.push_back(static_cast<uint8_t>(action_code::add));
        body.push_back(static_cast<uint8_t>(action_code::return_value));
        Bytes one = payloadOf({"one"}, u16(1));
        actionscript::appendText(one, "x");
        const Bytes size = u16(static_cast<int>(body.size()));
        one.insert(one.end(), size.begin(), size.end());
        a.record(action_code::define_function, one).append(body);
        for (const uint16_t flags : {0x0000, 0x01FF, 0x0155, 0x00AA}) {
            Bytes two = payloadOf({"two"}, u16(2));
            two.push_back(8);
            const Bytes f = u16(flags);
            two.insert(two.end(), f.begin(), f.end());
            two.push_back(1);
            actionscript::appendText(two, "x");
            two.push_back(0);
            actionscript::appendText(two, "y");
            two.insert(two.end(), size.begin(), size.end());
            a.record(action_code::define_function2, two).append(body);
            a.pushNumber(5).pushNumber(6).pushNumber(2).pushString("two").action(action_code::call_function);
            a.action(action_code::trace);
        }
        // A nameless function left on the stack, then called as a method.
        Bytes anonymous = payloadOf({""}, u16(0));
        anonymous.insert(anonymous.end(), {0, 0});
        a.record(action_code::define_function, anonymous).storeRegister(2).action(action_code::pop);
        for (const int count : {0, 1, 3, 9})
            for (int i = 0; i < count; ++i) a.pushNumber(i);
        a.pushNumber(3).pushString("one").action(action_code::call_function).action(action_code::trace);
        a.pushNumber(0).pushString("one").action(action_code::call_function).action(action_code::trace);
        a.pushNumber(1e9).pushString("one").action(action_code::call_function).action(action_code::trace);
        a.pushNumber(0).pushRegister(2).pushUndefined().action(action_code::call_method);
        a.pushNumber(0).pushString("_root").action(action_code::get_variable).pushString("one");
        a.action(action_code::call_method);
        a.pushNumber(0).pushString("Array").action(action_code::new_object).pushNumber(0).pushString("Nowhere");
        a.action(action_code::new_object);
    });
    script([&](Assembler& a) {
        // Jumps and branches forward, back in a bounded loop, and out of the script.
        const Assembler::Label top = a.newLabel(), out = a.newLabel();
        a.pushNumber(0).storeRegister(1).action(action_code::pop).bind(top);
        a.pushRegister(1).action(action_code::increment).storeRegister(1).pushNumber(5).action(action_code::less);
        a.branchIfTrue(out).jump(top).bind(out);
        a.pushBool(false).record(action_code::branch_if_true, u16(30000));
        a.record(action_code::jump, u16(0xFFF0));
    });
    Tags tags = {square(1, {200, 40, 40, 255}), defineSprite(2, {place({.depth = 1, .id = 1}), showFrame()}),
                 exportAsset(2, "box"), frameLabel("start"), place({.depth = 1, .id = 2, .name = "clip"})};
    for (const Bytes& code : scripts) tags.push_back(doAction(code));
    tags.push_back(showFrame());
    tags.push_back(doAction(scripts[0]));
    tags.push_back(showFrame());
    return write({.tags = tags, .width = 64, .height = 48});
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> byteCodeMovies() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> movies;
    int set = 0;
    for (const Operands operands : kOperands)
        movies.emplace_back("every-short-action-" + std::to_string(++set), everyShortAction(operands));
    movies.emplace_back("every-record", everyRecord());
    return movies;
}

namespace {

/// Arguments that no method expects: none, one undefined, too many, of the wrong types, not numbers, huge, negative,
/// and objects of the player where texts or numbers belong.
constexpr std::string_view kOddArguments[] = {
    "",
    "undefined",
    "null, null, null, null, null, null, null, null, null, null, null",
    "\"x\", {}, []",
    "nan, nan, nan, nan, nan, nan",
    "huge, -huge, 4294967297, -4294967297, 2147483648",
    "-1, -2, -3, -4, -5, -6, -7",
    "true, \"7\", 2.5, \"#ff00ff\", this.clip, function() { return 1; }",
    "\"\", \"\", \"\"",
    "{x: 1, y: 2, a: 3, b: 4, c: 5, d: 6, tx: 7, ty: 8}, this, \"clip\"",
};

struct OddCalls {
    std::string_view name;
    /// Made once before the calls, which refer to it as `o`.
    std::string_view setUp;
    std::vector<std::string_view> methods;
};

/// Each group is a movie of its own, so that a call that ends a script leaves the other groups.
const std::vector<OddCalls> kOddCalls = {
    {"array",
     "var o = [3, \"a\", [1, 2], {}, null, undefined, nan];",
     {"push", "unshift", "concat", "join", "slice", "splice", "sort", "toString", "reverse", "pop", "shift"}},
    {"string",
     "var o = new String(\"Hello, W\xC3\xB6rld\"); var t = \"plain\";",
     {"charAt", "charCodeAt", "concat", "indexOf", "lastIndexOf", "slice", "split", "substring", "substr",
      "toLowerCase", "toUpperCase", "toString"}},
    {"math-and-globals",
     "var o = Math;",
     {"abs", "acos", "asin", "atan", "ceil", "cos", "exp", "floor", "log", "random", "round", "sin", "sqrt", "tan",
      "max", "min", "pow"}},
    {"number-boolean-object",
     "var o = new Number(255); var b = new Boolean(false); var p = {};",
     {"toString", "valueOf", "addProperty", "registerClass", "hasOwnProperty", "watch", "unwatch", "addEventListener"}},
    {"clip",
     "var o = this.createEmptyMovieClip(\"odd\", 40);",
     {"play",
      "stop",
      "gotoAndStop",
      "gotoAndPlay",
      "nextFrame",
      "prevFrame",
      "getBytesLoaded",
      "getBytesTotal",
      "getDepth",
      "getInstanceAtDepth",
      "getNextHighestDepth",
      "globalToLocal",
      "localToGlobal",
      "getBounds",
      "hitTest",
      "setFPS",
      "startDrag",
      "stopDrag",
      "addFrameScript",
      "beginFill",
      "lineStyle",
      "moveTo",
      "lineTo",
      "curveTo",
      "endFill",
      "createTextField",
      "createEmptyMovieClip",
      "attachMovie",
      "duplicateMovieClip",
      "swapDepths",
      "clear",
      "loadMovie",
      "unloadMovie",
      "removeMovieClip"}},
    {"text-field",
     "var o = this.createTextField(\"oddField\", 41, 0, 0, 40, 20); o.text = \"odd\";",
     {"getTextFormat", "setTextFormat"}},
    {"colour", "var o = new Color(this.clip);", {"getRGB", "setRGB", "getTransform", "setTransform"}},
    {"date",
     "var o = new Date(nan);",
     {"getFullYear", "getYear", "getMonth", "getDate", "getDay", "getHours", "getMinutes", "getSeconds",
      "getMilliseconds", "getTime"}},
    {"matrix",
     "var o = new flash.geom.Matrix(nan, huge, 0, 0, -huge, 1);",
     {"clone", "concat", "invert", "rotate", "scale", "translate", "transformPoint"}},
    {"point", "var o = new flash.geom.Point(huge, nan);", {"add", "subtract", "normalize"}},
    {"colour-transform-and-transform",
     "var o = new flash.geom.ColorTransform(nan, huge, -1, 0, 300, -300, 0, 0);"
     "var tr = new flash.geom.Transform(this.clip); tr.colorTransform = o; tr.matrix = new flash.geom.Matrix();"
     "o.rgb = -1; o.alphaMultiplier = nan; tr.colorTransform = undefined; tr.matrix = 7;"
     "trace(tr.concatenatedMatrix + tr.concatenatedColorTransform + o.redOffset + o.rgb);"
     "var bad = new flash.geom.Transform(); bad.matrix = tr.matrix; trace(bad.colorTransform);"
     "this.clip.transform = tr; this.transform = bad; this.clip.transform = 5; trace(this.clip.transform.matrix);",
     {"toString"}},
    {"sound",
     "var o = new Sound(this.clip); var n = new Sound(); var q = new Sound(nan);",
     {"attachSound", "loadSound", "setVolume", "start", "stop"}},
    {"loader",
     "var o = new MovieClipLoader(); o.addListener({onLoadError: function(t, e) { trace(e); }});",
     {"loadClip", "getProgress", "unloadClip", "addListener", "removeListener"}},
    {"key-selection-broadcaster",
     "var o = Key; var s = Selection; var c = {}; AsBroadcaster.initialize(c);",
     {"getAscii", "getCode", "isDown", "isToggled", "addListener", "removeListener"}},
};

std::string oddCallsSource(const OddCalls& group) {
    std::string source = "var nan = 0 / 0; var huge = Math.pow(10, 300);\n";
    source.append(group.setUp).append("\n");
    for (const std::string_view method : group.methods)
        for (const std::string_view arguments : kOddArguments) {
            source.append("trace(o.").append(method).append("(").append(arguments).append("));\n");
        }
    if (group.name == "number-boolean-object") {
        for (const std::string_view arguments : kOddArguments) {
            source.append("b.toString(").append(arguments).append("); b.valueOf(").append(arguments).append(");\n");
            source.append("p.addProperty(").append(arguments).append("); p.watch(").append(arguments);
            source.append("); p.hasOwnProperty(").append(arguments).append(");\n");
        }
        source.append("var radix = [2, 8, 16, 36, 0, 1, 37, nan, -16]; var k = 0;\n");
        source.append(
            "for (k = 0; k < radix.length; k++) { trace(o.toString(radix[k]) + new Number(-huge).toString(radix[k])); "
            "}\n");
    }
    if (group.name == "math-and-globals") {
        for (const std::string_view function :
             {"parseInt", "parseFloat", "isNaN", "getVersion", "setInterval", "clearInterval", "ASSetPropFlags",
              "getActiveController", "String.fromCharCode", "trace"})
            for (const std::string_view arguments : kOddArguments)
                source.append(function).append("(").append(arguments).append(");\n");
        for (const std::string_view text : {"\"0x1F\"", "\"  -12.5e3x\"", "\"\"", "\"z\"", "\"-0\"", "\"1e400\""})
            source.append("trace(parseInt(").append(text).append(") + parseFloat(").append(text).append("));\n");
        source.append(
            "var connection = new NetConnection(); connection.connect(null); connection.connect(\"x\", 1);\n");
        source.append("var stream = new NetStream(connection); var none = new NetStream(); trace(Stage.width);\n");
    }
    if (group.name == "string") {
        for (const std::string_view method : {"charAt", "indexOf", "slice", "split", "substr", "toUpperCase"})
            for (const std::string_view arguments : kOddArguments)
                source.append("t.").append(method).append("(").append(arguments).append(");\n");
    }
    if (group.name == "key-selection-broadcaster") {
        for (const std::string_view arguments : kOddArguments) {
            source.append("s.setFocus(").append(arguments).append("); c.broadcastMessage(").append(arguments);
            source.append("); c.addListener(").append(arguments).append("); c.removeListener(").append(arguments);
            source.append("); AsBroadcaster.initialize(").append(arguments).append(");\n");
        }
    }
    if (group.name == "date") {
        for (const std::string_view arguments : kOddArguments)
            source.append("trace(new Date(").append(arguments).append(").getTime());\n");
    }
    if (group.name == "matrix" || group.name == "point") {
        for (const std::string_view arguments : kOddArguments) {
            source.append("trace(new flash.geom.Matrix(").append(arguments).append(").a);\n");
            source.append("trace(new flash.geom.Point(").append(arguments).append(").length);\n");
            source.append("trace(new flash.geom.ColorTransform(").append(arguments).append(").rgb);\n");
            source.append("trace(new flash.utils.Timer(").append(arguments).append("));\n");
            source.append("trace(new Color(").append(arguments).append(").getRGB());\n");
        }
    }
    return source;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> oddCallMovies() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> movies;
    for (const OddCalls& group : kOddCalls) {
        const std::string name = "odd-calls-" + std::string(group.name);
        movies.emplace_back(name, scripted(oddCallsSource(group), name));
    }
    return movies;
}

namespace {

Bytes le16(int value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

Bytes joined(std::initializer_list<Bytes> parts) {
    return cat(parts);
}

Bytes zeroEnded(std::string_view text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

/// A picture of 2 x 2 pixels in an uncompressed TGA file.
const Bytes kPicture = {0,    0,    2,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                        2,    0,    2,    0,    32,   8,    0x20, 0x40, 0xFF, 0xFF, 0x80, 0x40,
                        0xFF, 0xFF, 0xE0, 0x40, 0xFF, 0xFF, 0xFF, 0x40, 0xFF, 0xFF};

/// A morph shape laid out byte by byte: empty bounds, a linear gradient and a clipped bitmap fill, one line, and edges
/// that are each an end record. The second form adds the edge bounds and a line of the second kind.
Tag morphShapeByHand(int id, bool second) {
    const Bytes emptyRect = {0x00};
    // Two fills; the gradient's records give the start's and the end's ratio and colour in turn.
    const Bytes fills = joined({{2, 0x10, 0x00, 0x00, 2},
                                {0, 255, 0, 0, 255, 0, 0, 0, 255, 255},
                                {255, 0, 255, 0, 255, 255, 255, 255, 0, 128},
                                {0x41, 50, 0, 0x00, 0x00}});
    const Bytes lines = second ? Bytes{1, 20, 0, 40, 0, 0x28, 0x00, 0x00, 0x01, 0x00, 9, 9, 9, 255, 200, 200, 200, 255}
                               : Bytes{1, 20, 0, 40, 0, 9, 9, 9, 255, 200, 200, 200, 255};
    const Bytes startEdges = {0x21, 0x00}, endEdges = {0x00, 0x00};
    const uint32_t offset = static_cast<uint32_t>(fills.size() + lines.size() + startEdges.size());
    Bytes body = joined({le16(id), emptyRect, emptyRect});
    if (second) body = joined({body, emptyRect, emptyRect, {0x03}});
    body = joined({body,
                   {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset >> 16),
                    static_cast<uint8_t>(offset >> 24)},
                   fills,
                   lines,
                   startEdges,
                   endEdges});
    return {.code = second ? 84 : 46, .body = body};
}

/// The tags that the other seeds lack, laid out by hand: JPEG bitmaps and their tables, lossless bitmaps with colour
/// tables and 15-bit pixels, sounds and stream blocks, the debugger's, labels of scenes, an import of the movie itself,
/// font information, video, tab order, metadata and text settings.
Tags minorTags() {
    const Bytes jpegStart = {0xFF, 0xD8, 0xFF, 0xD9};
    Tags tags = {
        {.code = 69, .body = {0x19, 0, 0, 0}},
        {.code = 24, .body = zeroEnded("secret")},
        {.code = 58, .body = zeroEnded("password")},
        {.code = 64, .body = joined({le16(0), zeroEnded("password")})},
        {.code = 63, .body = Bytes(16, 0xAB)},
        {.code = 77, .body = zeroEnded("<rdf:RDF/>")},
        {.code = 8, .body = jpegStart},
        {.code = 6, .body = joined({le16(20), jpegStart})},
        {.code = 21, .body = joined({le16(21), jpegStart})},
        {.code = 35, .body = joined({le16(22), {4, 0, 0, 0}, jpegStart, {0x78, 0x9C, 3, 0, 0, 0, 0, 1}})},
        defineBitsLossless(23, false, 3, 3, 2, {255, 0, 0, 0, 255, 0, 0, 1, 2, 0, 2, 1, 0, 0}, 1),
        defineBitsLossless(24, true, 3, 2, 2, {255, 0, 0, 128, 0, 255, 0, 255, 0, 1, 0, 0, 1, 7, 0, 0}, 1),
        defineBitsLossless(25, false, 4, 2, 2, {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0x7F, 0xFF}),
        defineBitsLossless(26, false, 5, 1, 1, {0, 10, 20, 30}),
        defineBitsLossless(27, true, 9, 1, 1, {1, 2, 3, 4}),
        defineBitsLossless(28, false, 5, 0, 0, {}),
        defineBitsLossless(29, false, 5, 40000, 40000, {0, 0, 0, 0}),
        // Sounds: uncompressed 8 and 16 bits, ADPCM, MP3, and one that claims far more samples than it holds.
        {.code = 14, .body = joined({le16(30), {0x0E}, {16, 0, 0, 0}, Bytes(32, 0x40)})},
        {.code = 14, .body = joined({le16(31), {0x33}, {0, 0x10, 0, 0}, Bytes(24, 0x5A)})},
        {.code = 14, .body = joined({le16(32), {0x2F}, {0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFB, 0x90, 0x64}})},
        {.code = 14, .body = joined({le16(33), {0x16}, {0xFF, 0xFF, 0xFF, 0xFF}, Bytes(4, 0x11)})},
        {.code = 15, .body = joined({le16(30), {0x0F}, {0, 0, 0, 0}, {0x10, 0, 0, 0}, le16(2), {2}, Bytes(16, 1)})},
        {.code = 15, .body = joined({le16(99), {0x20}})},
        {.code = 15, .body = joined({le16(31), {0x20}})},
        {.code = 89, .body = zeroEnded("Bell")},
        {.code = 18, .body = {0x0E, 0x0E, 0x40, 0x00}},
        {.code = 19, .body = Bytes(64, 0x33)},
        {.code = 45, .body = {0x0F, 0x2F, 0x40, 0x00, 0, 0}},
        {.code = 19, .body = joined({le16(64), le16(0), {0xFF, 0xFB, 0x90, 0x64}})},
        {.code = 17, .body = joined({le16(5), le16(30), {0x00}, le16(0), le16(0), le16(31), {0x04}, le16(3)})},
        // Fonts: information in both forms, for a defined font and for none.
        {.code = 13, .body = joined({le16(4), {5}, Bytes{'S', 'e', 'r', 'i', 'f'}, {0x06}, {'A', 'B', 'C'}})},
        {.code = 62, .body = joined({le16(4), {4}, Bytes{'W', 'i', 'd', 'e'}, {0x01}, {1}, le16('A'), le16('B')})},
        {.code = 13, .body = joined({le16(77), {0}})},
        // A font of the first form, whose glyphs' table holds one empty shape, and zones for each glyph of font 4.
        {.code = 10, .body = joined({le16(70), le16(2), {0x10, 0x00}})},
        {.code = 73,
         .body = joined(
             {le16(4), {0x40}, {2, 0, 0x3C, 0, 0x3C, 0, 0x3C, 0, 0x3C, 0x03}, {1, 0, 0xBC, 0, 0x7C, 0x01}, {0, 0x00}})},
        {.code = 74, .body = joined({le16(6), {0x48}, {0, 0, 0x80, 0x3F}, {0, 0, 0, 0}, {0}})},
        {.code = 74, .body = joined({le16(78), {0}})},
        defineEditText(71, {.bound = {0, 1200, 0, 300}, .text = "settings", .fontId = 4, .height = 200}),
        {.code = 74, .body = joined({le16(71), {0x48}, {0, 0, 0x80, 0x3F}, {0, 0, 0, 0}, {0}})},
        {.code = 60, .body = joined({le16(34), le16(2), le16(16), le16(16), {0x03}, {2}})},
        {.code = 61, .body = joined({le16(34), le16(0), Bytes(12, 0)})},
        {.code = 61, .body = joined({le16(35), le16(1)})},
        {.code = 66, .body = joined({le16(1), le16(3)})},
        // Scenes and frame labels: a count of each, then pairs of a number and a name.
        {.code = 86,
         .body = joined({{2}, {0}, zeroEnded("Scene 1"), {1}, zeroEnded("Scene 2"), {1}, {0}, zeroEnded("opening")})},
        {.code = 86, .body = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        // The movie imports from itself, and from nothing.
        {.code = 57,
         .body = joined({zeroEnded("self.swf"), le16(2), le16(40), zeroEnded("box"), le16(41), zeroEnded("none")})},
        {.code = 57, .body = joined({zeroEnded(""), le16(1), le16(42), zeroEnded("box")})},
        // The player's own image tag: a TGA file raw and deflated, one whose file passes its tag, and one cut short.
        defineNativeImage(50, 2, 2, kPicture, false),
        defineNativeImage(51, 2, 2, kPicture, true),
        {.code = 200, .body = joined({le16(52), le16(2), le16(2), {0}, {0xFF, 0xFF, 0, 0}, kPicture})},
        {.code = 200, .body = joined({le16(53), le16(2)})},
        defineShape(54, {.bound = {0, 640, 0, 640},
                         .fills = {{.type = FillStyle::ClippedBitmap, .matrix = Matrix::atPixel(0, 0), .bitmapId = 50},
                                   {.type = FillStyle::RepeatingBitmap, .bitmapId = 51}},
                         .records = polygon({{0, 0}, {640, 0}, {640, 640}, {0, 640}}, true)}),
        place({.depth = 10, .id = 54}),
        // Morph shapes of both forms with a gradient and a bitmap fill, the second with a mitred line that has a fill;
        // their edges are only end records.
        morphShapeByHand(80, false),
        morphShapeByHand(81, true),
        place({.depth = 11, .id = 80, .ratio = 30000}),
        place({.depth = 12, .id = 81, .ratio = 65535}),
        exportAsset(23, "bitmap"),
        exportAsset(30, "bell"),
        exportAsset(4, "font"),
        exportAsset(90, "nothing"),
        place({.depth = 6, .id = 23, .name = "palette"}),
        place({.depth = 7, .id = 25}),
        place({.depth = 8, .id = 34}),
        place({.depth = 9, .id = 40, .name = "imported"}),
    };
    return tags;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> taggedMovies() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> movies;
    const Tags font = {
        defineFont(4, {.codes = {'A', 'B', 'C'}, .advances = std::vector<int>{200, 220, 240}}),
        defineText(6, {0, 800, 0, 300},
                   {{.fontId = 4, .color = Color{0, 0, 0, 255}, .x = 0, .y = 200, .glyphs = {{0, 200}, {1, 220}}}})};
    Tags tags = font;
    const Tags minor = minorTags();
    tags.insert(tags.end(), minor.begin(), minor.end());
    const std::string_view sound = R"(
var s = new Sound(this); s.attachSound("bell"); s.start(); s.start(1, 3); s.setVolume(20); s.stop("bell"); s.stop();
var img = this.createTextField("pictured", 30, 0, 0, 60, 40); img.html = true;
img.htmlText = "<p><img src='picture.tga' width='8' height='8'/><img src='bitmap'/><img src='nowhere'/>x</p>";
this.palette.loadMovie("picture.tga"); this.createEmptyMovieClip("target", 31).loadMovie("inner.swf");
loadMovieNum("inner.swf", 2); unloadMovieNum(2);
)";
    movies.emplace_back("minor-tags", scripted(sound, "minor", tags));
    // Definitions inside a sprite, which belong to the movie: a shape, a bitmap, a font and a sound, an export, an
    // init action, a label given twice, a text in the movie's font and a shape of the sprite's bitmap.
    const Tags inner = {square(61, {0, 200, 0, 255}),
                        defineBitsLossless(62, false, 5, 1, 1, {0, 10, 20, 30}),
                        defineFont(63, {.codes = {'A'}}),
                        {.code = 14, .body = joined({le16(64), {0x0E}, {4, 0, 0, 0}, Bytes(4, 0x40)})},
                        exportAsset(61, "inner"),
                        doInitAction(60, code("trace(\"init\");", "init")),
                        {.code = 8, .body = {0xFF, 0xD8, 0xFF, 0xD9}},
                        defineText(65, {0, 800, 0, 300}, {{.fontId = 4, .x = 0, .y = 200, .glyphs = {{0, 200}}}}),
                        defineShape(66, {.bound = {0, 200, 0, 200},
                                         .fills = {{.type = FillStyle::RepeatingBitmap, .bitmapId = 62}},
                                         .records = polygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}})}),
                        frameLabel("twice"),
                        place({.depth = 1, .id = 61}),
                        place({.depth = 2, .id = 65}),
                        place({.depth = 3, .id = 66}),
                        showFrame(),
                        frameLabel("twice"),
                        {.code = 15, .body = joined({le16(64), {0}})},
                        showFrame()};
    Tags nested = font;
    nested.push_back(defineSprite(60, inner));
    nested.push_back(place({.depth = 1, .id = 60, .name = "holder"}));
    nested.push_back(showFrame());
    nested.push_back(showFrame());
    movies.emplace_back("definitions-in-a-sprite", write({.tags = nested, .width = 64, .height = 48}));
    // A timeline in the first forms of placing and removing, a replacement of what stands at a depth, clip events of a
    // kind that the format lacks and of a length that passes their record, and scripts that send the timelines back
    // over those tags.
    const Bytes noMatrix = {0x00}, noColour = {0x00};
    const Tags backwards = {
        square(1, {200, 40, 40, 255}),
        square(3, {40, 40, 200, 255}),
        {.code = 4, .body = joined({le16(1), le16(1), noMatrix, noColour})},
        {.code = 4, .body = joined({le16(3), le16(2), noMatrix})},
        showFrame(),
        {.code = 26, .body = joined({{0x03}, le16(1), le16(3)})},
        {.code = 5, .body = joined({le16(3), le16(2)})},
        {.code = 26,
         .body = joined({{0x82},
                         le16(4),
                         le16(1),
                         {0, 0},
                         {0x00, 0x00, 0x10, 0x00},
                         {0x00, 0x00, 0x08, 0x00},
                         {4, 0, 0, 0},
                         {0x96, 0x00},
                         {0, 0, 0, 0}})},
        {.code = 26,
         .body = joined({{0x82},
                         le16(5),
                         le16(1),
                         {0, 0},
                         {0x00, 0x00, 0x00, 0x80},
                         {0x00, 0x00, 0x00, 0x80},
                         {0xFF, 0xFF, 0, 0},
                         {0x07, 0x00}})},
        showFrame(),
        {.code = 28, .body = le16(1)},
        {.code = 4, .body = joined({le16(3), le16(1), noMatrix, noColour})},
        doAction(code("prevFrame(); gotoAndStop(1); nextFrame(); gotoAndPlay(3); gotoAndStop(2);", "back")),
        showFrame(),
    };
    movies.emplace_back("first-forms-and-back", write({.tags = backwards, .width = 64, .height = 48, .version = 6}));
    // The same movie whole, compressed as a movie may be.
    Bytes plain = scripted("trace(1);", "compressed", tags);
    const Bytes body(plain.begin() + 8, plain.end());
    Bytes packed = {'C', 'W', 'S', plain[3], plain[4], plain[5], plain[6], plain[7]};
    const Bytes deflated = deflate(body);
    packed.insert(packed.end(), deflated.begin(), deflated.end());
    movies.emplace_back("compressed", packed);
    // A compressed movie cut short, and one whose stream is not deflated at all.
    movies.emplace_back("compressed-cut-short", Bytes(packed.begin(), packed.begin() + packed.size() / 2));
    Bytes raw = {'C', 'W', 'S', 8, 0xFF, 0, 0, 0};
    raw.insert(raw.end(), body.begin(), body.begin() + std::min<size_t>(body.size(), 40));
    movies.emplace_back("compressed-without-deflate", raw);
    return movies;
}

namespace {

/// Every standard member read and written by name on a clip, a text field, a button and the root, with values of each
/// type; every property number read and written by the byte code's own actions, past the last one too.
Bytes everyMember() {
    std::string source =
        "var nan = 0 / 0; var field = this.createTextField(\"field\", 30, 0, 0, 50, 20);\n"
        "field.text = \"member\"; var targets = [this.clip, field, this.button, this];\n"
        "var values = [12, -3, nan, \"input\", \"dynamic\", true, 0xFF00FF, undefined, \"name\"];\n"
        "var t = 0; var v = 0;\n";
    for (int id = 0; id < qbswf::STANDARD_MEMBER_COUNT; ++id) {
        const std::string_view member = qbswf::standard_member_name(qbswf::as_standard_member{id});
        source.append("for (t = 0; t < targets.length; t++) { trace(targets[t][\"").append(member).append("\"]); }\n");
        source.append("for (t = 0; t < targets.length; t++) { for (v = 0; v < values.length; v++) { targets[t][\"");
        source.append(member).append("\"] = values[v]; } }\n");
    }
    Tags more = {defineButton(5, {{.states = ButtonRecord::Up | ButtonRecord::HitTest, .id = 1}}, {}),
                 place({.depth = 2, .id = 5, .name = "button"})};
    Tags tags = {square(1, {200, 40, 40, 255}), defineSprite(2, {place({.depth = 1, .id = 1}), showFrame()}),
                 exportAsset(2, "box"), place({.depth = 1, .id = 2, .name = "clip"})};
    tags.insert(tags.end(), more.begin(), more.end());
    tags.push_back(doAction(code(source, "members")));
    for (const char* target : {"clip", "field", "button", "", "/clip", "nothing"}) {
        Assembler a;
        for (int property = 0; property <= 24; ++property) {
            a.pushString(target).pushNumber(property).action(action_code::get_property).action(action_code::trace);
            a.pushString(target).pushNumber(property).pushNumber(property * 7 - 20);
            a.action(action_code::set_property);
        }
        tags.push_back(doAction(finished(a)));
    }
    tags.push_back(showFrame());
    tags.push_back(showFrame());
    return write({.tags = tags, .width = 64, .height = 48});
}

/// A clip dragged with its centre locked and within bounds, then one dragged by the point it was taken at, across the
/// frames in which the pointer moves; an input field that has the focus for the keys; text enough in sizes enough to
/// fill the glyph atlas, in a face that stands for another.
constexpr std::string_view kDragAndType = R"(
this.clip.startDrag(true, 5, 5, 40, 30);
this.frames = 0;
var field = this.createTextField("input", 30, 0, 20, 60, 20);
field.type = "input"; field.text = "typed"; field.border = true; field.backgroundColor = 0x202020; field.textColor = 0xFFFF00;
Selection.setFocus(field);
field.onChanged = function(changed) { trace(changed.text); };
field.onSetFocus = function(was) { trace("focus"); };
field.onKillFocus = function(now) { trace("lost"); };
var many = this.createTextField("many", 31, 0, 0, 64, 48); many.html = true; many.multiline = true; many.wordWrap = true;
var text = ""; var sizes = [10, 60, 90, 120]; var i = 0; var code = 33;
for (i = 0; i < sizes.length; i++) {
    text = text + "<font face='Times New Roman' size='" + sizes[i] + "'>";
    for (code = 33; code < 127; code = code + 6) { text = text + String.fromCharCode(code); }
    text = text + "</font><b><i>" + String.fromCharCode(228, 246, 252, 8364, 12354) + "</i></b>";
}
many.htmlText = text;
this.onEnterFrame = function() {
    this.frames = this.frames + 1;
    if (this.frames == 3) { this.clip.stopDrag(); this.clip.startDrag(false); }
    if (this.frames == 5) { Selection.setFocus(null); this.clip.startDrag(); }
    if (this.frames == 6) { field.type = "dynamic"; Selection.setFocus(field); }
};
)";

/// Listener lists read as arrays and walked, a message broadcast from inside the delivery of another, listeners added
/// and removed while one is delivered; a text field made by its constructor, and texts with the control characters
/// that the layout treats apart.
constexpr std::string_view kListenersAndText = R"(
var c = {}; AsBroadcaster.initialize(c);
var a = {}; var b = {};
a.onPing = function(n) { trace(n); if (n < 3) { c.broadcastMessage("onPing", n + 1); } c.removeListener(b); };
b.onPing = function(n) { c.addListener({onPing: function(m) { trace(m); }}); };
c.addListener(a); c.addListener(b); c.addListener(a);
trace(c._listeners.length + c._listeners[0] + c._listeners["1"] + c._listeners[9] + c._listeners["x"]);
for (var k in c._listeners) { trace(k); }
c.broadcastMessage("onPing", 0); c.broadcastMessage(); c.broadcastMessage("none", 1, 2, 3);
Key.addListener(a); trace(Key._listeners.length + Key._listeners[0]); for (var j in Key._listeners) { trace(j); }
var made = new TextField(); made.text = "made"; trace(made.text + made._name);
var field = this.createTextField("controls", 30, 0, 0, 60, 40); field.multiline = true; field.wordWrap = true;
field.text = "a" + String.fromCharCode(10) + "b" + String.fromCharCode(13) + "c" + String.fromCharCode(9) + "d" +
    String.fromCharCode(8) + "e" + String.fromCharCode(160) + "f" + String.fromCharCode(13, 10) + "g   h";
field.html = true; field.htmlText = "<p>one<br/>two&nbsp;three&lt;&gt;&amp;&#65;</p>" + String.fromCharCode(9, 8, 10);
var input = this.createTextField("typing", 31, 0, 30, 60, 16); input.type = "input"; input.text = "abcdef";
Selection.setFocus(input);
)";

/// try blocks whose sizes are those of the blocks that follow them: a catch into a variable and into a register, a
/// finally after a catch, one alone that passes the throw on, a throw from a function called inside, a return from
/// inside, and blocks nested deeper than the player allows.
Bytes tryBlocks() {
    const auto block = [](const std::function<void(Assembler&)>& make) {
        Assembler a;
        make(a);
        auto bytes = a.finish();
        if (!bytes) throw std::runtime_error("byte code too long");
        return *bytes;
    };
    const auto tryRecord = [](uint8_t flags, const Bytes& tried, const Bytes& caught, const Bytes& finally,
                              const Bytes& name) {
        Bytes payload = {flags};
        for (const size_t size : {tried.size(), caught.size(), finally.size()}) {
            payload.push_back(static_cast<uint8_t>(size));
            payload.push_back(static_cast<uint8_t>(size >> 8));
        }
        payload.insert(payload.end(), name.begin(), name.end());
        Assembler a;
        a.record(action_code::try_block, payload).append(tried).append(caught).append(finally);
        auto bytes = a.finish();
        return *bytes;
    };
    const Bytes throwText = block([](Assembler& a) { a.pushString("thrown").action(action_code::throw_value); });
    const Bytes traceE =
        block([](Assembler& a) { a.pushString("e").action(action_code::get_variable).action(action_code::trace); });
    const Bytes traceR = block([](Assembler& a) { a.pushRegister(3).action(action_code::trace); });
    const Bytes finallyTrace = block([](Assembler& a) { a.pushString("finally").action(action_code::trace); });
    const Bytes plain = block([](Assembler& a) { a.pushNumber(1).action(action_code::pop); });
    std::vector<Bytes> scripts;
    const auto script = [&](std::initializer_list<Bytes> parts) {
        Bytes out = cat(parts);
        out.push_back(0);
        scripts.push_back(out);
    };
    const Bytes name = payloadOf({"e"});
    script({tryRecord(0x01, throwText, traceE, {}, name)});
    script({tryRecord(0x05, throwText, traceR, {}, {3})});
    script({tryRecord(0x03, throwText, traceE, finallyTrace, name)});
    script({tryRecord(0x03, plain, traceE, finallyTrace, name)});
    script({tryRecord(0x01, tryRecord(0x02, throwText, {}, finallyTrace, {}), traceE, {}, name)});
    script({tryRecord(0x02, throwText, {}, finallyTrace, {})});
    script({tryRecord(0x03, tryRecord(0x01, throwText, block([&](Assembler& a) { a.append(throwText); }), {}, name),
                      traceE, finallyTrace, name)});
    // A function that throws, called inside a try, and one that returns from inside its own try and finally.
    const Bytes thrower = block([&](Assembler& a) { a.append(throwText); });
    Bytes define = payloadOf({"thrower"}, {0, 0, static_cast<uint8_t>(thrower.size()), 0});
    const Bytes call =
        block([](Assembler& a) { a.pushNumber(0).pushString("thrower").action(action_code::call_function); });
    script({block([&](Assembler& a) { a.record(action_code::define_function, define).append(thrower); }),
            tryRecord(0x01, call, traceE, {}, name)});
    const Bytes returning = tryRecord(
        0x02, block([](Assembler& a) { a.pushNumber(5).action(action_code::return_value); }), {}, finallyTrace, {});
    Bytes defineReturning = payloadOf({"returning"}, {0, 0, static_cast<uint8_t>(returning.size()), 0});
    script({block([&](Assembler& a) { a.record(action_code::define_function, defineReturning).append(returning); }),
            block([](Assembler& a) {
                a.pushNumber(0).pushString("returning").action(action_code::call_function).action(action_code::trace);
            })});
    Bytes deep = throwText;
    for (int depth = 0; depth < 70; ++depth) deep = tryRecord(0x01, deep, traceE, {}, name);
    script({deep});
    script({throwText, plain});

    Tags tags = {square(1, {200, 40, 40, 255}), place({.depth = 1, .id = 1, .name = "shape"})};
    for (const Bytes& code : scripts) tags.push_back(doAction(code));
    tags.push_back(showFrame());
    return write({.tags = tags, .width = 64, .height = 48});
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> moreScriptedMovies() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> movies;
    movies.emplace_back("every-member", everyMember());
    movies.emplace_back("drag-focus-and-glyphs", scripted(kDragAndType, "drag"));
    // The same with the events that the fuzzer reads after a movie's length: the pointer pressed on the clip and
    // dragged across the stage with the wire frames and a drawing over it switched on and off, and keys typed.
    Bytes withEvents = movies.back().second;
    constexpr uint8_t kEvents[][4] = {{40, 40, 1, 'a'},     {60, 60, 1 | 4, 0x80 | 'a'},
                                      {200, 100, 1 | 8, 8}, {250, 250, 0, 0x80 | 8},
                                      {10, 240, 2, 46},     {128, 128, 0, 39},
                                      {128, 128, 4, 37},    {0, 0, 0, 9},
                                      {255, 255, 1, 13},    {30, 30, 0, 0x80 | 13},
                                      {30, 30, 0, 33},      {30, 30, 0, 34},
                                      {30, 30, 0, 35},      {30, 30, 0, 36},
                                      {30, 30, 0, 38},      {30, 30, 0, 40}};
    for (const auto& event : kEvents) withEvents.insert(withEvents.end(), std::begin(event), std::end(event));
    movies.emplace_back("drag-focus-and-glyphs-with-events", withEvents);
    movies.emplace_back("try-blocks", tryBlocks());
    movies.emplace_back("listeners-and-text-controls", scripted(kListenersAndText, "listeners"));
    return movies;
}

std::vector<uint8_t> commandMovie() {
    return scripted(R"(
var words = ["", "0", "1", "-1", "7", "99999999999", "x", "1,2", "click.wav", "../../x.wav", "a b c"];
for (var n = -1; n < 80; n++) {
    for (var w = 0; w < words.length; w++) fscommand(String(n), words[w]);
}
fscommand("20000", "click.wav"); fscommand("20000", "../outside.wav"); fscommand("20000", "");
fscommand("", ""); fscommand("2147483648", "1"); fscommand(" 3", "1"); fscommand("3 ", "1");
)",
                    "commands");
}
