#pragma once

// A pointer device of its own in a compositor that lets a client make one:
// wlroots' virtual-pointer protocol (sway) or KWin's fake input. A headless
// compositor has no input device at all: without one its seat offers no
// pointer, and no client, Xwayland included, ever sees the pointer move.
// The device lives as long as this object's connection.

#include "UserInput.h"

#include <QString>

#include <initializer_list>

struct wl_display;
struct wl_proxy;
union wl_argument;

class VirtualPointer final : public UserInput {
public:
    VirtualPointer() = default;
    ~VirtualPointer() override;
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Connects to WAYLAND_DISPLAY; false, with the reason in error, when the
    // compositor offers neither protocol. Positions are relative to the
    // given extent of the whole layout.
    bool Open(int width, int height, QString& error);
    void MoveTo(int x, int y) override;
    void LeftButton(bool down) override;

    // What the registry offered, bound.
    struct Globals {
        wl_proxy* wlrManager = nullptr;
        wl_proxy* fakeInput = nullptr;
    };

private:
    // Sends a request to the device; the compositor has handled it (and,
    // for wlroots, the frame it ends) on return.
    void Send(std::uint32_t opcode, std::initializer_list<wl_argument> arguments);

    wl_display* m_display = nullptr;
    Globals m_globals;
    // Wlroots' device; KWin's is the fake-input object itself.
    wl_proxy* m_pointer = nullptr;
    int m_width = 0;
    int m_height = 0;
};
