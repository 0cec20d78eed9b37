#pragma once

#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class Application;
class Form;
class QWidget;

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

// Something the form owns under a name; the form keeps them in creation
// order, which is the order settings are walked in.
class Component {
public:
    Component(Form& owner, QString name);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const QString& Name() const { return m_name; }
    Form& Owner() const { return m_owner; }

protected:
    // Runs an event handler inside the application's error boundary.
    void Fire(const std::function<void()>& handler) const;

private:
    Form& m_owner;
    QString m_name;
};

// A visible control: a widget with a place, a size and anchors inside its
// parent container.
class Control : public Component {
public:
    // The widget goes with its control, so that no widget outlives the
    // control its events refer to.
    ~Control() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetBounds(int left, int top, int width, int height);
    // Keeps the distances to the named parent edges as they are now.
    void SetAnchors(Anchors anchors);
    bool Visible() const;
    void SetVisible(bool visible);
    void SetTabOrderAfter(const Control& previous);

    QWidget* Widget() const;

protected:
    Control(Form& owner, QString name, QWidget* widget);

private:
    friend class AnchorFilter;
    void FollowParent(QSize parentSize);

    // Null once a parent widget has taken it along.
    QPointer<QWidget> m_widget;
    Anchors m_anchors = Anchor::Left | Anchor::Top;
    QRect m_anchorRect;
    QSize m_anchorParent;
};
