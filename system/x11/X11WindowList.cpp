// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/x11/X11WindowList.h"

#include "system/x11/X11Reply.h"

#include <X11/Xlib-xcb.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <xcb/xcb.h>

namespace {

// The children of a query_tree, highest first; none when the window is gone.
std::vector<Window> childrenTopFirst(xcb_connection_t* c, xcb_query_tree_cookie_t cookie) {
    const Reply<xcb_query_tree_reply_t> reply = answer(c, cookie, &xcb_query_tree_reply);
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    // The server lists the children bottom first.
    return std::vector<Window>(std::make_reverse_iterator(children + reply->children_len),
                               std::make_reverse_iterator(children));
}

// What the walk has learned of a window.
struct Visited {
    bool hasState;
    std::vector<Window> children;
};

// A depth-first walk of one top-level's subtree. Its pending windows lie on a stack, the next to
// visit at the back; the walk runs on over windows already read, then asks for the next unread
// ones in its order, twice as many each time it asks: a frame whose client is its first child
// costs two reads, and a large subtree without a client still takes few rounds.
class ClientSearch {
public:
    explicit ClientSearch(Window topLevel)
        : m_topLevel(topLevel)
        , m_pending{topLevel} {}

    bool done() const { return m_pending.empty(); }
    Window client() const { return m_client.value_or(m_topLevel); }

    // Visits what has been read, then names the windows to read next.
    void advance(const std::unordered_map<Window, Visited>& visited, std::vector<Window>& wanted) {
        while (!m_pending.empty()) {
            const auto found = visited.find(m_pending.back());
            if (found == visited.end())
                break;
            m_pending.pop_back();
            if (found->second.hasState) {
                m_client = found->first;
                m_pending.clear();
                return;
            }
            m_pending.insert(m_pending.end(), found->second.children.rbegin(),
                             found->second.children.rend());
        }
        std::size_t asked = 0;
        for (auto window = m_pending.rbegin(); window != m_pending.rend() && asked < m_batch;
             ++window)
            if (!visited.contains(*window)) {
                wanted.push_back(*window);
                ++asked;
            }
        m_batch *= 2;
    }

private:
    Window m_topLevel;
    std::vector<Window> m_pending;
    std::optional<Window> m_client;
    std::size_t m_batch = 1;
};

// The windows of a 32-bit property of windows; none when it is not one.
std::vector<Window> windowItems(const Reply<xcb_get_property_reply_t>& reply) {
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return {};
    const auto* items = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<Window>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_get_property_cookie_t windowProperty(xcb_connection_t* c, Window window, Atom property) {
    return xcb_get_property(c, 0, static_cast<xcb_window_t>(window),
                            static_cast<xcb_atom_t>(property), XCB_ATOM_WINDOW, 0, WholeProperty);
}

} // namespace

// All top-levels are walked side by side, and each round's requests go out together: a frame's
// client is usually its first child, found in the second round.
std::vector<Window> clientWindowsTopFirst(Display* display, Window root, Atom wmState) {
    xcb_connection_t* c = XGetXCBConnection(display);
    std::vector<ClientSearch> searches;
    for (Window topLevel : childrenTopFirst(c, xcb_query_tree(c, static_cast<xcb_window_t>(root))))
        searches.emplace_back(topLevel);
    std::unordered_map<Window, Visited> visited;
    for (;;) {
        std::vector<Window> wanted;
        for (ClientSearch& search : searches)
            if (!search.done())
                search.advance(visited, wanted);
        if (wanted.empty())
            break;
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (Window window : wanted) {
            const auto id = static_cast<xcb_window_t>(window);
            states.push_back(xcb_get_property(c, 0, id, static_cast<xcb_atom_t>(wmState),
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.push_back(xcb_query_tree(c, id));
        }
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const Reply<xcb_get_property_reply_t> state = propertyReply(c, states[i]);
            visited[wanted[i]] = {state && state->type != XCB_NONE, childrenTopFirst(c, trees[i])};
        }
    }
    std::vector<Window> clients;
    for (const ClientSearch& search : searches)
        clients.push_back(search.client());
    return clients;
}

std::optional<std::vector<Window>> listedClientsTopFirst(Display* display, Window root,
                                                         Atom clientListStacking,
                                                         Atom supportingWmCheck,
                                                         ClientFrames* remembered) {
    xcb_connection_t* c = XGetXCBConnection(display);
    ClientFrames unused;
    ClientFrames& frames = remembered ? *remembered : unused;
    const xcb_query_tree_cookie_t rootTree = xcb_query_tree(c, static_cast<xcb_window_t>(root));
    const xcb_get_property_cookie_t listCookie = windowProperty(c, root, clientListStacking);
    const xcb_get_property_cookie_t checkCookie = windowProperty(c, root, supportingWmCheck);
    // The check window that the last search confirmed is read again in the same round.
    std::optional<xcb_get_property_cookie_t> ownCheckCookie;
    if (frames.check != None)
        ownCheckCookie = windowProperty(c, frames.check, supportingWmCheck);
    const std::vector<Window> topLevels = childrenTopFirst(c, rootTree);
    const std::vector<Window> listed = windowItems(propertyReply(c, listCookie));
    const std::vector<Window> check = windowItems(propertyReply(c, checkCookie));
    std::vector<Window> ownCheck;
    if (ownCheckCookie)
        ownCheck = windowItems(propertyReply(c, *ownCheckCookie));
    if (check.size() != 1 || listed.empty()) {
        frames = {};
        return std::nullopt;
    }
    bool checked = frames.check == check.front() && ownCheck == check;
    if (!checked)
        ownCheckCookie = windowProperty(c, check.front(), supportingWmCheck);

    // A remembered frame holds its client as long as it is one of the root's children. The other
    // clients climb toward the root, all of them a level per round, together with the check
    // window's own reading: a frame holds its client as a child or a grandchild.
    const std::unordered_set<Window> rootChildren(topLevels.begin(), topLevels.end());
    std::unordered_map<Window, Window> clientOfTopLevel;
    std::vector<std::pair<Window, Window>> climbing; // the client and the window it has reached
    for (Window client : listed) {
        const auto frame = frames.frameOf.find(client);
        if (frame == frames.frameOf.end() || !rootChildren.contains(frame->second) ||
            !clientOfTopLevel.emplace(frame->second, client).second)
            climbing.emplace_back(client, client);
    }
    while (!climbing.empty() || !checked) {
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const auto& [client, reached] : climbing)
            trees.push_back(xcb_query_tree(c, static_cast<xcb_window_t>(reached)));
        if (!checked) {
            checked = true;
            if (windowItems(propertyReply(c, *ownCheckCookie)) != check) {
                for (xcb_query_tree_cookie_t tree : trees)
                    xcb_discard_reply(c, tree.sequence);
                frames = {};
                return std::nullopt;
            }
        }
        std::vector<std::pair<Window, Window>> still;
        for (std::size_t i = 0; i < climbing.size(); ++i) {
            const Reply<xcb_query_tree_reply_t> tree = answer(c, trees[i], &xcb_query_tree_reply);
            // A client that has gone meanwhile drops out.
            if (!tree)
                continue;
            if (tree->parent == root)
                clientOfTopLevel.emplace(climbing[i].second, climbing[i].first);
            else if (tree->parent != XCB_NONE)
                still.emplace_back(climbing[i].first, tree->parent);
        }
        climbing = std::move(still);
    }
    frames.check = check.front();
    frames.frameOf.clear();
    std::vector<Window> windows;
    for (Window topLevel : topLevels) {
        const auto client = clientOfTopLevel.find(topLevel);
        if (client == clientOfTopLevel.end()) {
            windows.push_back(topLevel);
        } else {
            windows.push_back(client->second);
            frames.frameOf.emplace(client->second, topLevel);
        }
    }
    return windows;
}
