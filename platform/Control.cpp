/*
 * Each Component registers with its Form when built and runs handlers through the application's
 * Dispatch; a Control wraps one widget, names it and deletes it. Anchoring installs an
 * AnchorFilter on the parent widget, and each parent resize calls FollowParent, which recomputes
 * geometry from the rectangle and parent size stored by SetAnchors or SetBounds rather than from
 * the current geometry, so changes do not accumulate.
 */
#include "Control.h"

#include "Application.h"
#include "Form.h"

#include <QEvent>
#include <QWidget>

Component::Component(Form& owner, QString name) : m_owner(owner), m_name(std::move(name))
{
    owner.Register(*this);
}

Component::~Component() = default;

void Component::Fire(const std::function<void()>& handler) const
{
    if (handler)
        m_owner.App().Dispatch(handler);
}

// Moves an anchored control when its parent changes size.
class AnchorFilter : public QObject {
public:
    AnchorFilter(Control& control, QObject* parent) : QObject(parent), m_control(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_control.FollowParent(static_cast<QWidget*>(watched)->size());
        return false;
    }

private:
    Control& m_control;
};

Control::Control(Form& owner, QString name, QWidget* widget) : Component(owner, std::move(name)), m_widget(widget)
{
    m_widget->setObjectName(Name());
}

Control::~Control()
{
    // If the parent widget already deleted this one, the pointer is null and the delete does
    // nothing.
    delete m_widget.data();
}

QWidget* Control::Widget() const { return m_widget.data(); }

int Control::Left() const { return m_widget->x(); }
int Control::Top() const { return m_widget->y(); }
int Control::Width() const { return m_widget->width(); }
int Control::Height() const { return m_widget->height(); }

void Control::SetLeft(int left)
{
    SetBounds(left, Top(), Width(), Height());
}

void Control::SetTop(int top)
{
    SetBounds(Left(), top, Width(), Height());
}

void Control::SetBounds(int left, int top, int width, int height)
{
    m_widget->setGeometry(left, top, width, height);
    // Anchored distances count from the place set last.
    if (m_anchorParent.isValid()) {
        m_anchorRect = m_widget->geometry();
        m_anchorParent = m_widget->parentWidget()->size();
    }
}

void Control::SetAnchors(Anchors anchors)
{
    QWidget* parent = m_widget->parentWidget();
    // The parent size is invalid before the first call, so the filter is installed once; as a
    // child of the widget it goes with it.
    if (!m_anchorParent.isValid())
        parent->installEventFilter(new AnchorFilter(*this, m_widget));
    m_anchors = anchors;
    m_anchorRect = m_widget->geometry();
    m_anchorParent = parent->size();
}

void Control::FollowParent(QSize parentSize)
{
    // Example: anchored Left and Right, 100 wide in a 400-wide parent; the parent grows to 500, dw
    // is 100, and the width becomes 200. With Right alone the control moves 100 right instead.
    const int dw = parentSize.width() - m_anchorParent.width();
    const int dh = parentSize.height() - m_anchorParent.height();
    QRect r = m_anchorRect;
    if (m_anchors & Anchor::Right) {
        if (m_anchors & Anchor::Left)
            r.setWidth(r.width() + dw);
        else
            r.moveLeft(r.left() + dw);
    }
    if (m_anchors & Anchor::Bottom) {
        if (m_anchors & Anchor::Top)
            r.setHeight(r.height() + dh);
        else
            r.moveTop(r.top() + dh);
    }
    m_widget->setGeometry(r);
}

bool Control::Visible() const
{
    return !m_widget->isHidden();
}

void Control::SetVisible(bool visible)
{
    m_widget->setVisible(visible);
}

void Control::SetTabOrderAfter(const Control& previous)
{
    QWidget::setTabOrder(previous.Widget(), m_widget);
}
