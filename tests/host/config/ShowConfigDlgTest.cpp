// The configuration dialog: its tabs and page text, the product text from the version record, the copy
// of every page to the clipboard (without an Addresses page) and what happens when the clipboard is not
// there; run modally through a scripted responder.

#include "host/config/ShowConfigDlg.h"
#include "host/config/ConfigInfo.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Runs the configuration dialog modally while a scripted responder plays the user, with pages that
// write a fixed text. Each test queues its script first, fills the dialog with pages and then
// calls Execute, which returns once the script has clicked OK. The checks on the controls run
// inside the script, while the dialog is open; those on the clipboard and the message boxes run
// after it has ended. The free functions for the product text and the tab stops are checked
// without a dialog.
class ShownPage final : public ConfigInfo
{
public:
    ShownPage(std::string title, std::string text) : mTitle(std::move(title)), mText(std::move(text)) {}
    ORX::String Title() override { return ORX::String(mTitle); }
    void Write(std::ostream &out, DWORD) override { out << mText; }

private:
    std::string mTitle;
    std::string mText;
};

// A dialog whose clipboard can be taken away.
class TestConfigDlg final : public ShowConfigDlg
{
public:
    TestConfigDlg(TWindow *parent, VersionBlock version) : ShowConfigDlg(nullptr, parent, std::move(version))
    {
    }
    bool clipboardThere = true;

protected:
    // With clipboardThere false the base is not called at all, so the dialog sees a failed copy
    // and the real clipboard keeps its content.
    bool PutOnClipboard(const ORX::String &text) override
    {
        return clipboardThere && ShowConfigDlg::PutOnClipboard(text);
    }
};

// Holds both strings that ConfigProductText needs; with either one missing the product text would
// be empty.
VersionBlock productRecord()
{
    VersionBlock version;
    version.strings["ProductName"] = "Kestrane";
    version.strings["ProductVersion"] = "1.0.0.0";
    return version;
}

class ShowConfigDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.Create());
        pages.push_back(COMPtr<ShownPage>(new ShownPage("System", "Computer name: STAGE\r\n")));
        pages.push_back(COMPtr<ShownPage>(new ShownPage("Addresses", "10.0.0.1\r\n")));
        pages.push_back(COMPtr<ShownPage>(new ShownPage("Kestrane", "Kestrane 1.0.0.0 \r\n")));
    }

    // The order of adding is the order of the tabs, so the indexes used in the tests follow SetUp.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Fill(ShowConfigDlg &dialog)
    {
        for (const COMPtr<ShownPage> &page : pages)
            ASSERT_EQ(dialog.AddConfigInfo(page.get()), S_OK);
    }

    // Gives null when the control is missing or is no tab bar, because qobject_cast checks the
    // type at run time.
    static QTabBar *Tabs(TDialog &dialog)
    {
        return qobject_cast<QTabBar *>(dialog.GetDlgItemWidget(ConfigDialogId::PagesTab));
    }
    // Reads what the control holds, where a line end written as "\r\n" comes back as "\n".
    static std::string PageText(TDialog &dialog)
    {
        return dialog.GetDlgItemText(ConfigDialogId::PageText).narrow();
    }
    static void Click(TDialog &dialog, int id)
    {
        qobject_cast<QPushButton *>(dialog.GetDlgItemWidget(id))->click();
    }

    // Members are built in this order and destroyed in reverse, so the application exists before
    // the owner window and outlives it.
    TApplication application{"configtests"};
    TWindow owner;
    std::vector<COMPtr<ShownPage>> pages;
    ScriptedModalResponder script;
};

TEST_F(ShowConfigDlgTest, ShowsOneTabPerPageAndTheFirstPage)
{
    ScopedModalResponder scope(script);
    // Has to be queued before Execute, which does not return while the dialog is open. The click
    // on IDOK at the end of the script is what lets Execute return.
    script.WorkDialog([](TDialog &dialog) {
        QTabBar *tabs = Tabs(dialog);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "System");
        EXPECT_EQ(tabs->tabText(1), "Addresses");
        EXPECT_EQ(tabs->tabText(2), "Kestrane");
        EXPECT_EQ(PageText(dialog), "Computer name: STAGE\n");
        EXPECT_TRUE(
            qobject_cast<QPlainTextEdit *>(dialog.GetDlgItemWidget(ConfigDialogId::PageText))->isReadOnly());
        EXPECT_EQ(dialog.GetDlgItemText(ConfigDialogId::ProductText), "Kestrane, 1.0.0.0");
        // Selecting a tab from code emits the same change signal as a user's click, so the page
        // text must already be the third page's on the next line.
        tabs->setCurrentIndex(2);
        EXPECT_EQ(PageText(dialog), "Kestrane 1.0.0.0 \n");
        Click(dialog, IDOK);
    });
    TestConfigDlg dialog(&owner, productRecord());
    Fill(dialog);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(script.Dialogs(), (std::vector<ORX::String>{"Configuration Information"}));
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ShowConfigDlgTest, CopyPutsEveryPageButAddressesOnTheClipboard)
{
    // Known content beforehand shows that the copy replaces the clipboard's text and does not add
    // to it.
    ASSERT_TRUE(SetClipboardText("before"));
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        Click(dialog, ConfigDialogId::CopyToClipboard);
        // The dialog stays open after a copy.
        EXPECT_FALSE(dialog.IsModalEnded());
        Click(dialog, IDOK);
    });
    TestConfigDlg dialog(&owner, productRecord());
    Fill(dialog);
    EXPECT_EQ(dialog.Execute(), IDOK);
    // The clipboard keeps the "\r\n" of the pages, unlike the text control. The empty line after
    // each section comes from the line end added to a text that already had one.
    EXPECT_EQ(GetClipboardText().narrow(), "--------- System\r\n"
                                           "Computer name: STAGE\r\n\r\n"
                                           "--------- Kestrane\r\n"
                                           "Kestrane 1.0.0.0 \r\n\r\n");
    EXPECT_TRUE(script.MessageBoxes().empty());
}

TEST_F(ShowConfigDlgTest, WithoutAClipboardTheUserIsToldAndNothingIsCopied)
{
    ASSERT_TRUE(SetClipboardText("before"));
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        // The cast holds because the dialog that this script runs in is the TestConfigDlg created
        // below.
        static_cast<TestConfigDlg &>(dialog).clipboardThere = false;
        Click(dialog, ConfigDialogId::CopyToClipboard);
        EXPECT_FALSE(dialog.IsModalEnded());
        Click(dialog, IDOK);
    });
    // The message box opens during the click inside Execute, so its answer must be waiting before
    // the dialog runs.
    script.AnswerMessageBox(IDOK);
    TestConfigDlg dialog(&owner, productRecord());
    Fill(dialog);
    EXPECT_EQ(dialog.Execute(), IDOK);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].text, "Unable to copy to clipboard at present");
    EXPECT_EQ(script.MessageBoxes()[0].caption, "Zorbel Error");
    EXPECT_EQ(script.MessageBoxes()[0].flags, MB_OK);
    // The failed copy must not have cleared the clipboard first: the earlier text is still there.
    EXPECT_EQ(GetClipboardText(), "before");
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ShowConfigDlgTest, WithoutPagesOrProductTheTextsStayEmpty)
{
    ScopedModalResponder scope(script);
    script.WorkDialog([](TDialog &dialog) {
        EXPECT_EQ(Tabs(dialog)->count(), 0);
        EXPECT_EQ(PageText(dialog), "");
        EXPECT_EQ(dialog.GetDlgItemText(ConfigDialogId::ProductText), "");
        Click(dialog, IDOK);
    });
    TestConfigDlg dialog(&owner, VersionBlock{});
    EXPECT_EQ(dialog.Execute(), IDOK);
}

TEST_F(ShowConfigDlgTest, ItCollectsPagesWithReferencesThatOnlyCount)
{
    // The dialog is a local variable, so its reference count must never delete it. Its lifetime
    // ends with the test, whatever references were taken.
    TestConfigDlg dialog(&owner, productRecord());
    COMPtr<IZAFConfigDialog> face;
    ASSERT_EQ(dialog.QueryInterface(IZAFConfigDialog::iid, face.putVoid()), S_OK);
    EXPECT_EQ(face->AddConfigInfo(nullptr), E_FAIL);
    EXPECT_EQ(face->AddConfigInfo(pages[0].get()), S_OK);
    EXPECT_EQ(dialog.Pages().Count(), 1u);
    COMPtr<IUnknown> other;
    // The dialog collects pages but is not one itself, so asking it for the page interface fails.
    EXPECT_EQ(dialog.QueryInterface(IZAFConfigInfo::iid, other.putVoid()), E_NOINTERFACE);
    face.reset();
    // The dialog was not freed by its last reference: it still answers.
    EXPECT_EQ(dialog.Pages().Count(), 1u);
}

TEST(ConfigProductText, NeedsBothNameAndVersionAndKeeps255Characters)
{
    VersionBlock version;
    version.strings["ProductName"] = "Kestrane";
    EXPECT_EQ(ConfigProductText(version), "");
    version.strings["ProductVersion"] = "2.1";
    EXPECT_EQ(ConfigProductText(version), "Kestrane, 2.1");
    version.strings["ProductName"] = std::string(300, 'k');
    // The full text would be 300 + 2 + 3 = 305 characters. The cut at 255 falls within the name,
    // so the comma and the version are lost.
    EXPECT_EQ(ConfigProductText(version).narrow(), std::string(255, 'k'));
}

TEST(ConfigTabStops, QuartersOfTheClientWidthInTemplateUnits)
{
    struct Case
    {
        int width;
        int sixteenUnits;
        std::array<int, 4> stops;
    };
    // The second number is the width of sixteen template units in pixels. The quarter is cut to a
    // whole pixel before it is multiplied: 530 / 4 gives 132, and 3 * 132 * 16 / 24 gives 264,
    // where an uncut quarter of 132.5 would give 265. A unit width of 0 gives zeros instead of a
    // division by zero.
    const Case cases[] = {
        {400, 32, {0, 50, 100, 150}},
        {403, 32, {0, 50, 100, 150}},
        {530, 24, {0, 88, 176, 264}},
        {100, 0, {0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConfigTabStops(c.width, c.sixteenUnits), c.stops) << c.width << " " << c.sixteenUnits;
}
} // namespace
