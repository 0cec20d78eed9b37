// What the main window is right after the program has created it.
#include "FormFixture.h"

using namespace Qt::StringLiterals;

using StartupTest = FormFixture;

TEST_F(StartupTest, CaptionHasTwoBlanksBeforeTheVersion)
{
    EXPECT_EQ(CreateForm().Caption(), u"Orvanta  V0.0.3"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(StartupTest, SmallPanelsAreHiddenAtTheTopLeftCorner)
{
    TForm1& f = CreateForm();
    for (GroupBox* panel : {&f.GB_Aufnahme, &f.GB_Minimiert}) {
        EXPECT_FALSE(panel->Visible()) << panel->Name().toStdString();
        EXPECT_EQ(panel->Left(), 0);
        EXPECT_EQ(panel->Top(), 0);
    }
    EXPECT_TRUE(f.GB_Hauptfenster.Visible());
}
