#pragma once

// Another application on the clipboard: reads CLIPBOARD the way pasting
// applications and clipboard managers do, with plain Xlib on a connection
// of its own. Free of Xlib headers, like Desktop.h. One thread at a time.

#include <QByteArray>

#include <chrono>

struct _XDisplay;

namespace desktop {

class ClipboardPeer {
public:
    ClipboardPeer();
    ~ClipboardPeer();
    ClipboardPeer(const ClipboardPeer&) = delete;
    ClipboardPeer& operator=(const ClipboardPeer&) = delete;

    // What converting CLIPBOARD to `target` gets, the request stamped with
    // `time` (0: CurrentTime); "(refused)" or "(no answer)" otherwise.
    QByteArray Read(const char* target, unsigned long time = 0);
    // The two halves of Read, for a request sent while the server is grabbed.
    void SendRead(const char* target);
    QByteArray AwaitRead(std::chrono::milliseconds patience);
    unsigned long ServerTime();

    // Asks for the text and leaves the INCR transfer the owner begins
    // unfinished. False when the owner began none.
    bool AbandonIncrementalRead();
    // While grabbed, the server handles no other client's requests.
    void GrabServer();
    void UngrabServer();

    // Takes CLIPBOARD_MANAGER, as the desktop's clipboard manager does.
    void BecomeClipboardManager();
    // Waits for an owner's SAVE_TARGETS request, fetches the text as a
    // manager does, and confirms the request when `confirm`. The text, or
    // empty when no request came.
    QByteArray KeepTextOfExitingOwner(bool confirm, std::chrono::milliseconds patience);

private:
    unsigned long Intern(const char* name);

    _XDisplay* m_display;
    unsigned long m_window;
};

} // namespace desktop
