#include "Controls.h"

#include "Form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <climits>

namespace {
// The height single-line edits get: their width is what the layout names.
constexpr int EditHeight = 21;

// Draws a group box as the layout's places expect: the caption on the frame
// line near the left, the frame starting half a caption below the top (the
// toolkit's own styles put the caption above the frame, taking room that
// the controls inside already use).
class GroupBoxStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        const int top = box->text.isEmpty() ? 0 : label.center().y();
        const QRect frame = option->rect.adjusted(0, top, -2, -2);
        painter->save();
        painter->setClipRegion(QRegion(option->rect) - label);
        // An etched line: dark, with a light one just inside it.
        painter->setPen(option->palette.color(QPalette::Mid));
        painter->drawRect(frame);
        painter->setPen(option->palette.color(QPalette::Light));
        painter->drawRect(frame.translated(1, 1));
        painter->restore();
        drawItemText(painter, label, Qt::AlignLeft | Qt::AlignVCenter, option->palette,
                     option->state & State_Enabled, box->text, QPalette::WindowText);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || part != SC_GroupBoxLabel)
            return QProxyStyle::subControlRect(control, option, part, widget);
        // Near the left edge; a caption too long for that moves left rather
        // than losing its end.
        const QSize text = box->fontMetrics.size(Qt::TextSingleLine, box->text);
        const int left = std::clamp((option->rect.width() - text.width()) / 2, 0, 7);
        return {option->rect.left() + left, option->rect.top(), text.width(), text.height()};
    }
};

QStyle* groupBoxStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new GroupBoxStyle;
        style->setParent(qApp);
    }
    return style;
}

QString toCrLf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// Makes the group box fill its parent whenever the parent changes size.
class FillParent : public QObject {
public:
    FillParent(QWidget* child) : QObject(child), m_child(child) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_child->setGeometry(m_child->parentWidget()->rect());
        return false;
    }

private:
    QWidget* m_child;
};
// A change made by the program: the widget's own signal, which would run the
// handler inside the error boundary, stays quiet, and the handler is called
// directly, so that an error in it ends the caller as well.
void changeFromCode(QWidget* widget, const std::function<void()>& change, const std::function<void()>& onChange)
{
    {
        const QSignalBlocker quiet(widget);
        change();
    }
    if (onChange)
        onChange();
}
} // namespace

QWidget* ParentWidget(Form& owner, GroupBox* parent)
{
    return parent ? parent->Client() : owner.ClientWidget();
}

GroupBox::GroupBox(Form& owner, GroupBox* parent, QString name, const QString& caption)
    : Control(owner, std::move(name), new QGroupBox(caption, ParentWidget(owner, parent)))
{
    Widget()->setStyle(groupBoxStyle());
}

QWidget* GroupBox::Client() const
{
    return Widget();
}

void GroupBox::AlignToClient()
{
    QWidget* parent = Widget()->parentWidget();
    Widget()->setGeometry(parent->rect());
    parent->installEventFilter(new FillParent(Widget()));
}

Button::Button(Form& owner, GroupBox* parent, QString name, const QString& caption)
    : Control(owner, std::move(name), new QPushButton(caption, ParentWidget(owner, parent)))
{
    m_button = static_cast<QPushButton*>(Widget());
    m_button->setAutoDefault(false);
    QObject::connect(m_button, &QPushButton::clicked, m_button, [this] { Fire(OnClick); });
}

QString Button::Caption() const { return m_button->text(); }
void Button::SetCaption(const QString& caption) { m_button->setText(caption); }
void Button::Click() { m_button->click(); }

Label::Label(Form& owner, GroupBox* parent, QString name, const QString& caption, int left, int top)
    : Control(owner, std::move(name), new QLabel(caption, ParentWidget(owner, parent)))
{
    m_label = static_cast<QLabel*>(Widget());
    m_label->move(left, top);
    m_label->adjustSize();
}

QString Label::Caption() const { return m_label->text(); }

void Label::SetCaption(const QString& caption)
{
    m_label->setText(caption);
    m_label->adjustSize();
}

void Label::SetFont(int pixelSize, bool bold)
{
    QFont font = m_label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    m_label->setFont(font);
    m_label->adjustSize();
}

CheckBox::CheckBox(Form& owner, GroupBox* parent, QString name, const QString& caption)
    : Control(owner, std::move(name), new QCheckBox(caption, ParentWidget(owner, parent)))
{
    m_check = static_cast<QCheckBox*>(Widget());
    QObject::connect(m_check, &QCheckBox::toggled, m_check, [this] { Fire(OnChange); });
}

bool CheckBox::Checked() const { return m_check->isChecked(); }

void CheckBox::SetChecked(bool checked)
{
    if (checked != Checked())
        changeFromCode(m_check, [&] { m_check->setChecked(checked); }, OnChange);
}

SpinEdit::SpinEdit(Form& owner, GroupBox* parent, QString name)
    : Control(owner, std::move(name), new QSpinBox(ParentWidget(owner, parent)))
{
    m_spin = static_cast<QSpinBox*>(Widget());
    m_spin->setRange(INT_MIN, INT_MAX);
    m_spin->resize(m_spin->width(), EditHeight);
    QObject::connect(m_spin, &QSpinBox::valueChanged, m_spin, [this] { Fire(OnChange); });
}

int SpinEdit::Value() const { return m_spin->value(); }

void SpinEdit::SetValue(int value)
{
    if (value != Value())
        changeFromCode(m_spin, [&] { m_spin->setValue(value); }, OnChange);
}

TextEdit::TextEdit(Form& owner, GroupBox* parent, QString name)
    : Control(owner, std::move(name), new QLineEdit(ParentWidget(owner, parent)))
{
    m_edit = static_cast<QLineEdit*>(Widget());
    m_edit->resize(m_edit->width(), EditHeight);
}

QString TextEdit::Text() const { return m_edit->text(); }
void TextEdit::SetText(const QString& text) { m_edit->setText(text); }
void TextEdit::SetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

Memo::Memo(Form& owner, GroupBox* parent, QString name)
    : Control(owner, std::move(name), new QPlainTextEdit(ParentWidget(owner, parent)))
{
    m_memo = static_cast<QPlainTextEdit*>(Widget());
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in every other field.
    m_memo->setTabChangesFocus(true);
    // Long lines wrap: the memo has a vertical scroll bar only.
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString Memo::Text() const { return toCrLf(m_memo->toPlainText()); }

void Memo::SetText(const QString& text)
{
    m_memo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Memo::Clear() { m_memo->clear(); }

void Memo::AppendLine(const QString& line)
{
    m_memo->appendPlainText(line);
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}
