// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/KdeWindowSystem.h"

#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"

#include <algorithm>
#include <linux/input-event-codes.h>
#include <sstream>
#include <vector>
#include <wayland-client.h>

namespace {

// The versions whose events our listeners know: windows announced with their uuid, and the
// stacking order by uuid.
constexpr std::uint32_t ManagementVersion = 13;
// The keyboard_key request needs this version. With an older one, or none, m_fakeInput stays null
// and pressEscape() returns false, while the windows can still be listed and activated.
constexpr std::uint32_t FakeInputVersion = 4;

constexpr std::uint32_t Active = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;

} // namespace

// One search's view of KWin's windows, filled in by events. The manager announces uuids, each
// becomes a PlasmaWindow with a proxy of its own, and that proxy's events write the title, state
// and pid into it. The handlers run while the connection is being dispatched, so what the fields
// say is as old as the last dispatch.
class KdeWindowSystem::KdeSession : public Session {
public:
    explicit KdeSession(const std::string& displayName)
        : Session(displayName) {
        const auto* managementGlobal =
            connection.global(org_kde_plasma_window_management_interface.name);
        const auto* fakeInputGlobal = connection.global(org_kde_kwin_fake_input_interface.name);
        // Stopping here leaves m_management null and a session without windows, so searchOrder()
        // is empty and the search simply finds nothing.
        if (managementGlobal == nullptr || managementGlobal->version < ManagementVersion)
            return;
        if (fakeInputGlobal != nullptr && fakeInputGlobal->version >= FakeInputVersion)
            m_fakeInput = static_cast<org_kde_kwin_fake_input*>(connection.bind(
                *fakeInputGlobal, org_kde_kwin_fake_input_interface, FakeInputVersion));
        m_management = static_cast<org_kde_plasma_window_management*>(connection.bind(
            *managementGlobal, org_kde_plasma_window_management_interface, ManagementVersion));
        // Static because libwayland keeps the pointer and reads it at each event, long after the
        // constructor has returned.
        static const org_kde_plasma_window_management_listener listener = {
            onShowDesktop, onWindowById, onStackingOrder, onStackingOrderByUuid, onWindow};
        // Attached before the first round trip, since libwayland drops events for a proxy that has
        // no listener.
        org_kde_plasma_window_management_add_listener(m_management, &listener, this);
        // First the windows and the stacking order, then each window's details.
        connection.roundtrip(AnswerWait);
        // onWindow() sends its requests while the first round trip is being dispatched, so their
        // answers need this second one.
        connection.roundtrip(AnswerWait);
    }

    ~KdeSession() override {
        // The windows' proxies go before their manager. Left to the base class, they would be
        // destroyed only after this body has run.
        toplevels.clear();
        if (m_management != nullptr)
            org_kde_plasma_window_management_destroy(m_management);
        if (m_fakeInput != nullptr)
            org_kde_kwin_fake_input_destroy(m_fakeInput);
    }

    // Top of the stacking order first; a window the order does not name yet comes after.
    std::vector<WindowId> searchOrder() const override {
        // With windows a, b, c and d announced as 1 to 4 and the stacking order "a;b;c", c is on
        // top and the result is 3, 2, 1, 4. A uuid in the order that matches no listed window is
        // skipped.
        std::vector<WindowId> order;
        for (auto uuid = m_stackingBottomFirst.rbegin(); uuid != m_stackingBottomFirst.rend();
             ++uuid)
            for (const auto& toplevel : toplevels)
                if (window(*toplevel).uuid == *uuid && listed(*toplevel))
                    order.push_back(toplevel->id);
        for (const auto& toplevel : toplevels)
            if (listed(*toplevel) &&
                std::find(order.begin(), order.end(), toplevel->id) == order.end())
                order.push_back(toplevel->id);
        return order;
    }

    void showNormal(Toplevel& toplevel) override {
        // The first value names the bits to change and the second gives their new state, so both
        // are cleared at once and the window's other states stay.
        org_kde_plasma_window_set_state(window(toplevel).proxy,
                                        ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED |
                                            ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MAXIMIZED,
                                        0);
    }

    void activate(Toplevel& toplevel) override {
        org_kde_plasma_window_set_state(window(toplevel).proxy, Active, Active);
    }

    bool pressEscape() override {
        if (m_fakeInput == nullptr)
            return false;
        // Has to come before the keys, as KWin ignores fake input from a client that has not
        // authenticated.
        org_kde_kwin_fake_input_authenticate(m_fakeInput, "Halvora",
                                             "Escape in the window that the countdown closes");
        // The release follows at once: a key left down would repeat into whatever has the focus.
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED);
        // The round trip sends the queued requests and waits until the compositor has processed
        // them. True says that it took the keys, not that the window reacted.
        return connection.roundtrip(AnswerWait);
    }

private:
    struct PlasmaWindow : Toplevel {
        // The window owns its proxy. Destroying it also ends the events that carry a pointer to
        // this object.
        ~PlasmaWindow() override { org_kde_plasma_window_destroy(proxy); }
        org_kde_plasma_window* proxy = nullptr;
        std::string uuid;
    };

    // The downcast rests on onWindow() adding nothing but PlasmaWindow objects to this session;
    // another kind of Toplevel would break it.
    static PlasmaWindow& window(Toplevel& toplevel) { return static_cast<PlasmaWindow&>(toplevel); }
    static const PlasmaWindow& window(const Toplevel& toplevel) {
        return static_cast<const PlasmaWindow&>(toplevel);
    }
    // initial_state follows a window's first details, so one that is still half described is not
    // offered to the search.
    static bool listed(const Toplevel& toplevel) { return toplevel.described && !toplevel.gone; }

    // Windows are tracked by uuid, so these events with numeric ids are ignored. Their handlers
    // must exist all the same, because libwayland aborts on a null one.
    static void onShowDesktop(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void onWindowById(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void onStackingOrder(void*, org_kde_plasma_window_management*, wl_array*) {}

    static void onStackingOrderByUuid(void* data, org_kde_plasma_window_management*,
                                      const char* uuids) {
        auto& order = static_cast<KdeSession*>(data)->m_stackingBottomFirst;
        // Each event carries the whole order and replaces the last one. "a;b" gives two entries,
        // bottom first; an empty text gives none.
        order.clear();
        std::istringstream list(uuids);
        for (std::string uuid; std::getline(list, uuid, ';');)
            order.push_back(uuid);
    }

    static void onWindow(void* data, org_kde_plasma_window_management* management, std::uint32_t,
                         const char* uuid) {
        // Entries are matched to events by position, and handlers of the same signature, such as
        // onState and onPid, could be swapped without a compile error. Raising ManagementVersion
        // needs a handler here for each event that the newer version adds.
        static const org_kde_plasma_window_listener listener = {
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
            onPid,          // pid_changed
            ignoreText,     // virtual_desktop_entered
            ignoreText,     // virtual_desktop_left
            ignoreMenu,     // application_menu
            ignoreText,     // activity_entered
            ignoreText,     // activity_left
            ignoreText,     // resource_name_changed
        };
        auto& window = static_cast<KdeSession*>(data)->add(std::make_unique<PlasmaWindow>());
        window.uuid = uuid;
        window.proxy = org_kde_plasma_window_management_get_window_by_uuid(management, uuid);
        // The listener keeps this address. It holds while more windows are added, because the
        // vector stores pointers and the objects themselves do not move.
        org_kde_plasma_window_add_listener(window.proxy, &listener, &window);
    }

    static void onTitle(void* data, org_kde_plasma_window*, const char* title) {
        static_cast<PlasmaWindow*>(data)->title = title;
    }
    // The event carries the full set of state bits, so a missing Active bit means that the window
    // is no longer active.
    static void onState(void* data, org_kde_plasma_window*, std::uint32_t state) {
        static_cast<PlasmaWindow*>(data)->active = (state & Active) != 0;
    }
    static void onPid(void* data, org_kde_plasma_window*, std::uint32_t pid) {
        static_cast<PlasmaWindow*>(data)->pid = pid;
    }
    // Marked and not removed: removal would shift the places that ids stand for, and free a window
    // that bringToFront() still points to while it dispatches events.
    static void onUnmapped(void* data, org_kde_plasma_window*) {
        static_cast<PlasmaWindow*>(data)->gone = true;
    }
    static void onInitialState(void* data, org_kde_plasma_window*) {
        static_cast<PlasmaWindow*>(data)->described = true;
    }

    static void ignoreText(void*, org_kde_plasma_window*, const char*) {}
    static void ignoreNothing(void*, org_kde_plasma_window*) {}
    static void ignoreDesktop(void*, org_kde_plasma_window*, std::int32_t) {}
    static void ignoreParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
    static void ignoreGeometry(void*, org_kde_plasma_window*, std::int32_t, std::int32_t,
                               std::uint32_t, std::uint32_t) {}
    static void ignoreMenu(void*, org_kde_plasma_window*, const char*, const char*) {}

    org_kde_plasma_window_management* m_management = nullptr;
    org_kde_kwin_fake_input* m_fakeInput = nullptr;
    std::vector<std::string> m_stackingBottomFirst;
};

KdeWindowSystem::KdeWindowSystem(std::string displayName, std::string x11Display,
                                 std::chrono::milliseconds focusWait)
    : CompositorWindowSystem(std::move(displayName), std::move(x11Display), focusWait) {}

std::unique_ptr<CompositorWindowSystem::Session>
KdeWindowSystem::openSession(const std::string& displayName) {
    // Both round trips are over when the constructor returns, so the caller can ask for
    // searchOrder() at once.
    return std::make_unique<KdeSession>(displayName);
}
