#pragma once

#include <cstddef>
#include <vector>

/// What the game's services hold (the game state, the tables, the bag, the quests, the tutorials, the scripts and
/// the rest that a class reaches through its GetInstance()), kept for as long as the application that made it. A
/// service is made on its first use, so that a piece of the game tried out alone makes only what it reaches, and every
/// service ends with its owner, the last made first, so that a service made later may still use those made before it
/// while it ends. The application makes one when it
/// starts and ends it when it is destroyed: a game made again in the same process finds nothing of the last one.
///
/// One owner runs at a time. An owner made while another runs hides it until it ends (a test may hold the services of
/// the pieces it tries out, and start a whole game above them). Renderer thread only.
class ApplicationServices {
public:
    ApplicationServices();
    /// Ends its services in the reverse order of their making, then lets the owner it hid run again.
    ~ApplicationServices();
    ApplicationServices(const ApplicationServices&) = delete;
    ApplicationServices& operator=(const ApplicationServices&) = delete;

    /// The running owner; null when no application runs.
    static ApplicationServices* running() { return s_running; }

    /// The running application's service of type T, made by `make` on first use, and ended by `end` with its owner.
    /// `end` is a lambda with no capture, so that it can be made again where the service ends; written inside T's
    /// GetInstance(), both reach what only T and its friends reach.
    /// With no application running, a debug build stops here with a line that names T. A release build logs that line
    /// once and answers from services that stand outside every application: no application ever reads them.
    template <class T, class Make, class End>
    static T& Get(Make make, End) {
        ApplicationServices& owner = s_running ? *s_running : outsideAnApplication(__PRETTY_FUNCTION__);
        if (void* made = owner.find(kindOf<T>())) return *static_cast<T*>(made);
        T* object = make();
        owner.keep(kindOf<T>(), object, [](void* made) {
            End ending;
            ending(static_cast<T*>(made));
        });
        return *object;
    }

    /// The running application's service of type T; null when it has not been made or no application runs.
    template <class T>
    static T* Find() {
        return s_running ? static_cast<T*>(s_running->find(kindOf<T>())) : nullptr;
    }

    /// Ends the running application's service of type T now, when it has one; its next use makes it anew.
    template <class T>
    static void End() {
        if (s_running) s_running->end(kindOf<T>());
    }

    /// The object of type T that the running application named current (its menus, the battle being fought): not
    /// owned, and null when none is named or no application runs. The name is forgotten with the application.
    template <class T>
    static T* Current() {
        const CurrentOf<T>* current = Find<CurrentOf<T>>();
        return current ? current->object : nullptr;
    }
    /// Names `object` current in the running application; null names none.
    template <class T>
    static void SetCurrent(T* object) {
        if (!object && !Find<CurrentOf<T>>()) return;
        Get<CurrentOf<T>>([] { return new CurrentOf<T>(); }, [](CurrentOf<T>* made) { delete made; }).object = object;
    }
    /// Forgets `object` when it is the current one, as it ends.
    template <class T>
    static void ForgetCurrent(const T* object) {
        if (CurrentOf<T>* current = Find<CurrentOf<T>>(); current && current->object == object)
            current->object = nullptr;
    }

private:
    template <class T>
    struct CurrentOf {
        T* object = nullptr;
    };

    using Ender = void (*)(void*);
    struct Made {
        std::size_t kind;
        void* object;
        Ender end;
    };

    /// Each type of service has a number of its own, given at its first use in the process.
    static std::size_t newKind();
    template <class T>
    static std::size_t kindOf() {
        static const std::size_t kind = newKind();
        return kind;
    }

    [[gnu::cold]] static ApplicationServices& outsideAnApplication(const char* service);

    void* find(std::size_t kind) const { return kind < m_byKind.size() ? m_byKind[kind] : nullptr; }
    void keep(std::size_t kind, void* object, Ender end);
    void end(std::size_t kind);

    std::vector<void*> m_byKind;
    std::vector<Made> m_made;  ///< in the order of making
    ApplicationServices* m_hidden = nullptr;

    static inline ApplicationServices* s_running = nullptr;
};
