#pragma once

#include "Services.h"

#include <QMargins>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Application;
class Component;
class QWidget;
class FormWidget;

// The main window: caption, outer size and place in screen pixels, auto-size
// to the visible panel, the stay-on-top style, and the close request.
class Form {
public:
    Form(Application& app, IWindowSystem& windows);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& App() const { return m_app; }
    // Every component in creation order.
    const std::vector<Component*>& Components() const { return m_components; }
    void Register(Component& component);

    QString Caption() const;
    void SetCaption(const QString& caption);

    // Outer size and the place of the outer top-left corner, frame included,
    // as the window manager shows them, in the display's own pixels like
    // every screen position (not the toolkit's, which a scale factor
    // enlarges). A change waits for the window
    // manager's answer, so that what reads back is where the window is. Until
    // the window is first shown they read back as set, as the client size;
    // once the frame is known they are applied to the framed window.
    int Height() const;
    int Width() const;
    int Top() const;
    int Left() const;
    void SetHeight(int height);
    void SetWidth(int width);
    void SetTop(int top);
    void SetLeft(int left);
    // The client area in the toolkit's pixels, in which the panels are laid out.
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;

    // While on, the client area takes the size of the visible panel and the
    // top-left corner stays; switching it off keeps the size until one is set.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    // Re-fits the client area to the visible panel while auto-size is on.
    void AdjustSize();

    bool StayOnTop() const { return m_stayOnTop; }
    void SetStayOnTop(bool on);

    WId Handle() const;
    QWidget* ClientWidget() const;
    bool Showing() const;

    // Shows the window and waits until the window manager has framed it.
    void Show();
    // Asks to close, as the close box does.
    void Close();
    // Closes without asking again.
    void CloseNow();

    // Runs once the window is shown and framed, inside the error boundary.
    std::function<void()> OnShow;
    // The close request: set canClose false to keep the window open.
    std::function<void(bool& canClose)> OnCloseQuery;

private:
    friend class FormWidget;
    bool closeRequested();
    // The window manager's frame around the client area; empty until known.
    QMargins frame() const;
    // In the display's pixels, as the getters and setters.
    QRect outer() const;
    enum class Outer { Height, Width, Top, Left };
    void change(Outer what, int value);
    void forgetPendingSize();
    int outerValue(Outer what) const;
    void place(const QRect& deviceRect);
    unsigned answerCount() const;
    void awaitAnswer(unsigned answersBefore);
    void applyPending();

    Application& m_app;
    IWindowSystem& m_windows;
    std::unique_ptr<FormWidget> m_widget;
    std::unique_ptr<IAnswerCount> m_watch;
    std::vector<Component*> m_components;
    bool m_autoSize = false;
    bool m_stayOnTop = false;
    bool m_closing = false;
    bool m_framed = false;
    // Outer values set before the window manager told us its frame, in the
    // order of Outer.
    std::array<std::optional<int>, 4> m_pending;
};
