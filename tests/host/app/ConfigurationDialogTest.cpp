// The application fills the configuration dialog: its system, application and extension pages as tabs,
// and all three copied to the clipboard.

#include "host/app/CustomApp.h"
#include "host/config/ShowConfigDlg.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "tests/host/app/AppTestSupport.h"

#include <QPushButton>
#include <QTabBar>

namespace {
// Runs the configuration dialog from a script instead of a user. The application first hands its
// pages to the dialog; the script then reads the tabs, presses the copy button and closes with OK.
// Afterwards the clipboard text is compared with what the pages should hold.
TEST(ConfigurationDialog, ShowsAndCopiesThePagesTheApplicationCollects)
{
    ASSERT_TRUE(EnsureRealFramework());
    TApplication owl("configtests");
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    ServerLock lock;
    COMPtr<ICustomApplication> app(
        new CustomApp(FakeServices(MakeVersionBlock("Kestrane", "X", "1.0")), lock));
    COMPtr<IZAFApplication> application = QueryAs<IZAFApplication>(app.get());

    ShowConfigDlg dialog(application.get(), &owner);
    ASSERT_EQ(application->CollectConfigInfo(&dialog), S_OK);
    std::vector<std::string> tabs;
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    // The script has to be in place before Execute, which runs it against the shown dialog; the
    // tab names are therefore checked only after Execute returns.
    script.WorkDialog([&tabs](TDialog &shown) {
        auto *bar = qobject_cast<QTabBar *>(shown.GetDlgItemWidget(ConfigDialogId::PagesTab));
        for (int i = 0; i < bar->count(); ++i)
            tabs.push_back(bar->tabText(i).toStdString());
        EXPECT_NE(shown.GetDlgItemText(ConfigDialogId::PageText).narrow().find("Computer name: "),
                  std::string::npos);
        // Copying comes before OK, since OK ends the dialog.
        qobject_cast<QPushButton *>(shown.GetDlgItemWidget(ConfigDialogId::CopyToClipboard))->click();
        qobject_cast<QPushButton *>(shown.GetDlgItemWidget(IDOK))->click();
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(tabs, (std::vector<std::string>{"System", "Kestrane", "Extensions"}));

    const std::string copied = GetClipboardText().narrow();
    const std::size_t system = copied.find("--------- System\r\n");
    // The version record holds 0x00010002 and 0x00030022: the words 1, 2, 3 and 0x22, which is 34,
    // hence 1.2.3 Dev 34.
    const std::size_t kestrane =
        copied.find("--------- Kestrane\r\nKestrane \r\nFile version: 1.2.3 Dev 34\r\n");
    const std::size_t extensions = copied.find("--------- Extensions\r\nKSCore\tv1.0\t\n\r\n");
    // System has to open the copied text, at position 0.
    EXPECT_EQ(system, 0u) << copied;
    EXPECT_NE(kestrane, std::string::npos) << copied;
    EXPECT_NE(extensions, std::string::npos) << copied;
    EXPECT_LT(kestrane, extensions);
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
