#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvor::video {
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace qbswf {
class player;
class player_context;
class render_handler_kelvor;
class root;
}  // namespace qbswf

class MenuLayer;

/// One loaded menu movie: it loads and unloads it, advances and draws it, turns up to four cursors into button events,
/// calls the movie's functions by name and hands its fscommands to a listener. Renderer thread only.
class RenderQZ {
public:
    using TextureLoader = kelvor::video::ITexture* (*)(const char* name, int width, int height);

    struct InitializationParameters {
        kelvor::video::IVideoDriver* videoDriver = nullptr;
        TextureLoader textureLoader = nullptr;
        std::int32_t glyphCacheWidth = 0;
        std::int32_t glyphCacheHeight = 0;
        std::int32_t bitmapGlyphCacheWidth = 0;
        std::int32_t bitmapGlyphCacheHeight = 0;
        bool fontsInMemory = false;
        float glyphScale = 1;
    };

    /// A touch pointer, in screen pixels.
    struct Cursor {
        float x = 0;
        float y = 0;
        float rotation = 0;
        std::int32_t buttons = 0;  ///< Non-zero while pressed.
    };

    enum EventType : std::uint32_t {
        FocusIn = 0,
        FocusOut = 1,
        Clicked = 2,
        KeyInput = 3,
        Press = 4,
        DragMove = 5,
        Release = 6,
        ReleaseOutside = 7,
        RollOver = 8,
        RollOut = 9,
        DragOver = 10,
        DragOut = 11,
    };

    struct Event {
        qbswf::character* character = nullptr;
        const char* name = "";
        std::uint32_t type = FocusIn;
        float x = 0;  ///< Twips in the character's own coordinates, for cursor events.
        float y = 0;
        std::int32_t buttons = 0;
        std::int32_t keyFlags = 0;
        std::int32_t controller = 0;
        bool handled = false;  ///< Set by a listener that wants no default handling.
    };

    class EventListener {
    public:
        virtual ~EventListener() = default;
        virtual void OnEvent(Event& event) = 0;
        virtual void OnFSCommand(const char* command, const char* arguments) = 0;
        virtual bool CanHandleEvent(Event&) { return true; }
    };

    struct Controller {
        Cursor last;
        qbswf::smart_ptr<qbswf::character> focus;
        qbswf::smart_ptr<qbswf::character> hover;
        qbswf::smart_ptr<qbswf::character> cursorSprite;
        qbswf::smart_ptr<qbswf::character> clickedPending;
        qbswf::smart_ptr<qbswf::character> pressed;
        bool enabled = true;

        void Reset();
    };

    /// Input behaviour flags.
    enum InputBehavior : std::int32_t {
        FocusedTakesAll = 0x01,
        HitWholeRoot = 0x04,
        StatesEnable = 0x08,
        FocusOnPressOnly = 0x10,
        IgnoreWhileClickPending = 0x20,
        NoAnimations = 0x40,
        FocusFollowsHeld = 0x80,
    };

    static constexpr int kControllerCount = 4;

    RenderQZ();
    RenderQZ(const RenderQZ&) = delete;
    RenderQZ& operator=(const RenderQZ&) = delete;
    virtual ~RenderQZ();

    /// Starts a menu layer: its render handler on the driver and the default context that it lends its movies. The
    /// player's hooks of the process are registered by the first start, and stay until Finalize.
    static std::unique_ptr<MenuLayer> Initialize(const InitializationParameters& parameters);
    /// A context whose movies draw with the renderer (none: they do not draw).
    static qbswf::player_context* CreateContext(const InitializationParameters& parameters,
                                                qbswf::render_handler* renderer);
    static void DestroyContext(qbswf::player_context* context);
    /// The reverse of Initialize's hooks, once every movie is unloaded and every menu layer has ended.
    static void Finalize();

    /// A null context loads nothing. A movie that cannot be read leaves a player without a root.
    virtual void Load(const char* path, qbswf::player_context* context);
    virtual void Unload();
    virtual void Update(std::uint32_t milliseconds, bool catchUp);
    virtual void UpdateCursor(const Cursor& cursor, int controller);
    /// The finger that `controller` holds down was lifted where this movie did not see it (another screen, or a popup
    /// over it, took the lift): its press ends as a release off the button, which clicks nothing, so that the next
    /// finger put down is a press of its own and not a drag of the one before.
    void LiftUnseen(int controller);

    void Render();
    void SetViewport(int x, int y, int width, int height);
    qbswf::root* GetRoot() const { return m_root.get_ptr(); }
    qbswf::character* GetFlashRoot() const;
    qbswf::player* GetPlayer() const { return m_player.get_ptr(); }
    bool IsLoaded() const { return m_player != nullptr && m_root != nullptr; }
    void SetContext(qbswf::character* context) { m_context = context; }
    qbswf::character* GetContext() const { return m_context.get_ptr(); }
    const std::string& GetPath() const { return m_path; }

    std::uint8_t getEventResult() const { return m_eventResult; }
    void SetFocus(qbswf::character* character, int controller);
    void ResetFocus(int controller);
    void SendEvent(Event& event);
    void SetEventListener(EventListener* listener) { m_listener = listener; }
    void SetInputBehavior(std::int32_t flags) { m_inputFlags = flags; }
    std::int32_t GetInputFlags() const { return m_inputFlags; }
    Controller& GetController(int index) { return m_controllers[static_cast<std::size_t>(index)]; }
    void SetControllerEnabled(int index, bool enabled);

    /// True when the target was found, whether or not the movie defines the function.
    bool InvokeASCallback(const char* path, const char* function, const qbswf::as_value* arguments = nullptr,
                          int count = 0);
    bool InvokeASCallback(qbswf::character* target, const char* function, const qbswf::as_value* arguments = nullptr,
                          int count = 0);
    /// A dotted path of instance names; "_root" is the root clip. Null when nothing has the path.
    qbswf::character* Find(const char* path);
    /// As if the movie had sent the command.
    void FSCommand(const char* command, const char* arguments);

    /// Told of every call to a function, or through a path, that a loaded movie lacks, which fails silently otherwise.
    /// Null tells nobody.
    using MissingCallbackReporter = void (*)(const char* path, const char* function);
    static void SetMissingCallbackReporter(MissingCallbackReporter reporter) { s_missingCallback = reporter; }

    /// Whether a character takes touches: one named with "btn" when it is enabled, any other by its own handlers.
    static bool CanHandleMouseEvent(qbswf::character* character);

    /// Goes to a frame label of a sprite and plays it; false when there is no such label.
    static bool PlayAnim(qbswf::character* character, const char* label);
    bool PlayAnim(const char* path, const char* label) { return PlayAnim(Find(path), label); }

    // Changing the movie from the game. A path that finds nothing changes nothing and answers false or none.

    /// Text fields only.
    bool SetText(qbswf::character* character, const char* text, bool html = false);
    bool SetText(const char* path, const char* text, bool html = false) { return SetText(Find(path), text, html); }
    [[gnu::format(printf, 3, 4)]] bool FormatText(const char* path, const char* format, ...);
    [[gnu::format(printf, 3, 4)]] bool FormatHTML(const char* path, const char* format, ...);
    /// Null for what is not a text field.
    const char* GetText(qbswf::character* character) const;
    const char* GetText(const char* path) { return GetText(Find(path)); }
    /// Sprites only; `play` leaves it playing, else stopped.
    static bool GotoFrame(qbswf::character* character, int frame, bool play);
    /// False when the label does not exist.
    static bool GotoFrame(qbswf::character* character, const char* label, bool play);
    bool GotoFrame(const char* path, int frame, bool play) { return GotoFrame(Find(path), frame, play); }
    bool GotoFrame(const char* path, const char* label, bool play) { return GotoFrame(Find(path), label, play); }
    /// 0 for what is not a sprite.
    static int GetFrameCount(qbswf::character* character);
    static bool IsAnimOver(qbswf::character* character);
    bool SetVisible(const char* path, bool visible);
    /// Sprites only; a change plays "activated" (or "focus_out") or "disabled", unless animations are off.
    bool SetEnabled(qbswf::character* character, bool enabled);
    bool SetEnabled(const char* path, bool enabled) { return SetEnabled(Find(path), enabled); }
    /// The character becomes the controller's cursor sprite.
    bool SetCursor(const char* path, int controller);
    /// 0 for no character.
    static float GetAlpha(qbswf::character* character);
    /// The colour transform becomes the identity with this alpha; what is not finite counts as 0.
    bool SetAlpha(const char* path, float alpha);
    /// 0xAARRGGBB: the multipliers are each byte over 255, the additions each byte.
    static bool SetColorTransform(qbswf::character* character, std::uint32_t multiply, std::uint32_t add);
    bool SetColorTransform(const char* path, std::uint32_t multiply, std::uint32_t add) {
        return SetColorTransform(Find(path), multiply, add);
    }
    /// A drop shadow's or glow's colour (0xAARRGGBB) on a copy of the character's filters, which it then takes.
    static bool SetColorFilter(qbswf::character* character, int filterIndex, std::uint32_t colour);
    bool SetColorFilter(const char* path, int filterIndex, std::uint32_t colour) {
        return SetColorFilter(Find(path), filterIndex, colour);
    }
    /// Puts the glyphs of a text into the context's glyph atlas ahead of drawing; false for an empty text.
    static bool PreloadGlyphs(qbswf::player_context* context, const char* text, const char* fontName, int size,
                              bool bold, bool italic, std::uint8_t glow = 0, std::uint8_t blurX = 0,
                              std::uint8_t blurY = 0);
    static int PreloadGlyphs(qbswf::player_context* context, const std::uint16_t* codes, int count,
                             const char* fontName, int size, bool bold, bool italic, std::uint8_t glow = 0,
                             std::uint8_t blurX = 0, std::uint8_t blurY = 0);

    /// Lays out the glyphs of every text field under the character (the root clip for none) ahead of drawing.
    bool PreloadGlyphs(qbswf::character* start);

    /// The character gives its place to a picture of the texture, of the texture's size (20 twips a texel) or, with
    /// `keepBounds`, filling the bounds that the character has now.
    bool SetTexture(const char* path, kelvor::video::ITexture* texture, bool keepBounds);
    /// The bitmap that the root movie exports under the name shows the texture.
    bool ReplaceTexture(const char* name, kelvor::video::ITexture* texture);
    /// Releases the device textures of the bitmaps of every movie of the context (null: none).
    static void UnloadTextures(qbswf::player_context* context);
    /// Makes the device textures of the glyph atlases and of every bitmap of every movie of the context now; with
    /// `draw` each bitmap is also drawn once, so that it reaches video memory before it is needed.
    static void ForceTexturesToVRAM(bool draw, qbswf::player_context* context);
    /// Renders the images of the root's filtered characters, when the filters have an engine.
    void PreRender();

    /// Moves to (x, y) movie pixels in the parent, keeping scale, flip and rotation.
    static bool SetPosition(qbswf::character* character, float x, float y);
    bool SetPosition(const char* path, float x, float y) { return SetPosition(Find(path), x, y); }
    /// A point of movie pixels in the character's own twips.
    static qbswf::point GetLocalPosition(qbswf::character* character, float x, float y);

    /// The named characters of a movie by their names, each with its dotted path of named ancestors.
    class SearchIndex {
    public:
        struct Entry {
            qbswf::character* character = nullptr;
            std::string fullPath;  ///< At most 255 characters.
        };

        /// The first character named as the path's last name whose full path holds the path's names in order.
        qbswf::character* Find(const char* path) const;
        void Clear() { m_entries.clear(); }
        void Add(qbswf::character* character, std::string fullPath);

    private:
        std::unordered_map<std::string, std::vector<Entry>> m_entries;
    };
    /// Built anew from every named character under the context.
    SearchIndex& GetSearchIndex();

    /// Search flags of FindCharacters.
    enum FindFlags : int { SkipInvisible = 1, SkipDisabled = 2, SkipUnnamed = 4 };
    /// Depth first from the start, itself included: those whose name contains the filter, or all without one.
    /// The list lives until the next call.
    const std::vector<qbswf::character*>& FindCharacters(qbswf::character* start, const char* filter, int flags);

    // Members and variables; the target is found by path, or else as the movie's scripts would find it.
    bool SetMember(const char* path, const char* member, const qbswf::as_value& value);
    bool SetMember(const char* path, const char* member, int value) {
        return SetMember(path, member, qbswf::as_value(value));
    }
    bool SetMember(const char* path, const char* member, const char* value) {
        return SetMember(path, member, qbswf::as_value(value ? value : ""));
    }
    /// Sprites only: a local variable of the sprite's scripts.
    bool SetLocalVariable(const char* path, const char* name, const qbswf::as_value& value);
    bool RegisterDisplayCallback(qbswf::character* character, qbswf::character::display_callback callback, void* data);
    bool RegisterDisplayCallback(const char* path, qbswf::character::display_callback callback, void* data) {
        return RegisterDisplayCallback(Find(path), callback, data);
    }

    // Switches of the drawing.
    /// Of the context's render handler.
    static void SetWireFrame(qbswf::player_context* context, bool on);
    static void SetOrientation(qbswf::player_context* context, int mode);
    void SetTextBufferingEnabled(bool on);
    void SetAutoLoadGlyphsEnabled(bool on);
    void SetRenderCachingEnabled(bool on);
    void SetBounds(int x0, int y0, int x1, int y1, int scaleMode);
    void BeginDisplay();
    void EndDisplay();

    /// One line per character under the start (the root clip for none), indented by depth. Flag 1 skips what does
    /// not show, flag 8 what is not waiting to advance.
    void TraceHierarchy(qbswf::character* start, int flags, int depth = 0);
    void DBG_TraceContextInformation(qbswf::character* start);

    /// Moves the focus between the "btn" characters by key flags (1 up, 2 down, 4 left, 8 right, 16 activate).
    void UpdateInput(int keyFlags, int controller);

    /// Older ways to start, which only say so.
    static void InitializeGlyphTextureCache(int width, int height);
    static std::unique_ptr<MenuLayer> Initialize(kelvor::video::IVideoDriver* videoDriver);

    /// Empties every text of every movie of the context (null: none) and forgets its glyphs and faces.
    static void ClearFonts(qbswf::player_context* context);
    static void ClearGlyphTextureCaches(qbswf::player_context* context);

protected:
    Event makeEvent(qbswf::character* character, std::uint32_t type, int controller) const;

private:
    bool sendIfAccepted(Event& event);
    void sendCursorEvent(qbswf::character* character, std::uint32_t type, const qbswf::point& twips,
                         std::int32_t buttons, int controller);
    qbswf::character* findBelow(qbswf::character* start, const char* path);
    bool has(std::int32_t flag) const { return (m_inputFlags & flag) != 0; }

    static inline MissingCallbackReporter s_missingCallback = nullptr;

    void collect(qbswf::character* character, const char* filter, int flags);

    std::vector<qbswf::character*> m_found;
    SearchIndex m_searchIndex;
    std::vector<std::pair<qbswf::character*, const char*>> m_searchLevel;
    std::vector<std::pair<qbswf::character*, const char*>> m_nextLevel;
    qbswf::smart_ptr<qbswf::player> m_player;
    qbswf::smart_ptr<qbswf::root> m_root;
    qbswf::smart_ptr<qbswf::character> m_context;
    std::string m_path;
    std::array<Controller, kControllerCount> m_controllers;
    std::int32_t m_inputFlags = 0;
    EventListener* m_listener = nullptr;
    std::uint8_t m_eventResult = 0;
};

/// A started menu layer: the render handler on the driver and the default context that it lends the movies loaded
/// through it. Its owner ends it once its movies are unloaded, and before the driver goes.
class MenuLayer {
public:
    MenuLayer(const MenuLayer&) = delete;
    MenuLayer& operator=(const MenuLayer&) = delete;
    ~MenuLayer();

    qbswf::player_context* GetDefaultContext() const;
    /// Null without a driver.
    qbswf::render_handler* GetRenderHandler() const;
    /// Another context whose movies draw with this layer's handler.
    qbswf::player_context* CreateContext(const RenderQZ::InitializationParameters& parameters) const;

private:
    friend class RenderQZ;
    MenuLayer() = default;

    std::unique_ptr<qbswf::render_handler_kelvor> m_renderHandler;
    qbswf::smart_ptr<qbswf::player_context> m_defaultContext;
};
