/*
 * Puts a decorated frame with a menu bar, a client and a status bar together and checks its
 * layout, hint texts, menu enabling and command posting. Each test calls Build first, since the
 * fixture's pointers are null until then. Menu actions carry a command id as their data, and the
 * response table of HintFrame ties such ids to its handlers. The handlers note what reached them
 * in a list, which a test reads after letting the message loop run.
 */
#include "platform/owl/TCommandEnabler.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TStatusBar.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <vector>

namespace {
constexpr UINT CM_OPEN = 101;
constexpr UINT CM_SAVE = 102;
constexpr UINT CM_UNHANDLED = 103;
constexpr UINT CM_MARK = 104;

class HintFrame : public TDecoratedFrame
{
public:
    HintFrame(TWindow *client, bool track) : TDecoratedFrame(nullptr, "Frame", client, track) {}

    int GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const override
    {
        // Only CM_OPEN asked for as htStatus has a text. Save therefore has an empty hint, which
        // the hover test relies on.
        std::u16string text = id == CM_OPEN && hintType == htStatus ? u"Opens a show from disk" : u"";
        if (buffer && size > 0)
        {
            // One place is kept for the terminator: with size 6 and a text of 22 characters,
            // min(22, 5) copies "Opens" and the zero goes to buffer[5].
            std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
            std::copy_n(text.begin(), copied, buffer);
            buffer[copied] = u'\0';
        }
        // The length is that of the whole text, even when the buffer is null or too short, so a
        // caller can tell that it was cut.
        return static_cast<int>(text.size());
    }

    void CmOpen() { commands.push_back(CM_OPEN); }
    void CmMark() { commands.push_back(CM_MARK); }
    void CeSave(TCommandEnabler &ce)
    {
        ce.Enable(saveEnabled);
        ce.SetText("Save\tCtrl+S");
    }

    std::vector<UINT> commands;
    bool saveEnabled = true;

    DECLARE_RESPONSE_TABLE(HintFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(HintFrame, TDecoratedFrame)
    EV_COMMAND(CM_OPEN, CmOpen),
    EV_COMMAND(CM_MARK, CmMark),
    EV_COMMAND_ENABLE(CM_SAVE, CeSave),
END_RESPONSE_TABLE;
// clang-format on

class DecoratedFrameTest : public OwlTest
{
protected:
    void Build(bool track)
    {
        // The client needs the frame as its parent, so the frame is made without one and given it
        // afterwards.
        mFrame = std::make_unique<HintFrame>(nullptr, track);
        mClient = new TWindow(mFrame.get());
        mFrame->SetClientWindow(mClient);
        mStatusBar = new TStatusBar(mFrame.get());
        mFrame->Insert(*mStatusBar, TDecoratedFrame::Bottom);
        mFrame->Attr.X = 0;
        mFrame->Attr.Y = 0;
        mFrame->Attr.W = 600;
        mFrame->Attr.H = 400;
        mFrame->Attr.Style |= WS_VISIBLE;
        // A fatal assertion needs a function returning void, which is why Build hands its results
        // over in the fixture's fields.
        ASSERT_TRUE(mFrame->Create());
        // The text the bar must come back to once a hint is over.
        mStatusBar->SetText("Ready");
        mFile = mFrame->GetMenuBar()->addMenu("File");
        mOpen = mFile->addAction("Open...");
        mOpen->setData(CM_OPEN);
        mSave = mFile->addAction("Save");
        mSave->setData(CM_SAVE);
        mNobody = mFile->addAction("Nobody");
        // No response table entry answers this id, so the entry must come up disabled.
        mNobody->setData(CM_UNHANDLED);
    }

    std::unique_ptr<HintFrame> mFrame;
    TWindow *mClient = nullptr;
    TStatusBar *mStatusBar = nullptr;
    QMenu *mFile = nullptr;
    QAction *mOpen = nullptr;
    QAction *mSave = nullptr;
    QAction *mNobody = nullptr;
};

TEST_F(DecoratedFrameTest, MenuBarStatusBarAndClientShareTheFrame)
{
    Build(true);
    EXPECT_EQ(mFrame->GetStatusBar(), mStatusBar);
    QRect bar = mFrame->GetMenuBar()->geometry();
    QRect status = mStatusBar->GetWidget()->geometry();
    QRect client = mClient->GetWidget()->geometry();
    EXPECT_EQ(bar.top(), 0);
    // QRect::bottom() is the last row inside the rectangle, so a neighbour without a gap starts at
    // bottom() + 1.
    EXPECT_EQ(client.top(), bar.bottom() + 1);
    EXPECT_EQ(status.top(), client.bottom() + 1);
    EXPECT_EQ(status.bottom(), mFrame->GetWidget()->height() - 1);
    EXPECT_EQ(client.width(), 600);

    mFrame->MoveWindow(0, 0, 500, 300);
    EXPECT_EQ(mStatusBar->GetWidget()->geometry().bottom(), 299);
    EXPECT_EQ(mClient->GetWidget()->geometry().bottom() + 1, mStatusBar->GetWidget()->geometry().top());
}

TEST_F(DecoratedFrameTest, TopDecorationsStackBelowTheMenuBar)
{
    Build(false);
    auto *ruler = new TWindow(mFrame.get());
    ruler->Attr.H = 30;
    EXPECT_TRUE(mFrame->Insert(*ruler, TDecoratedFrame::Top));
    QRect bar = mFrame->GetMenuBar()->geometry();
    EXPECT_EQ(ruler->GetWidget()->geometry(), QRect(0, bar.bottom() + 1, 600, 30));
    // The ruler's 30 rows run from bar.bottom() + 1 to bar.bottom() + 30, leaving the client to
    // start at + 31.
    EXPECT_EQ(mClient->GetWidget()->geometry().top(), bar.bottom() + 31);
    EXPECT_EQ(mClient->GetWidget()->geometry().bottom() + 1, mStatusBar->GetWidget()->geometry().top());
}

TEST_F(DecoratedFrameTest, InsertRefusesAWindowOfAnotherParent)
{
    Build(false);
    TWindow stranger(nullptr);
    EXPECT_FALSE(mFrame->Insert(stranger, TDecoratedFrame::Top));
}

TEST_F(DecoratedFrameTest, HoveredEntryShowsItsHintUntilTheMenuCloses)
{
    Build(true);
    mFile->popup(QPoint(0, 0));
    mOpen->hover();
    EXPECT_EQ(mStatusBar->GetShownText(), ORX::String("Opens a show from disk"));
    mSave->hover();
    EXPECT_TRUE(mStatusBar->IsShowingHint());
    // An empty hint still replaces "Ready"; the bar counts as showing a hint.
    EXPECT_EQ(mStatusBar->GetShownText(), ORX::String());
    mFile->hide();
    EXPECT_FALSE(mStatusBar->IsShowingHint());
    EXPECT_EQ(mStatusBar->GetShownText(), ORX::String("Ready"));
}

TEST_F(DecoratedFrameTest, WithoutTrackingNoHintIsShown)
{
    Build(false);
    mFile->popup(QPoint(0, 0));
    mOpen->hover();
    EXPECT_EQ(mStatusBar->GetShownText(), ORX::String("Ready"));
    mFile->hide();
}

TEST_F(DecoratedFrameTest, HintTextIsCutToTheBufferAndAnswersItsFullLength)
{
    Build(false);
    char16_t buffer[6];
    EXPECT_EQ(mFrame->GetHintText(CM_OPEN, buffer, 6, htStatus), 22);
    EXPECT_EQ(std::u16string(buffer), u"Opens");
    EXPECT_EQ(mFrame->HintText(CM_OPEN, htStatus), ORX::String("Opens a show from disk"));
    EXPECT_EQ(mFrame->HintText(CM_OPEN, htTooltip), ORX::String());
}

TEST_F(DecoratedFrameTest, OpeningAMenuAsksTheCommandEnablers)
{
    Build(false);
    mFrame->saveEnabled = false;
    mFile->popup(QPoint(0, 0));
    EXPECT_TRUE(mOpen->isEnabled());
    EXPECT_FALSE(mSave->isEnabled());
    EXPECT_EQ(mSave->text(), QString("Save\tCtrl+S"));
    EXPECT_FALSE(mNobody->isEnabled());
    // Closed and opened again because the enabler is asked as the menu opens, not when saveEnabled
    // changes.
    mFile->hide();
    mFrame->saveEnabled = true;
    mFile->popup(QPoint(0, 0));
    EXPECT_TRUE(mSave->isEnabled());
    mFile->hide();
}

TEST_F(DecoratedFrameTest, ChoosingAnEntryPostsItsCommandOnce)
{
    Build(false);
    QMenu *sub = mFile->addMenu("More");
    QAction *again = sub->addAction("Open again");
    again->setData(CM_OPEN);
    mOpen->trigger();
    again->trigger();
    // Still empty here: choosing an entry posts its command and does not call the handler
    // directly.
    EXPECT_TRUE(mFrame->commands.empty());
    // Posted after the choices, so everything they posted is handled before it.
    mFrame->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(CM_MARK), 0), 0);
    EXPECT_TRUE(RunUntil([&] { return !mFrame->commands.empty() && mFrame->commands.back() == CM_MARK; }));
    // A command posted twice would stand before the mark and make the list longer.
    EXPECT_EQ(mFrame->commands, (std::vector<UINT>{CM_OPEN, CM_OPEN, CM_MARK}));
}
} // namespace
