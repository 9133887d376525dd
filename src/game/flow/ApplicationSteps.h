#pragma once

#include <cstdint>
#include <memory>

class MenuLayer;
class MenuMgr;

// What the game's flow asks of the application above it, which makes the engine and the menus and runs the frame.
// Each is a port (game/data/Ports.h) that the application answers from its start (Create), with itself; without one
// the neutral answers do nothing: no step of start-up is the application's, it is never closed and it made no menus.
// Renderer thread only.

/// The application's share of one step of global loading (the archives, the engine's services, the menus...).
class IApplicationLoading {
public:
    virtual ~IApplicationLoading() = default;
    virtual void Init_Followup(std::uint32_t /*step*/) {}
};

/// The application's end, which the game asks for as it closes: no frame runs and no event is taken from then on.
class IApplicationClosing {
public:
    virtual ~IApplicationClosing() = default;
    virtual void close() {}
    virtual bool IsClosed() const { return false; }
};

/// The menus that the application made at start-up, before the first screen names them current.
class IApplicationMenus {
public:
    virtual ~IApplicationMenus() = default;
    virtual MenuMgr* getMenuMgr() const { return nullptr; }
    /// The started menu layer that the application keeps and lends its menus; null before it starts.
    virtual MenuLayer* getMenuLayer() const { return nullptr; }
    virtual void keepMenuLayer(std::unique_ptr<MenuLayer> /*layer*/) {}
};
