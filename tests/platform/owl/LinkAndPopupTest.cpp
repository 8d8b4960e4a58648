// Link controls (a click on the link reports NM_CLICK, Enter or Space NM_RETURN, a click beside the link
// nothing), the shell's open of an address through a handler put in place, and top-level pop-ups without a
// caption (no frame) and topmost windows (above the others).

#include "platform/owl/CommonControls.h"
#include "platform/owl/ResponseTable.h"
#include "platform/owl/ShellOpen.h"
#include "platform/owl/TDialog.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {
constexpr int kLink = 1248;
// The tags belong to the control's text and are read back whole, while the line on screen is
// "Visit the site now" with only the middle part as the link.
constexpr DialogItem kLinkItems[] = {
    {kSysLinkClass, kLink, "Visit <a>the site</a> now", 4, 4, 150, 12, WS_TABSTOP}};
constexpr DialogResource kLinkDialog{"Links", 0, 0, 160, 40, WS_POPUP | WS_CAPTION, 8, kLinkItems};

class LinkDialog : public TDialog
{
public:
    explicit LinkDialog(TWindow *parent) : TDialog(parent, kLinkDialog) {}

    LRESULT Clicked(NMHDR &header)
    {
        codes.push_back(header.code);
        return 0;
    }
    LRESULT Returned(NMHDR &header)
    {
        codes.push_back(header.code);
        return 0;
    }

    std::vector<UINT> codes;

    DECLARE_RESPONSE_TABLE(LinkDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(LinkDialog, TDialog)
    EV_NOTIFY(kLink, NM_CLICK, Clicked),
    EV_NOTIFY(kLink, NM_RETURN, Returned),
END_RESPONSE_TABLE;
// clang-format on

class LinkAndPopupTest : public OwlTest
{
protected:
    TWindow owner;
};

TEST_F(LinkAndPopupTest, TheLinkPartReportsClicksAndEnterOrSpace)
{
    ASSERT_TRUE(owner.Create());
    LinkDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    QWidget *link = dialog.GetDlgItemWidget(kLink);
    ASSERT_TRUE(link);
    EXPECT_EQ(dialog.GetDlgItemText(kLink).narrow(), "Visit <a>the site</a> now");
    const QFontMetrics metrics(link->font());
    // The width of the plain text in front of the link, in the control's own font. So x = 1 falls
    // on the "V" of "Visit" and linkStart + 3 lies three pixels into "the site", whatever font is
    // in use.
    const int linkStart = metrics.horizontalAdvance(QStringLiteral("Visit "));
    const int middle = link->height() / 2;
    struct Case
    {
        const char *name;
        int x;
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"before the link", 1, {}},
        {"on the link", linkStart + 3, {NM_CLICK}},
    };
    for (const Case &c : cases)
    {
        dialog.codes.clear();
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(c.x, middle));
        EXPECT_EQ(dialog.codes, c.codes) << c.name;
    }
    dialog.codes.clear();
    // Return and Space each add one NM_RETURN and the letter A adds nothing, so exactly two
    // entries are left.
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    QTest::keyClick(link, Qt::Key_A);
    EXPECT_EQ(dialog.codes, (std::vector<UINT>{NM_RETURN, NM_RETURN}));
    dialog.SetDlgItemText(kLink, "<a>Other</a>");
    EXPECT_EQ(dialog.GetDlgItemText(kLink).narrow(), "<a>Other</a>");
}

TEST_F(LinkAndPopupTest, ShellOpenGoesToTheHandlerInPlaceAndAnEmptyAddressOpensNothing)
{
    std::vector<std::string> opened;
    // The handler writes to a local vector through a reference, so the earlier handler has to be
    // back in place before the test ends. The call that sets a handler hands back the one it
    // replaces.
    ShellOpenHandler before = SetShellOpenHandler([&opened](const ORX::String &address) {
        opened.push_back(address.narrow());
        return true;
    });
    EXPECT_TRUE(ShellOpen("https://kestrane.invalid/"));
    // An empty address fails before the handler is asked: the handler would return true and add a
    // second entry.
    EXPECT_FALSE(ShellOpen(""));
    SetShellOpenHandler(std::move(before));
    EXPECT_EQ(opened, std::vector<std::string>{"https://kestrane.invalid/"});
}

TEST_F(LinkAndPopupTest, CaptionlessPopupsHaveNoFrameAndTopmostWindowsStayOnTop)
{
    struct Case
    {
        const char *name;
        DWORD style;
        DWORD exStyle;
        bool frameless;
        bool onTop;
    };
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so the border alone in the first row does
    // not count as a caption.
    const Case cases[] = {
        {"pop-up without a caption", WS_POPUP | WS_BORDER, 0, true, false},
        {"topmost pop-up", WS_POPUP, WS_EX_TOPMOST, true, true},
        {"pop-up with a caption", WS_POPUP | WS_CAPTION, 0, false, false},
        {"overlapped window", WS_OVERLAPPEDWINDOW, 0, false, false},
    };
    for (const Case &c : cases)
    {
        TWindow window;
        // Style, extended style and size are set before Create, since the widget's flags are read
        // right after it.
        window.Attr.Style = c.style;
        window.Attr.ExStyle = c.exStyle;
        window.Attr.W = 100;
        window.Attr.H = 50;
        ASSERT_TRUE(window.Create()) << c.name;
        const Qt::WindowFlags flags = window.GetWidget()->windowFlags();
        EXPECT_EQ(bool(flags & Qt::FramelessWindowHint), c.frameless) << c.name;
        EXPECT_EQ(bool(flags & Qt::WindowStaysOnTopHint), c.onTop) << c.name;
        window.Destroy();
    }
}

} // namespace
