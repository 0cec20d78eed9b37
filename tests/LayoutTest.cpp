// The full view: places that follow the window's size, nothing overlapping or
// clipped, and the keyboard order.
#include "FormFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a new fixture from gtest, so CreateForm runs once per test. The helpers are
// static and only read widget geometry, so they can be pointed at any panel of the form.
class LayoutTest : public FormFixture {
protected:
    LayoutTest() : f(CreateForm()) {}

    // geometry() is relative to the parent widget, so a control inside a group box reports its
    // place within that box, not within the window.
    static QRect Place(const Control& control) { return control.Widget()->geometry(); }

    // Pairs of visible sibling widgets that share more than a border line.
    static QStringList Overlaps(const QWidget* parent)
    {
        QStringList found;
        const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QWidget* a = children[i];
            // Explicitly hidden children and children without an object name are left out of both
            // checks.
            if (a->isHidden() || a->objectName().isEmpty())
                continue;
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                const QWidget* b = children[j];
                if (b->isHidden() || b->objectName().isEmpty())
                    continue;
                // Only an intersection wider and taller than one pixel is reported. If a spans x 0
                // to 9 and b starts at x 9, the common part is 1 wide and passes; if b starts at x
                // 8, it is 2 wide and reported.
                const QRect common = a->geometry() & b->geometry();
                if (common.width() > 1 && common.height() > 1)
                    found.append(a->objectName() + u" / "_s + b->objectName());
            }
            // parent->rect() starts at 0,0, so it is in the same coordinates as the child's
            // geometry. A child reaching past any edge is reported once, with the parent's name.
            if (!parent->rect().contains(a->geometry()))
                found.append(a->objectName() + u" outside "_s + parent->objectName());
        }
        return found;
    }

    // Captions of buttons, check boxes and group boxes that do not fit.
    static QStringList Clipped(const QWidget* panel)
    {
        QStringList found;
        // Unlike Overlaps, findChildren searches all descendants here, so captions inside nested
        // boxes are checked too. isVisibleTo judges visibility relative to the panel, whether or
        // not the window is shown.
        for (const QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(panel))
                continue;
            if (const auto* button = qobject_cast<const QPushButton*>(w)) {
                // A button needs its caption's advance in its own font plus 4 pixels. Check boxes
                // and labels are compared with their size hints instead, and labels in height as
                // well.
                const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 4;
                if (needed > button->width())
                    found.append(button->objectName());
            } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
                if (check->sizeHint().width() > check->width())
                    found.append(check->objectName());
            } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
                // A group box title needs its advance plus 14 pixels of the box's width.
                if (QFontMetrics(group->font()).horizontalAdvance(group->title()) + 14 > group->width())
                    found.append(group->objectName());
            } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
                if (label->sizeHint().width() > label->width() || label->sizeHint().height() > label->height())
                    found.append(label->objectName());
            }
        }
        return found;
    }

    TForm1& f;
};

TEST_F(LayoutTest, NothingOverlapsOrIsClippedAtSeveralSizes)
{
    f.Show();
    // The first size is the one the anchor test starts from. Two others shrink the height, and one
    // grows both sides.
    for (const QSize client : {QSize(1002, 474), QSize(1002, 440), QSize(1400, 800), QSize(1002, 380)}) {
        // The trace packs both sides into one number: 1002 by 440 shows as 10020440.
        SCOPED_TRACE(client.width() * 10000 + client.height());
        f.SetClientSize(client.width(), client.height());
        for (const GroupBox* panel : {&f.GB_Hauptfenster, &f.cxGroupBox2, &f.GB_PreisEinsetzen})
            EXPECT_EQ(Overlaps(panel->Widget()), QStringList()) << panel->Name().toStdString();
        EXPECT_EQ(Clipped(f.GB_Hauptfenster.Widget()), QStringList());
    }
}

TEST_F(LayoutTest, AnchoredControlsKeepTheirDistancesToTheirEdges)
{
    f.Show();
    f.SetClientSize(1002, 474);
    const QRect table = Place(f.TabelleFenster), neu = Place(f.Btn_Neu), start = Place(f.Btn_Start);
    const QRect memo = Place(f.MemoDebug), price = Place(f.GB_PreisEinsetzen), hidden = Place(f.cxGroupBox12);
    // At 1002 by 474 the table leaves 16 pixels at each side (16 + 970 + 16 = 1002). Btn_Neu ends
    // 12 from the right (915 + 75 = 990) and 51 from the bottom (398 + 25 = 423). Btn_Start ends
    // 37 above the bottom (349 + 88 = 437).
    EXPECT_EQ(table, QRect(16, 16, 970, 305));
    EXPECT_EQ(neu, QRect(915, 398, 75, 25));
    EXPECT_EQ(start, QRect(16, 349, 105, 88));
    // Growing by 100 wide and 50 high shows each anchor. The table stretches by both amounts,
    // Btn_Neu and cxGroupBox12 move with both edges, and the other controls move only down.
    f.SetClientSize(1102, 524);
    EXPECT_EQ(Place(f.TabelleFenster), table.adjusted(0, 0, 100, 50));
    EXPECT_EQ(Place(f.Btn_Neu), neu.translated(100, 50));
    EXPECT_EQ(Place(f.Btn_Start), start.translated(0, 50));
    EXPECT_EQ(Place(f.MemoDebug), memo.translated(0, 50));
    EXPECT_EQ(Place(f.GB_PreisEinsetzen), price.translated(0, 50));
    EXPECT_EQ(Place(f.cxGroupBox12), hidden.translated(100, 50));
    // Inside a group, controls keep their places.
    EXPECT_EQ(Place(f.EditText_ProfilName).topLeft(), QPoint(4, 120));
    EXPECT_EQ(Place(f.cxButton8).topLeft(), QPoint(213, 35));
}

TEST_F(LayoutTest, TabWalksTheFullViewInItsKeyboardOrder)
{
    f.Show();
    // QApplication::focusWidget stays null while the window is not active, which would end the
    // walk below before its first step.
    QApplication::setActiveWindow(f.ClientWidget());
    f.TabelleFenster.Widget()->setFocus();
    QStringList order;
    // Each step records where focus is before the Tab, so the list holds the start and 21
    // destinations. The cap of 22 matches the expected list and stops a focus cycle from running
    // on.
    for (int i = 0; i < 22 && QApplication::focusWidget(); ++i) {
        order.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {
        u"TabelleFenster"_s, u"Btn_Neu"_s, u"Btn_Aufnehmen"_s, u"Btn_Loeschen"_s, u"Btn_Start"_s,
        u"EditSpinWartezeit"_s, u"MemoDebug"_s, u"Btn_Minimieren"_s, u"Check_ImmerImVordergrund"_s,
        u"EditSpin_Von"_s, u"EditSpin_Bis"_s, u"Btn_PreisVonBis01"_s, u"cxButton2"_s, u"cxButton3"_s,
        u"cxButton4"_s, u"cxButton5"_s, u"cxButton6"_s, u"cxButton7"_s, u"cxButton8"_s,
        u"Btn_NachrichtSetzen"_s, u"Tabelle_Profile"_s, u"EditText_ProfilName"_s,
    };
    // MemoDebug being followed by Btn_Minimieren requires a Tab in the memo to move focus rather
    // than be typed into it.
    EXPECT_EQ(order, expected);
}

} // namespace
