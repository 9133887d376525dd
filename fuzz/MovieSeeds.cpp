#include "MovieSeeds.h"

#include "tools/actionscript/Compiler.h"
#include "tools/swf/Bitmaps.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"
#include "tools/swf/Text.h"

#include <cstdio>
#include <cstring>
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

std::vector<uint8_t> actionScript3Movie() {
    // Strings: 1 "score", 2 "trace", 3 "hi", 4 "Menu", 5 "". Multinames: 1 score, 2 trace, 3 Menu, all public.
    const Bytes constructor = {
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
        {0x08},         u30(1),
        u30(1),         {0x03},  // 2: a method with a default
        u30(0),                  // metadata
        u30(1),                  // classes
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
        constructor,    u30(0),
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
