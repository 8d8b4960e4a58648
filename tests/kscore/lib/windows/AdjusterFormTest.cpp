// The form of adjuster rows: two columns laid out by the font's average character width and the heights of
// the scroll bars' parts (injected here: 7 and 16 pixels), each row as high as its control needs.

#include "kscore/lib/windows/AdjusterDialog.h"
#include "platform/owl/TStatic.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"

#include <QFont>
#include <QWidget>

#include <string>
#include <vector>

namespace {
// A form laid out in a window of the test's.
class FrameForm final : public AdjusterDialogBase
{
public:
    // The rows of this form come from the tests, which add them with AddAdjuster, so it has none
    // of its own to make.
    void CreateOwnControls() override {}
};

// Writes a rectangle as its left and top, then width by height, as in "(10,13 90x20)". The cases
// can then hold their places as text, and a failure shows both in full.
std::string Rect(const TRect &r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
           "x" + std::to_string(r.Height()) + ")";
}

using AdjusterFormTest = AdjusterWindowTest;
} // namespace

// Lays out the rows of each case in the shared frame and compares every place with numbers fixed
// by the injected metrics, so the result does not hang on the fonts of the machine.
TEST_F(AdjusterFormTest, RowsAreLaidOutInTwoColumnsByTheFontsMetrics)
{
    struct Row
    {
        DWORD kind;
        const char *label;
        Adjuster *adjuster;
    };
    struct Case
    {
        const char *name;
        std::vector<Row> rows;
        // The widest the form may get, or -1 for no limit.
        int maximumWidth;
        // Each row's label and control, in the parent's client area.
        std::vector<std::string> labels;
        // One entry for each row, "none" where the kind has no control class.
        std::vector<std::string> controls;
        int width;
        int height;
    };
    // The longest label sets the first column: 10 characters give 10 * 7 + 20 = 90, and 5 give 55.
    // Controls start at 10 + 90 + 10 = 110, so the width is 110 + 180 + 10 = 300; a limit of 250
    // leaves 130 for them. Rows of 20 stand 10 apart, so three end at 100, and a slider 26 high
    // makes two rows 10 + 30 + 36 = 76. Labels sit 3 below the top of their row.
    const Case cases[] = {
        {"three rows of 4, 10 and 6 characters",
         {{kAdjusterEditKind, "Name", &lamp->name},
          {kAdjusterEditKind, "Fade delay", &lamp->fade},
          {kAdjusterEditKind, "Colour", &lamp->colour}},
         -1,
         {"(10,13 90x20)", "(10,43 90x20)", "(10,73 90x20)"},
         {"(110,10 180x20)", "(110,40 180x20)", "(110,70 180x20)"},
         300,
         100},
        {"no wider than 250",
         {{kAdjusterEditKind, "Name", &lamp->name},
          {kAdjusterEditKind, "Fade delay", &lamp->fade},
          {kAdjusterEditKind, "Colour", &lamp->colour}},
         250,
         {"(10,13 90x20)", "(10,43 90x20)", "(10,73 90x20)"},
         {"(110,10 130x20)", "(110,40 130x20)", "(110,70 130x20)"},
         250,
         100},
        {"a slider's row is as high as the slider",
         {{kAdjusterEditKind, "Name", &lamp->name}, {kAdjusterHorzSliderKind, "Level", &lamp->level}},
         -1,
         {"(10,13 55x20)", "(10,43 55x20)"},
         {"(75,10 230x20)", "(75,40 230x26)"},
         315,
         76},
        {"a list's row is as high as its field, not as its list",
         {{kAdjusterComboBoxKind, "Colour", &lamp->colour}},
         -1,
         {"(10,13 62x20)"},
         {"(82,10 180x20)"},
         272,
         40},
        {"a kind without a class gets its label alone",
         {{99, "Spare", &lamp->level}},
         -1,
         {"(10,13 55x20)"},
         {"none"},
         65,
         40},
        {"no rows", {}, -1, {}, {}, 0, 10},
    };
    for (const Case &c : cases)
    {
        FrameForm form;
        // Set before CreateControls, which does the laying out.
        form.SetFormMetrics(kFormMetrics);
        for (const Row &row : c.rows)
            form.AddAdjuster(row.kind, row.label, row.adjuster);
        // The return value is the height used, the same as the form reports below.
        EXPECT_EQ(form.CreateControls(&frame, c.maximumWidth), c.height) << c.name;
        EXPECT_EQ(form.GetForm().GetWidth(), c.width) << c.name;
        EXPECT_EQ(form.GetForm().GetHeight(), c.height) << c.name;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
        {
            TStatic *label = form.GetForm().GetLabel(i);
            ASSERT_NE(label, nullptr) << c.name;
            EXPECT_EQ(Rect(PlaceInParent(*label)), c.labels[i]) << c.name << " label " << i;
            EXPECT_EQ(label->GetText().narrow(), c.rows[i].label) << c.name;
            AdjusterControl *control = form.GetForm().GetControl(i);
            EXPECT_EQ(control ? Rect(PlaceInParent(control->GetControlWindow())) : "none", c.controls[i])
                << c.name << " control " << i;
        }
        // The controls are children of the frame, which all cases share, so they are taken down
        // before the next case.
        form.Clear();
        EXPECT_TRUE(frame.GetChildren().empty()) << c.name << ": the form's windows are gone";
    }
}

// Rows in named groups: the heading of a group, in bold across both columns, stands above its first row and
// pushes the rows below it down; rows of no group, or of the group the row above is in, get no heading.
TEST_F(AdjusterFormTest, AGroupsHeadingStandsAboveItsFirstRow)
{
    struct Row
    {
        const char *group;
        const char *label;
        Adjuster *adjuster;
    };
    struct Case
    {
        const char *name;
        std::vector<Row> rows;
        // Per row: its heading's text and place, "none" for no heading.
        std::vector<std::string> headings;
        std::vector<std::string> labels;
        int height;
    };
    // A heading adds 22 above its row: the first row moves from 10 to 32, and its label from 13 to
    // 35. The third row would start at 92, where its heading now stands, so it starts at 114 with
    // its label at 117, and the form ends at 144. A group that is taken up again after another row
    // gets a second heading.
    const Case cases[] = {
        {"two groups",
         {{"Lamp", "Name", &lamp->name},
          {"Lamp", "Fade delay", &lamp->fade},
          {"Colour", "Colour", &lamp->colour}},
         {"Lamp (10,10 280x20)", "none", "Colour (10,92 280x20)"},
         {"(10,35 90x20)", "(10,65 90x20)", "(10,117 90x20)"},
         144},
        {"a row of no group between",
         {{"Lamp", "Name", &lamp->name}, {"", "Fade delay", &lamp->fade}, {"Lamp", "Colour", &lamp->colour}},
         {"Lamp (10,10 280x20)", "none", "Lamp (10,92 280x20)"},
         {"(10,35 90x20)", "(10,65 90x20)", "(10,117 90x20)"},
         144},
        {"no groups",
         {{"", "Name", &lamp->name}, {"", "Colour", &lamp->colour}},
         {"none", "none"},
         {"(10,13 62x20)", "(10,43 62x20)"},
         70},
    };
    for (const Case &c : cases)
    {
        FrameForm form;
        form.SetFormMetrics(kFormMetrics);
        for (const Row &row : c.rows)
        {
            // Called before every row, also when the group stays the same: naming the current
            // group again must not bring a second heading.
            form.BeginGroup(row.group);
            form.AddAdjuster(kAdjusterEditKind, row.label, row.adjuster);
        }
        EXPECT_EQ(form.CreateControls(&frame, -1), c.height) << c.name;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
        {
            EXPECT_EQ(form.GetForm().GetGroup(i).narrow(), c.rows[i].group) << c.name << " row " << i;
            TStatic *heading = form.GetForm().GetHeading(i);
            // Text and place are compared as one string, so a heading with the right words in the
            // wrong place fails too.
            EXPECT_EQ(heading ? heading->GetText().narrow() + " " + Rect(PlaceInParent(*heading)) : "none",
                      c.headings[i])
                << c.name << " heading " << i;
            if (heading)
            {
                EXPECT_TRUE(heading->GetWidget()->font().bold()) << c.name << " heading " << i;
            }
            EXPECT_EQ(Rect(PlaceInParent(*form.GetForm().GetLabel(i))), c.labels[i])
                << c.name << " label " << i;
        }
        form.Clear();
        EXPECT_TRUE(frame.GetChildren().empty()) << c.name << ": the form's windows are gone";
        // A cleared form starts again in no group.
        form.AddAdjuster(kAdjusterEditKind, "Name", &lamp->name);
        // No BeginGroup comes before this row, so a group left over from the rows before Clear
        // would show up as its heading.
        form.CreateControls(&frame, -1);
        EXPECT_EQ(form.GetForm().GetHeading(0), nullptr) << c.name;
        EXPECT_TRUE(form.GetForm().GetGroup(0).empty()) << c.name;
        form.Clear();
    }
}

// Checks what the layout cases leave out: the window ids, the control class made for each kind,
// and that adding a row does not take an adjuster away from the site it already has.
TEST_F(AdjusterFormTest, RowsAreNumberedAndBoundToTheirAdjusters)
{
    FrameForm form;
    form.SetFormMetrics(kFormMetrics);
    form.AddAdjuster(kAdjusterEditKind, "Name", &lamp->name);
    form.AddAdjuster(kAdjusterCheckBoxKind, "Enabled", &lamp->enabled);
    form.AddAdjuster(kAdjusterStaticKind, "Fade", &lamp->fade);
    form.CreateControls(&frame, -1);
    // Each row takes 17 ids, its label the first and its control the last. Row i starts at 1 + 17
    // * i, so the third has 35 for the label and 35 + 16 = 51 for the control.
    const int ids[][2] = {{1, 17}, {18, 34}, {35, 51}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(form.GetForm().GetLabel(i)->GetId(), ids[i][0]) << i;
        EXPECT_EQ(form.GetForm().GetControl(i)->GetControlWindow().GetId(), ids[i][1]) << i;
    }
    EXPECT_NE(dynamic_cast<ADJEdit *>(form.GetForm().GetControl(0)), nullptr);
    EXPECT_NE(dynamic_cast<AdjusterCheckBox *>(form.GetForm().GetControl(1)), nullptr);
    EXPECT_EQ(form.GetForm().GetControl(0)->GetAdjuster(), &lamp->name);
    // The row was added as "Fade", but its control shows the adjuster's own name. The cast holds
    // because this kind's control window is a TStatic.
    EXPECT_EQ(static_cast<TStatic &>(form.GetForm().GetControl(2)->GetControlWindow()).GetText().narrow(),
              "Fade time");
    // The lamp's adjusters stay the lamp's: their changes reach it.
    EXPECT_EQ(lamp->name.Site(), static_cast<IAdjusterSite *>(lamp.get()));
    EXPECT_FALSE(
        form.GetControlClasses().Register(new AdjusterControlClass<AdjusterSpinner, kAdjusterEditKind>))
        << "the first class of a kind stays";
    using EditClass = AdjusterControlClass<ADJEdit, kAdjusterEditKind>;
    // The alias is needed because the preprocessor would take the comma between the template's
    // arguments for one between the macro's.
    EXPECT_NE(dynamic_cast<const EditClass *>(form.GetControlClasses().Find(kAdjusterEditKind)), nullptr);
}

// An adjuster without a site gets the form as its site, and loses it again when the form ends.
TEST_F(AdjusterFormTest, AdjustersMadeForTheFormReportToIt)
{
    // A form whose rows' own adjusters report to it.
    class Recording final : public AdjusterDialogBase
    {
    public:
        void CreateOwnControls() override {}
        // Notes the id of the adjuster that changed, so the test can tell who reported and how
        // often.
        void OnAdjusterChanged(IAdjuster *adjuster, bool) override { heard.push_back(adjuster->GetId()); }
        std::vector<DWORD> heard;
    };
    auto *made = new ADJ::Int(Adjuster::CountedLifetime, 44, 44);
    // Keeps the adjuster alive past the form, so that its site can still be looked at afterwards.
    COMPtr<IAdjuster> held(made);
    {
        Recording form;
        // No controls are created in this test: the adjuster reports to the form from the moment
        // it is added.
        form.AddAdjuster(kAdjusterEditKind, "Count", made);
        EXPECT_NE(made->Site(), nullptr);
        made->SetDouble(7, true);
        EXPECT_EQ(form.heard, std::vector<DWORD>{44});
    }
    EXPECT_EQ(made->Site(), nullptr) << "the form is gone";
    // With its site gone the change reports to nobody; a site pointer left behind would lead to
    // the ended form here.
    made->SetDouble(8, true);
}
