#pragma once

#include "Control.h"

#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// A group box; also the container of other controls. A null parent means
// the form's client area.
class GroupBox : public Control {
public:
    GroupBox(Form& owner, GroupBox* parent, QString name, const QString& caption);
    // Fills the client area and follows its size.
    void AlignToClient();
    QWidget* Client() const;
};

// Where a control of the given parent lives.
QWidget* ParentWidget(Form& owner, GroupBox* parent);

class Button : public Control {
public:
    Button(Form& owner, GroupBox* parent, QString name, const QString& caption);
    QString Caption() const;
    void SetCaption(const QString& caption);
    // Presses the button as the user does.
    void Click();
    std::function<void()> OnClick;

private:
    QPushButton* m_button;
};

class Label : public Control {
public:
    // Sized to its text.
    Label(Form& owner, GroupBox* parent, QString name, const QString& caption, int left, int top);
    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetFont(int pixelSize, bool bold);

private:
    QLabel* m_label;
};

class CheckBox : public Control {
public:
    CheckBox(Form& owner, GroupBox* parent, QString name, const QString& caption);
    bool Checked() const;
    // Runs OnChange when the state really changes, as a click does, but as a
    // call: an error in it reaches the caller, whose handler it then ends.
    void SetChecked(bool checked);
    std::function<void()> OnChange;

private:
    QCheckBox* m_check;
};

class SpinEdit : public Control {
public:
    SpinEdit(Form& owner, GroupBox* parent, QString name);
    int Value() const;
    // Runs OnChange when the value really changes, as typing does; like
    // CheckBox::SetChecked, an error in it reaches the caller.
    void SetValue(int value);
    std::function<void()> OnChange;

private:
    QSpinBox* m_spin;
};

class TextEdit : public Control {
public:
    TextEdit(Form& owner, GroupBox* parent, QString name);
    QString Text() const;
    void SetText(const QString& text);
    void SetReadOnly(bool readOnly);

private:
    QLineEdit* m_edit;
};

// Multi-line text; lines are joined with CR LF in its whole text.
class Memo : public Control {
public:
    Memo(Form& owner, GroupBox* parent, QString name);
    QString Text() const;
    void SetText(const QString& text);
    void Clear();
    void AppendLine(const QString& line);

private:
    QPlainTextEdit* m_memo;
};
