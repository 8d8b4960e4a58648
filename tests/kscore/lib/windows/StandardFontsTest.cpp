// Fonts of a size in points on the screen, the shared standard fonts, and the button row's font.

#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/lib/windows/ButtonWindow.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TApplication.h"

#include <QFont>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

TEST(StandardFontsTest, PointSizesBecomeCharacterHeightsOnTheScreen)
{
    TApplication application{"fonttests"};
    // Asked of the screen at run time, so the expected heights hold at any resolution.
    const int dpi = GetScreenDotsPerInch();
    struct Case
    {
        int points;
        bool bold, italic, underline;
    };
    const Case cases[] = {
        {10, false, false, false}, {12, true, false, true}, {9, false, true, false}, {1, true, true, true}};
    for (const Case &c : cases)
    {
        const TFont font = OWLUtil::CreatePointFont(c.points, 0, c.bold, c.italic, "Sans", c.underline);
        // A negative height asks for the height of the characters, not of the whole cell. At 96
        // dots per inch, 10 points are 13.33 pixels, rounded to -13, and 12 points are exactly
        // -16.
        EXPECT_EQ(font.GetHeight(), -static_cast<int>(std::lround(c.points * dpi / 72.0))) << c.points;
        EXPECT_EQ(font.GetWeight(), c.bold ? FW_BOLD : FW_NORMAL) << c.points;
        EXPECT_EQ(font.IsItalic(), c.italic) << c.points;
        EXPECT_EQ(font.IsUnderline(), c.underline) << c.points;
        EXPECT_EQ(font.GetFaceName(), "Sans") << c.points;
    }
}

TEST(StandardFontsTest, TheStandardFontsAreSharedAndDifferOnlyInWeight)
{
    TApplication application{"fonttests"};
    const TFont *normal = OWLUtil::GetStandardFont();
    const TFont *bold = OWLUtil::GetStandardBoldFont();
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(bold, nullptr);
    // Pointers are compared, not looks: a second call must hand back the same object.
    EXPECT_EQ(OWLUtil::GetStandardFont(), normal);
    EXPECT_EQ(OWLUtil::GetStandardBoldFont(), bold);
    EXPECT_NE(normal, bold);
    EXPECT_EQ(normal->GetWeight(), FW_NORMAL);
    EXPECT_EQ(bold->GetWeight(), FW_BOLD);
    EXPECT_EQ(normal->GetHeight(), bold->GetHeight());
    // The empty face name does not matter here, as only the heights are compared.
    EXPECT_EQ(normal->GetHeight(),
              OWLUtil::CreatePointFont(OWLUtil::kStandardFontPoints, 0, false, false, {}, false).GetHeight());
}

TEST(StandardFontsTest, TheButtonRowGivesItsButtonsItsFontWhenSetUp)
{
    TApplication application{"fonttests"};
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    auto *row = new ButtonWindow(&owner, ButtonWindow::kRowsMode);
    TButton *go = row->AddButton("Go", 301);
    TButton *plain = nullptr;
    auto *other = new ButtonWindow(&owner, ButtonWindow::kRowsMode);
    plain = other->AddButton("Back", 302);
    // Set after the button was added but before the row is created; the button takes the font when
    // the row is set up.
    row->SetFont(OWLUtil::GetStandardBoldFont());
    ASSERT_TRUE(row->Create());
    ASSERT_TRUE(other->Create());
    const QFont font = go->GetWidget()->font();
    // The sign is turned because the font's height is negative while Qt counts pixel sizes upwards
    // from zero.
    EXPECT_EQ(font.pixelSize(), -OWLUtil::GetStandardBoldFont()->GetHeight());
    EXPECT_EQ(font.weight(), QFont::Bold);
    // The second row was given no font and must not pick up the first row's.
    EXPECT_NE(plain->GetWidget()->font().weight(), QFont::Bold);
}
