// The core's entry makes a cue's properties open the cue's sheet: before it a cue opens nothing.

#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "kscore/module/ModuleEntry.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/ClientLibrary.h"

#include <gtest/gtest.h>

namespace {

// The sheet opener is state of the whole process, so it is emptied before and after the test. An
// opener left over from an earlier test would turn the E_NOTIMPL expected before the entry into
// something else.
class CueSheetEntryWindowTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        FreshProcessFramework();
        SetCuePropertySheetOpener({});
    }
    void TearDown() override { SetCuePropertySheetOpener({}); }
};

TEST_F(CueSheetEntryWindowTest, AfterTheEntryACuesPropertiesOpenItsSheet)
{
    EXPECT_EQ(OpenCuePropertySheet(owner.GetHandle(), nullptr, nullptr), E_NOTIMPL) << "before the entry";
    ASSERT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    std::vector<std::string> titles;
    // The work on the dialog is handed over before the sheet is opened. It fills titles by
    // reference, so titles may be read only after the opening call has returned.
    script.WorkDialog([&titles](TDialog &dialog) {
        auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
        for (TPropertyPage *page : sheet.GetPages())
            titles.push_back(page->GetTitle().narrow());
        ClickButton(sheet, IDCANCEL);
    });
    // The sheet is left through Cancel and the result is still S_OK, so success means that the
    // sheet was shown and not that anything in it was accepted.
    EXPECT_EQ(OpenCuePropertySheet(owner.GetHandle(), nullptr, nullptr), S_OK);
    EXPECT_EQ(titles, (std::vector<std::string>{"Cue", "Actions"}));
    EXPECT_TRUE(script.Surprises().empty());
}

} // namespace
