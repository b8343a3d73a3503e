// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/wayland/WlrWindowSystem.h"

#include "system/wayland/VirtualKeyboard.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>
#include <span>
#include <vector>
#include <wayland-client.h>

namespace {

// The versions whose events our listeners know.
constexpr std::uint32_t ManagerVersion = 3;
constexpr std::uint32_t SeatVersion = 1;
constexpr std::uint32_t KeyboardManagerVersion = 1;

// The handle's changes come in groups, each ended by a done event.
struct PendingState {
    std::string title;
    bool activated = false;
};

} // namespace

class WlrWindowSystem::WlrSession : public Session {
public:
    explicit WlrSession(const std::string& displayName)
        : Session(displayName) {
        const auto* managerGlobal =
            connection.global(zwlr_foreign_toplevel_manager_v1_interface.name);
        const auto* seatGlobal = connection.global(wl_seat_interface.name);
        const auto* keyboardGlobal =
            connection.global(zwp_virtual_keyboard_manager_v1_interface.name);
        if (managerGlobal == nullptr || seatGlobal == nullptr)
            return;
        m_seat =
            static_cast<wl_seat*>(connection.bind(*seatGlobal, wl_seat_interface, SeatVersion));
        if (keyboardGlobal != nullptr)
            m_keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
                connection.bind(*keyboardGlobal, zwp_virtual_keyboard_manager_v1_interface,
                                KeyboardManagerVersion));
        m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(connection.bind(
            *managerGlobal, zwlr_foreign_toplevel_manager_v1_interface, ManagerVersion));
        static const zwlr_foreign_toplevel_manager_v1_listener listener = {onToplevel, onFinished};
        zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &listener, this);
        // The compositor announces every toplevel with its details in answer to the binding.
        connection.roundtrip(AnswerWait);
    }

    ~WlrSession() override {
        toplevels.clear();
        if (m_manager != nullptr)
            zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
        if (m_keyboards != nullptr)
            zwp_virtual_keyboard_manager_v1_destroy(m_keyboards);
        if (m_seat != nullptr)
            wl_seat_destroy(m_seat);
    }

    std::vector<WindowId> searchOrder() const override {
        std::vector<WindowId> order;
        for (const auto& toplevel : toplevels)
            if (toplevel->described && !toplevel->gone)
                order.push_back(toplevel->id);
        std::stable_partition(order.begin(), order.end(),
                              [this](WindowId id) { return find(id)->active; });
        return order;
    }

    void showNormal(Toplevel& toplevel) override {
        zwlr_foreign_toplevel_handle_v1_unset_minimized(handle(toplevel));
        zwlr_foreign_toplevel_handle_v1_unset_maximized(handle(toplevel));
    }

    void activate(Toplevel& toplevel) override {
        zwlr_foreign_toplevel_handle_v1_activate(handle(toplevel), m_seat);
    }

    bool pressEscape() override {
        return pressEscapeOnVirtualKeyboard(connection, m_keyboards, m_seat);
    }

private:
    struct Handle : Toplevel {
        ~Handle() override { zwlr_foreign_toplevel_handle_v1_destroy(proxy); }
        zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
        PendingState pending;
    };

    static zwlr_foreign_toplevel_handle_v1* handle(Toplevel& toplevel) {
        return static_cast<Handle&>(toplevel).proxy;
    }

    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                           zwlr_foreign_toplevel_handle_v1* proxy) {
        static const zwlr_foreign_toplevel_handle_v1_listener listener = {
            onTitle, ignoreText, ignoreOutput, ignoreOutput,
            onState, onDone,     onClosed,     ignoreParent,
        };
        auto& toplevel = static_cast<WlrSession*>(data)->add(std::make_unique<Handle>());
        toplevel.proxy = proxy;
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &listener, &toplevel);
    }

    static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        static_cast<WlrSession*>(data)->m_manager = nullptr;
    }

    static void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        static_cast<Handle*>(data)->pending.title = title;
    }

    static void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        const std::span<const std::uint32_t> values(static_cast<const std::uint32_t*>(states->data),
                                                    states->size / sizeof(std::uint32_t));
        static_cast<Handle*>(data)->pending.activated =
            std::find(values.begin(), values.end(),
                      ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != values.end();
    }

    static void onDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Handle*>(data);
        toplevel->title = toplevel->pending.title;
        toplevel->active = toplevel->pending.activated;
        toplevel->described = true;
    }

    static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
        static_cast<Handle*>(data)->gone = true;
    }

    static void ignoreText(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
    static void ignoreOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void ignoreParent(void*, zwlr_foreign_toplevel_handle_v1*,
                             zwlr_foreign_toplevel_handle_v1*) {}

    wl_seat* m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1* m_keyboards = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
};

WlrWindowSystem::WlrWindowSystem(std::string displayName, std::string x11Display,
                                 std::chrono::milliseconds focusWait)
    : CompositorWindowSystem(std::move(displayName), std::move(x11Display), focusWait) {}

std::unique_ptr<CompositorWindowSystem::Session>
WlrWindowSystem::openSession(const std::string& displayName) {
    return std::make_unique<WlrSession>(displayName);
}
