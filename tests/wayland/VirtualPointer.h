#pragma once

// A pointer device of its own in a wlroots compositor (sway), made through
// the wlr virtual-pointer protocol. Headless sway has no input device at
// all: without one its seat offers no pointer, and no client, Xwayland
// included, ever sees the pointer move. The device lives as long as this
// object's connection.

#include "UserInput.h"

#include <QString>

struct wl_display;
struct wl_proxy;

class VirtualPointer final : public UserInput {
public:
    VirtualPointer() = default;
    ~VirtualPointer() override;
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Connects to WAYLAND_DISPLAY; false, with the reason in error, when the
    // compositor offers no virtual pointers. Positions are relative to the
    // given extent of the whole layout.
    bool Open(int width, int height, QString& error);
    void MoveTo(int x, int y) override;
    void LeftButton(bool down) override;

private:
    // Each event is one frame, and the compositor has handled it on return.
    void EndFrame();

    wl_display* m_display = nullptr;
    wl_proxy* m_manager = nullptr;
    wl_proxy* m_pointer = nullptr;
    int m_width = 0;
    int m_height = 0;
};
