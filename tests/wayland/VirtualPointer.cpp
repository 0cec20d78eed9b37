#include "VirtualPointer.h"

#include <wayland-client.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The protocols' requests as the client library marshals them; they have
// no events. Only the requests up to the last one sent here are listed.
const wl_interface* kNoTypes[5] = {};

// wlroots: a manager makes the device, which takes absolute motions in a
// given extent and needs a frame after each event.
const wl_message kWlrPointerRequests[] = {
    {"motion", "uff", kNoTypes}, {"motion_absolute", "uuuuu", kNoTypes}, {"button", "uuu", kNoTypes},
    {"axis", "uuf", kNoTypes},   {"frame", "", kNoTypes},
};
const wl_interface kWlrPointer = {"zwlr_virtual_pointer_v1", 1, 5, kWlrPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kWlrPointer};
const wl_message kWlrManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kWlrManager = {"zwlr_virtual_pointer_manager_v1", 1, 1, kWlrManagerRequests, 0, nullptr};
enum WlrRequest : uint32_t { WlrMotionAbsolute = 1, WlrButton = 2, WlrFrame = 4 };

// KWin: the global itself is the device, once the client has said who it
// is; its motions are in the layout's pixels.
const wl_message kFakeInputRequests[] = {
    {"authenticate", "ss", kNoTypes},   {"pointer_motion", "ff", kNoTypes},  {"button", "uu", kNoTypes},
    {"axis", "uf", kNoTypes},           {"touch_down", "2uff", kNoTypes},   {"touch_motion", "2uff", kNoTypes},
    {"touch_up", "2u", kNoTypes},       {"touch_cancel", "2", kNoTypes},    {"touch_frame", "2", kNoTypes},
    {"pointer_motion_absolute", "3ff", kNoTypes},
};
const wl_interface kFakeInput = {"org_kde_kwin_fake_input", 3, 10, kFakeInputRequests, 0, nullptr};
enum FakeInputRequest : uint32_t { FakeAuthenticate = 0, FakeButton = 2, FakeMotionAbsolute = 9 };

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto& globals = *static_cast<VirtualPointer::Globals*>(data);
    const auto bind = [&](const wl_interface& wanted) {
        return static_cast<wl_proxy*>(wl_registry_bind(registry, name, &wanted, uint32_t(wanted.version)));
    };
    if (std::strcmp(interface, kWlrManager.name) == 0)
        globals.wlrManager = bind(kWlrManager);
    else if (std::strcmp(interface, kFakeInput.name) == 0 && version >= uint32_t(kFakeInput.version))
        globals.fakeInput = bind(kFakeInput);
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

wl_argument Uint(uint32_t value)
{
    wl_argument argument{};
    argument.u = value;
    return argument;
}

wl_argument Fixed(int value)
{
    wl_argument argument{};
    argument.f = wl_fixed_from_int(value);
    return argument;
}

wl_argument Text(const char* value)
{
    wl_argument argument{};
    argument.s = value;
    return argument;
}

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
    for (wl_proxy* proxy : {m_pointer, m_globals.wlrManager, m_globals.fakeInput})
        if (proxy)
            wl_proxy_destroy(proxy);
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
    wl_registry_add_listener(registry, &kRegistryListener, &m_globals);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (m_globals.wlrManager) {
        // No seat named: the compositor's default one.
        m_pointer = wl_proxy_marshal_flags(m_globals.wlrManager, 0, &kWlrPointer, 1, 0, nullptr, nullptr);
    } else if (m_globals.fakeInput) {
        Send(FakeAuthenticate, {Text("Orvanta tests"), Text("the simulated user of an end-to-end test")});
    } else {
        error = QStringLiteral("the compositor offers no virtual pointer (KWin offers its fake input only "
                               "with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)");
        return false;
    }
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
        if (m_pointer)
            Send(WlrMotionAbsolute, {Uint(NowMs()), Uint(uint32_t(left)), Uint(uint32_t(y)), Uint(uint32_t(m_width)),
                                     Uint(uint32_t(m_height))});
        else
            Send(FakeMotionAbsolute, {Fixed(left), Fixed(y)});
    }
}

void VirtualPointer::LeftButton(bool down)
{
    const uint32_t state = down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
    if (m_pointer)
        Send(WlrButton, {Uint(NowMs()), Uint(kButtonLeft), Uint(state)});
    else
        Send(FakeButton, {Uint(kButtonLeft), Uint(state)});
}

void VirtualPointer::Send(std::uint32_t opcode, std::initializer_list<wl_argument> arguments)
{
    wl_proxy* device = m_pointer ? m_pointer : m_globals.fakeInput;
    std::vector<wl_argument> list(arguments);
    wl_proxy_marshal_array_flags(device, opcode, nullptr, wl_proxy_get_version(device), 0, list.data());
    if (m_pointer && opcode != WlrFrame)
        wl_proxy_marshal_flags(m_pointer, WlrFrame, nullptr, 1, 0);
    wl_display_roundtrip(m_display);
}
