/*
 * Finds and drives the desktop's windows through the Plasma window management protocol, and
 * presses Escape through KWin's fake input protocol. topWindow() starts a search: it opens a new
 * Session, whose listeners collect the windows, their details and the stacking order, and fixes
 * the order that nextWindow() then follows. The other methods look a window up by its id in that
 * same Session, so ids hold only until the next topWindow(). Events change the collected state
 * only while the connection is dispatched, which is why the methods that need fresh state wait on
 * it.
 */
#include "system/wayland/KdeWindowSystem.h"

#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"
#include "system/SearchOrder.h"
#include "system/wayland/WaylandConnection.h"

#include <algorithm>
#include <chrono>
#include <linux/input-event-codes.h>
#include <sstream>
#include <vector>
#include <wayland-client.h>

namespace {

using std::chrono::milliseconds;

// The compositor answers within milliseconds; these only bound a hung one.
constexpr milliseconds ListWait{2000};
constexpr milliseconds FocusWait{1000};

// The versions whose events our listeners know: windows announced with their uuid, and the
// stacking order by uuid.
constexpr std::uint32_t ManagementVersion = 13;
constexpr std::uint32_t FakeInputVersion = 4;

// What the events have told about one window so far. Its address is the listener's data pointer,
// so it must stay in place as long as the proxy lives.
struct KdeWindow {
    org_kde_plasma_window* proxy = nullptr;
    WindowId id = NoWindow;
    std::string uuid;
    std::string title;
    std::uint32_t state = 0;
    // Set by initial_state, which ends the first batch of details; until then title and state may
    // be incomplete, and topWindow() leaves the window out.
    bool described = false;
    bool unmapped = false;
};

void onTitle(void* data, org_kde_plasma_window*, const char* title) {
    static_cast<KdeWindow*>(data)->title = title;
}

void onState(void* data, org_kde_plasma_window*, std::uint32_t state) {
    static_cast<KdeWindow*>(data)->state = state;
}

// Only marks the window: removing it from the list would shift the ids of the windows after it and
// leave pointers to it dangling.
void onUnmapped(void* data, org_kde_plasma_window*) {
    static_cast<KdeWindow*>(data)->unmapped = true;
}

void onInitialState(void* data, org_kde_plasma_window*) {
    static_cast<KdeWindow*>(data)->described = true;
}

// libwayland aborts the program when an event arrives for a null listener entry, so the events not
// needed here get empty functions.
void ignoreText(void*, org_kde_plasma_window*, const char*) {}
void ignoreNumber(void*, org_kde_plasma_window*, std::uint32_t) {}
void ignoreNothing(void*, org_kde_plasma_window*) {}
void ignoreDesktop(void*, org_kde_plasma_window*, std::int32_t) {}
void ignoreParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void ignoreGeometry(void*, org_kde_plasma_window*, std::int32_t, std::int32_t, std::uint32_t,
                    std::uint32_t) {}
void ignoreMenu(void*, org_kde_plasma_window*, const char*, const char*) {}

// Filled by position, so the entries must keep the protocol's order of events. libwayland keeps
// only the pointer, so the table has to outlive each proxy.
const org_kde_plasma_window_listener WindowListener = {
    onTitle,        // title_changed
    ignoreText,     // app_id_changed
    onState,        // state_changed
    ignoreDesktop,  // virtual_desktop_changed
    ignoreText,     // themed_icon_name_changed
    onUnmapped,     // unmapped
    onInitialState, // initial_state
    ignoreParent,   // parent_window
    ignoreGeometry, // geometry
    ignoreNothing,  // icon_changed
    ignoreNumber,   // pid_changed
    ignoreText,     // virtual_desktop_entered
    ignoreText,     // virtual_desktop_left
    ignoreMenu,     // application_menu
    ignoreText,     // activity_entered
    ignoreText,     // activity_left
    ignoreText,     // resource_name_changed
};

} // namespace

// One search's connection, with every window the compositor has announced on it.
struct KdeWindowSystem::Session {
    explicit Session(const std::string& displayName)
        : connection(displayName) {
        const auto* managementGlobal =
            connection.global(org_kde_plasma_window_management_interface.name);
        const auto* fakeInputGlobal = connection.global(org_kde_kwin_fake_input_interface.name);
        // Without a recent enough window management global, management stays null and no window is
        // ever listed, so topWindow() returns NoWindow. A missing fake input global is milder:
        // only pressEscape() fails.
        if (managementGlobal == nullptr || managementGlobal->version < ManagementVersion)
            return;
        if (fakeInputGlobal != nullptr && fakeInputGlobal->version >= FakeInputVersion)
            fakeInput = static_cast<org_kde_kwin_fake_input*>(connection.bind(
                *fakeInputGlobal, org_kde_kwin_fake_input_interface, FakeInputVersion));
        management = static_cast<org_kde_plasma_window_management*>(connection.bind(
            *managementGlobal, org_kde_plasma_window_management_interface, ManagementVersion));
        static const org_kde_plasma_window_management_listener listener = {
            onShowDesktop, onWindowById, onStackingOrder, onStackingOrderByUuid, onWindow};
        org_kde_plasma_window_management_add_listener(management, &listener, this);
        // First the windows and the stacking order, then each window's details.
        connection.roundtrip(ListWait);
        // During the first roundtrip onWindow() requests a proxy for each window; the events of
        // those proxies can only come with a second one.
        connection.roundtrip(ListWait);
    }

    // The proxies go here, in the body, because the connection they belong to is a member and
    // closes only after it.
    ~Session() {
        for (const auto& window : windows)
            org_kde_plasma_window_destroy(window->proxy);
        if (management != nullptr)
            org_kde_plasma_window_management_destroy(management);
        if (fakeInput != nullptr)
            org_kde_kwin_fake_input_destroy(fakeInput);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static void onShowDesktop(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void onWindowById(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void onStackingOrder(void*, org_kde_plasma_window_management*, wl_array*) {}

    static void onStackingOrderByUuid(void* data, org_kde_plasma_window_management*,
                                      const char* uuids) {
        auto& order = static_cast<Session*>(data)->stackingBottomFirst;
        // Each event carries the whole order, so it replaces the last one. The list "a;b;c"
        // becomes a, b, c, with c on top.
        order.clear();
        std::istringstream list(uuids);
        for (std::string uuid; std::getline(list, uuid, ';');)
            order.push_back(uuid);
    }

    static void onWindow(void* data, org_kde_plasma_window_management* management, std::uint32_t,
                         const char* uuid) {
        auto* session = static_cast<Session*>(data);
        // Each window is allocated on its own, so that the address given to the listener below
        // stays valid when the vector grows.
        auto& window = *session->windows.emplace_back(std::make_unique<KdeWindow>());
        // The size after the insertion: the first window gets 1, which keeps 0 free for NoWindow.
        window.id = session->windows.size();
        window.uuid = uuid;
        window.proxy = org_kde_plasma_window_management_get_window_by_uuid(management, uuid);
        org_kde_plasma_window_add_listener(window.proxy, &WindowListener, &window);
    }

    // Null for NoWindow, for an id past the list, for a window that is gone, and for every id once
    // the connection is lost. Callers look up again after dispatching, since a window may vanish
    // meanwhile.
    KdeWindow* find(WindowId id) const {
        if (id == NoWindow || id > windows.size() || !connection.connected())
            return nullptr;
        KdeWindow* window = windows[id - 1].get();
        return window->unmapped ? nullptr : window;
    }

    WaylandConnection connection;
    org_kde_plasma_window_management* management = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
    std::vector<std::unique_ptr<KdeWindow>> windows; // as announced; the id is the place + 1
    std::vector<std::string> stackingBottomFirst;
    std::vector<WindowId> searchOrder;
};

KdeWindowSystem::KdeWindowSystem(std::string displayName)
    : m_displayName(std::move(displayName)) {}

KdeWindowSystem::~KdeWindowSystem() = default;

WindowId KdeWindowSystem::topWindow() {
    // The old connection closes before the new one opens, and all earlier ids end with it.
    m_session.reset();
    m_session = std::make_unique<Session>(m_displayName);
    auto& order = m_session->searchOrder;
    // Top of the stacking order first; a window the order does not name yet comes after.
    const auto& stacking = m_session->stackingBottomFirst;
    // With a, b and c announced as 1, 2 and 3 and the stacking "a;c", this loop gives 3, 1 and the
    // next one adds 2.
    for (auto uuid = stacking.rbegin(); uuid != stacking.rend(); ++uuid)
        for (const auto& window : m_session->windows)
            if (window->uuid == *uuid && window->described && !window->unmapped)
                order.push_back(window->id);
    for (const auto& window : m_session->windows)
        if (window->described && !window->unmapped &&
            std::find(order.begin(), order.end(), window->id) == order.end())
            order.push_back(window->id);
    return order.empty() ? NoWindow : order.front();
}

WindowId KdeWindowSystem::nextWindow(WindowId window) {
    // Follows the order fixed by the last topWindow(); before the first one there is no Session
    // and so no next window.
    return m_session ? windowAfter(m_session->searchOrder, window) : NoWindow;
}

std::string KdeWindowSystem::title(WindowId window) {
    const KdeWindow* found = m_session ? m_session->find(window) : nullptr;
    return found != nullptr ? found->title : std::string();
}

void KdeWindowSystem::showNormal(WindowId window) {
    const KdeWindow* found = m_session ? m_session->find(window) : nullptr;
    if (found == nullptr)
        return;
    // The first number selects the bits to change and the second gives their values: both flags
    // are cleared, the others stay. Nothing here waits for the compositor to act.
    org_kde_plasma_window_set_state(found->proxy,
                                    ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED |
                                        ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED,
                                    0);
}

bool KdeWindowSystem::bringToFront(WindowId window) {
    const KdeWindow* found = m_session ? m_session->find(window) : nullptr;
    if (found == nullptr)
        return false;
    constexpr std::uint32_t Active = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
    org_kde_plasma_window_set_state(found->proxy, Active, Active);
    // The wait ends on focus or on the window's disappearance, so the lookup afterwards tells the
    // two apart. Reading found inside the condition is valid even then, since the Session keeps
    // the entry of an unmapped window.
    return m_session->connection.dispatchUntil(
               [&] { return m_session->find(window) == nullptr || (found->state & Active) != 0; },
               FocusWait) &&
           m_session->find(window) != nullptr;
}

bool KdeWindowSystem::pressEscape(WindowId window) {
    // The state as it is now, not as the last search saw it.
    if (!m_session || m_session->fakeInput == nullptr || !m_session->connection.roundtrip(ListWait))
        return false;
    const KdeWindow* found = m_session->find(window);
    if (found == nullptr || (found->state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) == 0)
        return false;
    org_kde_kwin_fake_input* input = m_session->fakeInput;
    // Goes out before the keys, since the compositor may ignore input from a client that has not
    // introduced itself.
    org_kde_kwin_fake_input_authenticate(input, "Halvora",
                                         "Escape in the window that the countdown closes");
    // The release follows at once: a key left down would repeat into whatever has the focus.
    org_kde_kwin_fake_input_keyboard_key(input, KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(input, KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Requests are only buffered until a flush; the roundtrip sends them and returns once the
    // compositor has handled them.
    return m_session->connection.roundtrip(ListWait);
}
