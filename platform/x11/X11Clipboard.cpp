// Qt first: Xlib's macros break Qt headers included after it.
#include "Errors.h"

#include <QList>

#include "X11Clipboard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A paste is one or more reads by the application that got the keystroke:
// Chromium reads TARGETS and UTF8_STRING and then TARGETS four times more
// within 10 ms, Qt TARGETS and UTF8_STRING, GTK up to four targets. It counts
// as done once its reads have paused for kPasteSettle; one that has not begun
// within kPasteStart will not come; kPasteLimit ends one that never pauses.
constexpr auto kPasteStart = 1s;
constexpr auto kPasteSettle = 100ms;
constexpr auto kPasteLimit = 3s;
// Clipboard managers fetch every new text; a few such windows are remembered.
constexpr std::size_t kWatchersKept = 8;
// How long the exit waits for a clipboard manager to take over the text.
constexpr auto kHandOverLimit = 2s;
constexpr auto kThreadAnswer = 5s;
constexpr auto kReadTimeout = 1s;
constexpr auto kTransferIdle = 5s;

// STRING is Latin-1; anything beyond it becomes one '?' per character.
QByteArray ToLatin1(const QString& text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char32_t character : text.toUcs4())
        result.append(character <= 0xFF ? static_cast<char>(character) : '?');
    return result;
}

} // namespace

X11Clipboard::WakeChannel::WakeChannel() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0)
        throw EOSError::FromCode(errno, QString::fromLocal8Bit(std::strerror(errno)));
}

X11Clipboard::WakeChannel::~WakeChannel()
{
    close(m_fd);
}

void X11Clipboard::WakeChannel::Signal()
{
    const std::uint64_t one = 1;
    // A full counter already wakes the thread, so a failed write loses nothing.
    [[maybe_unused]] const auto written = write(m_fd, &one, sizeof one);
}

void X11Clipboard::WakeChannel::Drain()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto got = read(m_fd, &count, sizeof count);
}

X11Clipboard::X11Clipboard(x11::DisplayPtr owner, x11::DisplayPtr reader)
    : m_ownerDisplay(std::move(owner)),
      m_ownerWindow(m_ownerDisplay.get()),
      m_readerDisplay(std::move(reader)),
      m_readerWindow(m_readerDisplay.get()),
      m_clipboard(x11::InternAtom(m_ownerDisplay.get(), "CLIPBOARD")),
      m_targets(x11::InternAtom(m_ownerDisplay.get(), "TARGETS")),
      m_timestamp(x11::InternAtom(m_ownerDisplay.get(), "TIMESTAMP")),
      m_utf8String(x11::InternAtom(m_ownerDisplay.get(), "UTF8_STRING")),
      m_text(x11::InternAtom(m_ownerDisplay.get(), "TEXT")),
      m_incr(x11::InternAtom(m_ownerDisplay.get(), "INCR")),
      m_readerProperty(x11::InternAtom(m_ownerDisplay.get(), "_ORVANTA_CLIPBOARD")),
      m_clipboardManager(x11::InternAtom(m_ownerDisplay.get(), "CLIPBOARD_MANAGER")),
      m_saveTargets(x11::InternAtom(m_ownerDisplay.get(), "SAVE_TARGETS")),
      m_saveProperty(x11::InternAtom(m_ownerDisplay.get(), "_ORVANTA_SAVE_TARGETS")),
      // Room for the ChangeProperty request header; larger data goes INCR.
      m_maxChunk(static_cast<qsizetype>(XMaxRequestSize(m_ownerDisplay.get())) * 4 - 32)
{
    XFlush(m_ownerDisplay.get());
    m_thread = std::thread([this] { Run(); });
}

X11Clipboard::~X11Clipboard()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.Signal();
    m_thread.join();
}

void X11Clipboard::SetText(const QString& text)
{
    Content content;
    try {
        // Line breaks on the X11 clipboard are LF; the memo and the files
        // keep CR LF.
        QString lines = text;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        content = Content{lines.toUtf8(), ToLatin1(lines)};
    } catch (const std::bad_alloc&) {
        throw EClipboardError::OutOfResources();
    }

    std::unique_lock lock(m_mutex);
    // A paste still reading would get the new text, or give up when Qt sees
    // the owner change in the middle of its read.
    AwaitPasteEnd(lock);
    m_pending = std::move(content);
    const std::uint64_t ticket = ++m_requested;
    m_wake.Signal();
    if (!m_changed.wait_for(lock, kThreadAnswer, [&] { return m_completed >= ticket; }))
        throw EClipboardError::CannotOpen(QStringLiteral("the clipboard thread does not answer"));
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void X11Clipboard::ExpectPaste()
{
    std::lock_guard lock(m_mutex);
    m_paste = {Clock::now(), std::nullopt};
}

void X11Clipboard::WaitForPaste()
{
    std::unique_lock lock(m_mutex);
    AwaitPasteEnd(lock);
}

bool X11Clipboard::PasteFetched()
{
    std::lock_guard lock(m_mutex);
    return m_paste.lastRead.has_value();
}

bool X11Clipboard::WaitForEarlyFetch(std::uint32_t maxMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return m_fetchedEarly; });
}

void X11Clipboard::AwaitPasteEnd(std::unique_lock<std::mutex>& lock)
{
    // Each read moves the end.
    for (Clock::time_point end = PasteEnd(); Clock::now() < end; end = PasteEnd())
        m_changed.wait_until(lock, end);
}

X11Clipboard::Clock::time_point X11Clipboard::PasteEnd() const
{
    if (!m_owned || !m_paste.keystroke)
        return {};
    if (!m_paste.lastRead)
        return *m_paste.keystroke + kPasteStart;
    return std::min(*m_paste.lastRead + kPasteSettle, *m_paste.keystroke + kPasteLimit);
}

QString X11Clipboard::Text()
{
    std::lock_guard readerLock(m_readerMutex);
    Display* display = m_readerDisplay.get();
    const Window window = m_readerWindow.id();

    // Leftovers of an earlier request that timed out must not pass for the
    // answer to this one.
    XDeleteProperty(display, window, m_readerProperty);
    XSync(display, False);
    XEvent event;
    while (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)
           || XCheckWindowEvent(display, window, PropertyChangeMask, &event)) {
    }

    const Time time = m_readerWindow.ServerTime();
    XConvertSelection(display, m_clipboard, m_utf8String, m_readerProperty, window, time);
    const bool answered = x11::WaitForEvent(
        display,
        [&](const XEvent& candidate) {
            return candidate.type == SelectionNotify && candidate.xselection.requestor == window
                   && candidate.xselection.time == time;
        },
        event, std::chrono::steady_clock::now() + kReadTimeout);
    if (!answered || event.xselection.property == None)
        return {};

    // The notifications of the owner's writes so far are all queued before
    // its SelectionNotify; an INCR transfer must only see the later ones.
    XEvent stale;
    while (XCheckWindowEvent(display, window, PropertyChangeMask, &stale)) {
    }
    const x11::Property property = x11::ReadProperty(display, window, m_readerProperty, true);
    if (property.type == m_incr)
        return QString::fromUtf8(ReadIncrementally());
    if (property.type == XA_STRING)
        return QString::fromLatin1(property.bytes());
    return QString::fromUtf8(property.bytes());
}

QByteArray X11Clipboard::ReadIncrementally()
{
    Display* display = m_readerDisplay.get();
    const Window window = m_readerWindow.id();
    QByteArray data;
    for (;;) {
        XEvent event;
        const bool chunkArrived = x11::WaitForEvent(
            display,
            [&](const XEvent& candidate) {
                return candidate.type == PropertyNotify && candidate.xproperty.window == window
                       && candidate.xproperty.atom == m_readerProperty
                       && candidate.xproperty.state == PropertyNewValue;
            },
            event, std::chrono::steady_clock::now() + kReadTimeout);
        if (!chunkArrived)
            return {};
        const QByteArray chunk = x11::ReadProperty(display, window, m_readerProperty, true).bytes();
        if (chunk.isEmpty())
            return data;
        data += chunk;
    }
}

void X11Clipboard::Run()
{
    while (!Stopping()) {
        try {
            Serve();
        } catch (...) {
            // An exception leaving the thread would end the whole process.
            ReportFailure();
        }
    }
    try {
        HandOverToManager();
    } catch (...) {
        // The program ends either way; the text goes with it.
    }
}

bool X11Clipboard::Stopping()
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void X11Clipboard::Serve()
{
    Display* display = m_ownerDisplay.get();
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        Handle(event);
    }
    std::optional<Content> content;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        content.swap(m_pending);
        ticket = m_requested;
    }
    if (content) {
        Publish(std::move(*content), ticket);
        return; // its round trips may have queued events
    }
    ExpireTransfers();
    XFlush(display);
    // The round trips of ExpireTransfers may have read a request into Xlib's
    // queue, where poll on the socket does not see it.
    if (XEventsQueued(display, QueuedAlready) > 0)
        return;
    pollfd sources[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake.fd(), POLLIN, 0}};
    const bool waitingForRequestors = !m_transfers.empty();
    poll(sources, 2, waitingForRequestors ? 1000 : -1);
    if (sources[1].revents & POLLIN)
        m_wake.Drain();
}

void X11Clipboard::ReportFailure()
{
    std::lock_guard lock(m_mutex);
    m_failure = std::make_exception_ptr(EClipboardError::OutOfResources());
    // A text not yet published stays unpublished; its SetText reports it.
    m_pending.reset();
    m_completed = m_requested;
    m_changed.notify_all();
}

void X11Clipboard::Publish(Content content, std::uint64_t ticket)
{
    Display* display = m_ownerDisplay.get();
    const Window window = m_ownerWindow.id();
    const Time time = m_ownerWindow.ServerTime();
    XSetSelectionOwner(display, m_clipboard, window, time);
    const bool owned = XGetSelectionOwner(display, m_clipboard) == window;
    if (owned) {
        // Only this thread changes m_owned, so it may read it unlocked.
        if (m_owned)
            m_previous = std::move(m_content);
        else
            m_previous.reset();
        m_content = std::move(content);
        m_content.since = time;
        ++m_generation;
    }
    std::lock_guard lock(m_mutex);
    m_owned = owned;
    m_paste = {};
    m_fetchedEarly = false;
    m_completed = ticket;
    if (!owned) {
        m_failure = std::make_exception_ptr(
            EClipboardError::CannotOpen(QStringLiteral("the X server gave the CLIPBOARD selection to another client")));
    }
    m_changed.notify_all();
}

void X11Clipboard::Handle(const XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        Answer(event.xselectionrequest);
        break;
    case SelectionClear:
        // Another client took the clipboard, unless we took it back since.
        if (event.xselectionclear.selection == m_clipboard
            && XGetSelectionOwner(m_ownerDisplay.get(), m_clipboard) != m_ownerWindow.id()) {
            m_content = {};
            m_previous.reset();
            SetOwned(false);
        }
        break;
    case PropertyNotify:
        if (event.xproperty.state == PropertyDelete)
            ContinueTransfer(event.xproperty);
        break;
    default:
        break;
    }
}

void X11Clipboard::SetOwned(bool owned)
{
    std::lock_guard lock(m_mutex);
    m_owned = owned;
    m_changed.notify_all();
}

void X11Clipboard::Answer(const XSelectionRequestEvent& request)
{
    Display* display = m_ownerDisplay.get();
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;

    // Taken before the reply goes out: a requestor that has its answer may
    // make the keystroke happen before this thread notes the read.
    const Clock::time_point seen = Clock::now();
    const Content* content = request.selection == m_clipboard ? ContentAt(request.time) : nullptr;
    // Obsolete clients leave the property out and expect the target's name.
    const Atom property = request.property == None ? request.target : request.property;
    x11::ErrorTrap trap(display);
    Conversion conversion = Conversion::Refused;
    try {
        if (content)
            conversion = Convert(request.requestor, property, request.target, *content);
    } catch (const std::bad_alloc&) {
        // The requestor is told it gets nothing instead of waiting in vain.
    }
    if (conversion != Conversion::Refused && trap.Sync() == Success)
        reply.property = property;
    else
        conversion = Conversion::Refused;
    XEvent notify;
    notify.xselection = reply;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
    // A late read of the text before is no read of the current one.
    if (trap.Sync() == Success && conversion != Conversion::Refused && content == &m_content)
        NoteRead(request.requestor, conversion == Conversion::DoneWithText, seen);
}

const X11Clipboard::Content* X11Clipboard::ContentAt(Time time) const
{
    // Only this thread changes m_owned, so it may read it unlocked.
    if (!m_owned)
        return nullptr;
    if (time == CurrentTime || time >= m_content.since)
        return &m_content;
    // GTK and Qt stamp their requests with the keystroke's time: a paste that
    // reads after the next text came still gets the text it was meant for.
    if (m_previous && time >= m_previous->since)
        return &*m_previous;
    return nullptr;
}

void X11Clipboard::NoteRead(Window requestor, bool text, Clock::time_point seen)
{
    // Our own Text() is no paste.
    if (requestor == m_readerWindow.id())
        return;
    const bool watcher = std::find(m_watchers.begin(), m_watchers.end(), requestor) != m_watchers.end();
    bool expected = false;
    {
        std::lock_guard lock(m_mutex);
        expected = m_paste.keystroke && *m_paste.keystroke <= seen;
    }
    if (!expected) {
        if (text) {
            std::lock_guard lock(m_mutex);
            m_fetchedEarly = true;
            m_changed.notify_all();
        }
        if (text && !watcher) {
            if (m_watchers.size() == kWatchersKept)
                m_watchers.erase(m_watchers.begin());
            m_watchers.push_back(requestor);
        }
        return;
    }
    if (watcher || XGetSelectionOwner(m_ownerDisplay.get(), m_clipboardManager) == requestor)
        return;
    std::lock_guard lock(m_mutex);
    m_paste.lastRead = Clock::now();
    m_changed.notify_all();
}

X11Clipboard::Conversion X11Clipboard::Convert(Window requestor, Atom property, Atom target, const Content& content)
{
    Display* display = m_ownerDisplay.get();
    if (target == m_targets) {
        const Atom targets[] = {m_targets, m_timestamp, m_utf8String, XA_STRING, m_text};
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), std::size(targets));
        return Conversion::Done;
    }
    if (target == m_timestamp) {
        const long time = static_cast<long>(content.since);
        XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return Conversion::Done;
    }
    if (target == m_utf8String || target == m_text)
        Store(requestor, property, m_utf8String, content.utf8);
    else if (target == XA_STRING)
        Store(requestor, property, XA_STRING, content.latin1);
    else
        return Conversion::Refused;
    return Conversion::DoneWithText;
}

void X11Clipboard::Store(Window requestor, Atom property, Atom type, const QByteArray& data)
{
    Display* display = m_ownerDisplay.get();
    if (data.size() <= m_maxChunk) {
        XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()));
        return;
    }
    // Too big for one request: announce the size as INCR and hand out the
    // data chunk by chunk as the requestor deletes the property.
    XSelectInput(display, requestor, PropertyChangeMask);
    const long size = static_cast<long>(data.size());
    XChangeProperty(display, requestor, property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    m_transfers.push_back({requestor, property, type, data, 0, Clock::now(), m_generation});
}

void X11Clipboard::ContinueTransfer(const XPropertyEvent& event)
{
    const auto transfer = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& candidate) {
        return candidate.requestor == event.window && candidate.property == event.atom;
    });
    if (transfer == m_transfers.end())
        return;
    const Clock::time_point seen = Clock::now();
    const qsizetype size = std::min(m_maxChunk, transfer->data.size() - transfer->sent);
    x11::ErrorTrap trap(m_ownerDisplay.get());
    XChangeProperty(m_ownerDisplay.get(), transfer->requestor, transfer->property, transfer->type, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(transfer->data.constData() + transfer->sent),
                    static_cast<int>(size));
    transfer->sent += size;
    transfer->lastActivity = Clock::now();
    const Window requestor = transfer->requestor;
    const bool current = transfer->generation == m_generation;
    // The empty chunk that ends the transfer has just gone out, or the
    // requestor vanished.
    const bool ended = size == 0 || trap.Sync() != Success;
    if (ended)
        EndTransfer(transfer);
    // A paste that takes its text in chunks is reading until the last one.
    if (current && !ended)
        NoteRead(requestor, false, seen);
}

void X11Clipboard::EndTransfer(std::vector<Transfer>::iterator transfer)
{
    const Window requestor = transfer->requestor;
    m_transfers.erase(transfer);
    const bool stillServed = std::any_of(m_transfers.begin(), m_transfers.end(),
                                         [&](const Transfer& other) { return other.requestor == requestor; });
    if (!stillServed) {
        x11::ErrorTrap trap(m_ownerDisplay.get());
        XSelectInput(m_ownerDisplay.get(), requestor, NoEventMask);
    }
}

void X11Clipboard::ExpireTransfers()
{
    const auto now = Clock::now();
    for (std::size_t i = 0; i < m_transfers.size();) {
        if (now - m_transfers[i].lastActivity > kTransferIdle)
            EndTransfer(m_transfers.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void X11Clipboard::HandOverToManager()
{
    // The desktop's clipboard manager keeps the text of an owner that exits,
    // once asked to with SAVE_TARGETS.
    Display* display = m_ownerDisplay.get();
    const Window window = m_ownerWindow.id();
    if (!m_owned || XGetSelectionOwner(display, m_clipboardManager) == None)
        return;
    const Atom targets[] = {m_utf8String, XA_STRING};
    XChangeProperty(display, window, m_saveProperty, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), std::size(targets));
    XConvertSelection(display, m_clipboardManager, m_saveTargets, m_saveProperty, window, m_ownerWindow.ServerTime());
    const auto deadline = Clock::now() + kHandOverLimit;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionNotify && event.xselection.selection == m_clipboardManager)
                return;
            Handle(event);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return;
        pollfd source{ConnectionNumber(display), POLLIN, 0};
        poll(&source, 1, static_cast<int>(left.count()));
    }
}
