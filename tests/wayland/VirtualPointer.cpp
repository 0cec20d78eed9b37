#include "VirtualPointer.h"

#include <wayland-client.h>

#include <cstring>
#include <ctime>

namespace {

// The protocol's requests as the client library marshals them; no events.
// Only the requests up to "frame" are listed: this pointer sends no others.
const wl_interface* kNoTypes[5] = {};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},          {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},          {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 5, kPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 1, kManagerRequests, 0, nullptr};

enum PointerRequest : uint32_t { MotionAbsolute = 1, Button = 2, Frame = 4 };

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, kManagerInterface.name) == 0)
        *static_cast<wl_proxy**>(data) = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

uint32_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

VirtualPointer::~VirtualPointer()
{
    if (!m_display)
        return;
    // Disconnecting removes the device; the client's side of each object
    // is ours to free.
    if (m_pointer)
        wl_proxy_destroy(m_pointer);
    if (m_manager)
        wl_proxy_destroy(m_manager);
    wl_display_disconnect(m_display);
}

bool VirtualPointer::Open(int width, int height, QString& error)
{
    m_width = width;
    m_height = height;
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        error = QStringLiteral("no Wayland display to connect to");
        return false;
    }
    wl_registry* registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(registry, &kRegistryListener, &m_manager);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (!m_manager) {
        error = QStringLiteral("the compositor offers no virtual pointer");
        return false;
    }
    // No seat named: the compositor's default one.
    m_pointer = wl_proxy_marshal_flags(m_manager, 0, &kPointerInterface, 1, 0, nullptr, nullptr);
    wl_display_roundtrip(m_display);
    return true;
}

void VirtualPointer::MoveTo(int x, int y)
{
    // A mouse reaches its place through a run of motions. After the one
    // motion that enters a window, Xwayland (22.1 under sway 1.7) takes the
    // next press for one somewhere else entirely; a second motion inside
    // the window puts it right.
    for (const int left : {x - 1, x}) {
        wl_proxy_marshal_flags(m_pointer, MotionAbsolute, nullptr, 1, 0, NowMs(), uint32_t(left), uint32_t(y),
                               uint32_t(m_width), uint32_t(m_height));
        EndFrame();
    }
}

void VirtualPointer::LeftButton(bool down)
{
    wl_proxy_marshal_flags(m_pointer, Button, nullptr, 1, 0, NowMs(), kButtonLeft,
                           uint32_t(down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED));
    EndFrame();
}

void VirtualPointer::EndFrame()
{
    wl_proxy_marshal_flags(m_pointer, Frame, nullptr, 1, 0);
    wl_display_roundtrip(m_display);
}
