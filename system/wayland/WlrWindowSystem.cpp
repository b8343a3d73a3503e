/*
 * Lists a compositor's toplevels and acts on them by id, one session per search. topWindow
 * replaces the session, whose constructor gathers the toplevels, and fixes the search order; the
 * other calls use ids from that session and fail or give nothing before the first search. The
 * order then stays as it is, while titles and states go on changing whenever a wait on the
 * connection handles events.
 */
#include "system/wayland/WlrWindowSystem.h"

#include "system/SearchOrder.h"
#include "system/wayland/VirtualKeyboard.h"
#include "system/wayland/WaylandConnection.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <vector>
#include <wayland-client.h>

namespace {

using std::chrono::milliseconds;

// The compositor answers within milliseconds; these only bound a hung one.
constexpr milliseconds ListWait{2000};
constexpr milliseconds FocusWait{1000};

// The versions whose events our listeners know.
constexpr std::uint32_t ManagerVersion = 3;
constexpr std::uint32_t SeatVersion = 1;
constexpr std::uint32_t KeyboardManagerVersion = 1;

// The handlers below write the pending fields, and onDone publishes them together, so readers
// don't see a half-applied group of changes.
struct Toplevel {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    WindowId id = NoWindow;
    // as of the last done event, which ends each group of changes
    std::string title;
    bool activated = false;
    // False until the first done event; topWindow leaves such a toplevel out.
    bool described = false;
    // Set at once, without waiting for done, and not cleared again. The entry stays in its place,
    // so the ids of the others keep their meaning.
    bool closed = false;
    std::string pendingTitle;
    bool pendingActivated = false;
};

void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->pendingTitle = title;
}

void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    // The array's size is in bytes: 8 bytes hold two states. It carries the full set, so a missing
    // activated value means that the toplevel has lost activation.
    const std::span<const std::uint32_t> values(static_cast<const std::uint32_t*>(states->data),
                                                states->size / sizeof(std::uint32_t));
    static_cast<Toplevel*>(data)->pendingActivated =
        std::find(values.begin(), values.end(), ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) !=
        values.end();
}

void onDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* toplevel = static_cast<Toplevel*>(data);
    // The pending values are kept, not reset: a group that changes just the title publishes the
    // earlier activation again.
    toplevel->title = toplevel->pendingTitle;
    toplevel->activated = toplevel->pendingActivated;
    toplevel->described = true;
}

// The handle is not destroyed here but with the session; until then find() hides the toplevel.
void onClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    static_cast<Toplevel*>(data)->closed = true;
}

// libwayland aborts on an event whose listener entry is null, so unused events need a function
// too.
void ignoreString(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void ignoreOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void ignoreParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener ToplevelListener = {
    onTitle, ignoreString, ignoreOutput, ignoreOutput, onState, onDone, onClosed, ignoreParent,
};

} // namespace

// One search's connection, with every toplevel the compositor has announced on it.
struct WlrWindowSystem::Session {
    explicit Session(const std::string& displayName)
        : connection(displayName) {
        const auto* managerGlobal =
            connection.global(zwlr_foreign_toplevel_manager_v1_interface.name);
        const auto* seatGlobal = connection.global(wl_seat_interface.name);
        const auto* keyboardGlobal =
            connection.global(zwp_virtual_keyboard_manager_v1_interface.name);
        // Without a manager or a seat the session stays empty, and topWindow finds no window.
        if (managerGlobal == nullptr || seatGlobal == nullptr)
            return;
        seat = static_cast<wl_seat*>(connection.bind(*seatGlobal, wl_seat_interface, SeatVersion));
        // The virtual keyboard is optional: without it windows can still be listed and activated,
        // and just pressEscape fails.
        if (keyboardGlobal != nullptr)
            keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
                connection.bind(*keyboardGlobal, zwp_virtual_keyboard_manager_v1_interface,
                                KeyboardManagerVersion));
        manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(connection.bind(
            *managerGlobal, zwlr_foreign_toplevel_manager_v1_interface, ManagerVersion));
        static const zwlr_foreign_toplevel_manager_v1_listener listener = {onToplevel, onFinished};
        zwlr_foreign_toplevel_manager_v1_add_listener(manager, &listener, this);
        // The compositor announces every toplevel with its details in answer to the binding.
        connection.roundtrip(ListWait);
    }

    // The proxies must go before the connection they belong to; as a member, it is destroyed after
    // this body has run.
    ~Session() {
        for (const auto& toplevel : toplevels)
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
        if (manager != nullptr)
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
        if (keyboards != nullptr)
            zwp_virtual_keyboard_manager_v1_destroy(keyboards);
        if (seat != nullptr)
            wl_seat_destroy(seat);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                           zwlr_foreign_toplevel_handle_v1* handle) {
        auto* session = static_cast<Session*>(data);
        // The listener keeps the toplevel's address. Held by a unique_ptr, it does not move when
        // the vector grows.
        auto& toplevel = *session->toplevels.emplace_back(std::make_unique<Toplevel>());
        toplevel.handle = handle;
        // Taken after the append, so the first toplevel gets 1 and find() looks it up at index 0.
        toplevel.id = session->toplevels.size();
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &ToplevelListener, &toplevel);
    }

    // The manager sends nothing after this event. Clearing the pointer keeps the destructor from
    // destroying the proxy a second time.
    static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        static_cast<Session*>(data)->manager = nullptr;
    }

    // The toplevel, while it exists; nullptr once it has gone or for an id of another search.
    Toplevel* find(WindowId window) const {
        // With three toplevels, 3 gives the last one and 4 gives nullptr. A broken connection
        // hides them all.
        if (window == NoWindow || window > toplevels.size() || !connection.connected())
            return nullptr;
        Toplevel* toplevel = toplevels[window - 1].get();
        return toplevel->closed ? nullptr : toplevel;
    }

    // Declared first because the constructor body needs it and it has to outlive the proxies
    // below.
    WaylandConnection connection;
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels; // as announced; the id is the place + 1
    std::vector<WindowId> searchOrder;
};

WlrWindowSystem::WlrWindowSystem(std::string displayName)
    : m_displayName(std::move(displayName)) {}

WlrWindowSystem::~WlrWindowSystem() = default;

WindowId WlrWindowSystem::topWindow() {
    // The old connection closes before the new one opens, so ids handed out earlier no longer
    // refer to their toplevels.
    m_session.reset();
    m_session = std::make_unique<Session>(m_displayName);
    auto& order = m_session->searchOrder;
    for (const auto& toplevel : m_session->toplevels)
        if (toplevel->described && !toplevel->closed)
            order.push_back(toplevel->id);
    // Stable, to keep the order of announcement within both groups: ids 1, 2, 3 with 3 activated
    // become 3, 1, 2.
    std::stable_partition(order.begin(), order.end(),
                          [this](WindowId id) { return m_session->find(id)->activated; });
    return order.empty() ? NoWindow : order.front();
}

WindowId WlrWindowSystem::nextWindow(WindowId window) {
    return m_session ? windowAfter(m_session->searchOrder, window) : NoWindow;
}

std::string WlrWindowSystem::title(WindowId window) {
    // No events are read here: the title is the one published during the last wait.
    const Toplevel* toplevel = m_session ? m_session->find(window) : nullptr;
    return toplevel != nullptr ? toplevel->title : std::string();
}

void WlrWindowSystem::showNormal(WindowId window) {
    const Toplevel* toplevel = m_session ? m_session->find(window) : nullptr;
    if (toplevel == nullptr)
        return;
    // Both requests are merely queued; they are sent when a later wait flushes the connection.
    zwlr_foreign_toplevel_handle_v1_unset_minimized(toplevel->handle);
    zwlr_foreign_toplevel_handle_v1_unset_maximized(toplevel->handle);
}

bool WlrWindowSystem::bringToFront(WindowId window) {
    const Toplevel* toplevel = m_session ? m_session->find(window) : nullptr;
    if (toplevel == nullptr)
        return false;
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, m_session->seat);
    // The wait also ends when the toplevel closes, rather than running out the full second; the
    // last find() then tells that case from success. The pointer stays valid throughout, since
    // entries are not removed while the session lives.
    return m_session->connection.dispatchUntil(
               [&] { return m_session->find(window) == nullptr || toplevel->activated; },
               FocusWait) &&
           m_session->find(window) != nullptr;
}

bool WlrWindowSystem::pressEscape(WindowId window) {
    // The state as it is now, not as the last search saw it.
    if (!m_session || !m_session->connection.roundtrip(ListWait))
        return false;
    // Looked up after the round trip, which may have brought the closed event. The virtual
    // keyboard names no window and its keys go to the seat's focus, so without the activation
    // check Escape could reach another window.
    const Toplevel* toplevel = m_session->find(window);
    if (toplevel == nullptr || !toplevel->activated)
        return false;
    return pressEscapeOnVirtualKeyboard(m_session->connection, m_session->keyboards,
                                        m_session->seat);
}
