// e2e_virtual_pointer: a pointer device for a wlroots compositor that has none (sway's headless
// backend), made through the virtual pointer protocol. While it runs the seat can point, so
// clients get pointer events and `swaymsg seat - cursor ...` clicks reach them. Prints "ready"
// once the device exists, then waits until it is ended or the compositor goes.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

// The two interfaces of zwlr_virtual_pointer_unstable_v1, as its protocol defines them: the
// requests' names and signatures in order. This program sends only the first request of the
// manager; the rest is what the protocol declares.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};

const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},        {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},        {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},            {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},      {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0,
                                        nullptr};

const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests,
                                        0, nullptr};
constexpr uint32_t kCreateVirtualPointer = 0;

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version)
{
    if (std::strcmp(interface, kManagerInterface.name) == 0)
        *static_cast<wl_proxy**>(data) =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}

void forget(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {announce, forget};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::perror("e2e_virtual_pointer: no Wayland display");
        return 1;
    }
    wl_proxy* manager = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &manager);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "e2e_virtual_pointer: the compositor makes no virtual pointers\n");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_flags(manager, kCreateVirtualPointer, &kPointerInterface,
                                               1, 0, nullptr, nullptr);
    if (!pointer || wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "e2e_virtual_pointer: no pointer was made\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) != -1) {
    }
    wl_display_disconnect(display);
    return 0;
}
