// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/WaylandModule.h"

#include "core/EchoedText.h"
#include "system/wayland/CompositorModule.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// The loader's reason begins with the module's path, which may be long: the line keeps both whole,
// on one line whatever the program's path holds.
void reportModuleUnusable(const std::string& why) {
    constexpr std::size_t WholeReason = 1000;
    std::fprintf(stderr, "halvora: only windows under XWayland can be searched: %s\n",
                 echoedText(why, WholeReason).c_str());
    std::fflush(stderr);
}

} // namespace

std::string waylandModulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path buildTree = HALVORA_BUILD_DIR;
    const auto [treeEnd, programRest] =
        std::mismatch(buildTree.begin(), buildTree.end(), program.begin(), program.end());
    if (treeEnd == buildTree.end() && programRest != program.end())
        return HALVORA_BUILT_WAYLAND_MODULE;
    return (program.parent_path() / HALVORA_INSTALLED_WAYLAND_MODULE).lexically_normal();
}

std::unique_ptr<WindowSystem> compositorWindowSystem(const std::string& modulePath,
                                                     const std::string& waylandDisplay,
                                                     const std::string& x11Display) {
    if (modulePath.empty()) {
        reportModuleUnusable("the program's own path is unknown, and the module's with it");
        return nullptr;
    }
    // Never closed: the window system that it makes runs its code until that is destroyed.
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, CompositorWindowSystemEntry) : nullptr;
    if (entry == nullptr) {
        reportModuleUnusable(dlerror());
        return nullptr;
    }
    const auto create = reinterpret_cast<CompositorWindowSystemFunction>(entry);
    return std::unique_ptr<WindowSystem>(create(waylandDisplay.c_str(), x11Display.c_str()));
}
