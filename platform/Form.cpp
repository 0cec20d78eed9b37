#include "Form.h"

#include "Application.h"
#include "Control.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form& form) : m_form(form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_form.closeRequested())
            event->accept();
        else
            event->ignore();
    }

private:
    Form& m_form;
};

namespace {
// Tahoma where it is installed (Wine ships a compatible one), else the
// desktop's sans serif at the same pixel height.
QFont windowFont()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Tahoma") : families.first();
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
} // namespace

Form::Form(Application& app, IWindowSystem& windows)
    : m_app(app), m_windows(windows), m_widget(std::make_unique<FormWidget>(*this))
{
    m_widget->setFont(windowFont());
    m_widget->setWindowTitle(QStringLiteral("Form1"));
}

Form::~Form() = default;

void Form::Register(Component& component)
{
    m_components.push_back(&component);
}

QString Form::Caption() const { return m_widget->windowTitle(); }
void Form::SetCaption(const QString& caption) { m_widget->setWindowTitle(caption); }

QSize Form::frameExtra() const
{
    return m_widget->frameGeometry().size() - m_widget->geometry().size();
}

bool Form::Showing() const
{
    return m_widget->isVisible();
}

int Form::Height() const
{
    return m_pendingHeight >= 0 ? m_pendingHeight : m_widget->frameGeometry().height();
}

int Form::Width() const
{
    return m_pendingWidth >= 0 ? m_pendingWidth : m_widget->frameGeometry().width();
}

int Form::Top() const { return m_widget->pos().y(); }
int Form::Left() const { return m_widget->pos().x(); }

void Form::SetHeight(int height)
{
    if (!Showing())
        m_pendingHeight = height;
    m_widget->resize(m_widget->width(), std::max(0, height - frameExtra().height()));
}

void Form::SetWidth(int width)
{
    if (!Showing())
        m_pendingWidth = width;
    m_widget->resize(std::max(0, width - frameExtra().width()), m_widget->height());
}

void Form::SetTop(int top) { m_widget->move(m_widget->pos().x(), top); }
void Form::SetLeft(int left) { m_widget->move(left, m_widget->pos().y()); }

void Form::SetClientSize(int width, int height)
{
    m_widget->resize(width, height);
}

int Form::ClientWidth() const { return m_widget->width(); }
int Form::ClientHeight() const { return m_widget->height(); }

void Form::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (on) {
        AdjustSize();
    } else {
        m_widget->setMinimumSize(0, 0);
        m_widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::AdjustSize()
{
    if (!m_autoSize)
        return;
    QRect panels;
    for (QObject* child : m_widget->children()) {
        auto* panel = qobject_cast<QWidget*>(child);
        if (panel && !panel->isHidden())
            panels |= panel->geometry();
    }
    const QSize size(std::max(0, panels.right() + 1), std::max(0, panels.bottom() + 1));
    m_widget->setFixedSize(size);
    m_pendingHeight = m_pendingWidth = -1;
}

void Form::SetStayOnTop(bool on)
{
    if (m_stayOnTop == on)
        return;
    m_stayOnTop = on;
    m_windows.SetStayOnTop(Handle(), on);
}

WId Form::Handle() const { return m_widget->winId(); }
QWidget* Form::ClientWidget() const { return m_widget.get(); }

void Form::Show()
{
    m_widget->show();
    // The window manager tells its frame only after mapping; outer sizes set
    // before that are applied once the frame is known.
    QElapsedTimer waited;
    waited.start();
    while (frameExtra().isNull() && waited.elapsed() < 500 && m_widget->isVisible())
        m_app.ProcessMessages();
    applyPendingSize();
}

void Form::applyPendingSize()
{
    const int height = m_pendingHeight;
    const int width = m_pendingWidth;
    m_pendingHeight = m_pendingWidth = -1;
    if (height >= 0)
        SetHeight(height);
    if (width >= 0)
        SetWidth(width);
}

void Form::Close()
{
    m_widget->close();
}

void Form::CloseNow()
{
    m_closing = true;
    m_widget->close();
}

bool Form::closeRequested()
{
    if (m_closing)
        return true;
    bool canClose = false;
    m_app.Dispatch([&] {
        bool allowed = true;
        if (OnCloseQuery)
            OnCloseQuery(allowed);
        canClose = allowed;
    });
    if (!canClose)
        return false;
    // A long operation is still running: the window goes when it returns.
    if (m_app.HandlerDepth() > 0) {
        m_app.CloseWhenIdle(*this);
        return false;
    }
    return true;
}
