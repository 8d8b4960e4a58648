// The show's list of the windows opened for it, over shows made as the program makes them: a window listed
// is closed once when its show closes (the one opened last first), before the engine goes, and lets the show
// go; a window that goes first leaves the list; a window of another show, or of none, is not the show's.

#include "kscore/document/ShowWindows.h"

#include "tests/kscore/document/ShowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ShowWindowsTest : public ShowTest
{
protected:
    // A window of the show that holds the show while it is open, as the windows do, and lets it go when
    // closed: the order of the closes is kept, with whether the show's engine was still there.
    struct Window
    {
        Window(KestraneDocument *show, std::vector<std::string> &closed, std::string name)
            : held(static_cast<IKestraneDocument *>(show)),
              link(static_cast<IKestraneDocument *>(show), [this, &closed, name] {
                  closed.push_back(name + (held && held->GetLightingEngine() ? " with its engine" : ""));
                  held.reset();
              })
        {
        }
        COMPtr<IKestraneDocument> held;
        ShowWindowLink link;
    };
};

TEST_F(ShowWindowsTest, TheShowClosesItsWindowsOnceTheLastOpenedFirstWhileItsEngineIsThere)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    std::vector<std::string> closed;
    Window first(show, closed, "first");
    Window second(show, closed, "second");
    EXPECT_EQ(show->ShowWindowCount(), 2u);
    EXPECT_TRUE(first.link.IsFor(static_cast<IKestraneDocument *>(show)));
    const LONG live = KestraneDocument::LiveDocumentCount();
    CloseShow(show);
    EXPECT_EQ(closed, (std::vector<std::string>{"second with its engine", "first with its engine"}));
    // The windows let the show go: nothing else held it.
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), live - 1);
}

TEST_F(ShowWindowsTest, AWindowThatGoesFirstLeavesTheListAndAWindowMayGoAsItCloses)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    COMPtr<IKestraneDocument> keep(show);
    std::vector<std::string> closed;
    auto gone = std::make_unique<Window>(show, closed, "gone");
    // A window deleted by its own close, with the link that called it.
    std::unique_ptr<ShowWindowLink> deleting;
    deleting = std::make_unique<ShowWindowLink>(static_cast<IKestraneDocument *>(show), [&] {
        closed.push_back("deleting");
        deleting.reset();
    });
    gone.reset();
    EXPECT_EQ(show->ShowWindowCount(), 1u);
    CloseShow(show);
    EXPECT_EQ(closed, std::vector<std::string>{"deleting"});
    EXPECT_FALSE(deleting);
    EXPECT_EQ(show->ShowWindowCount(), 0u);
}

TEST_F(ShowWindowsTest, AWindowIsForItsOwnShowOnly)
{
    KestraneDocument *show = NewShow();
    KestraneDocument *other = NewShow();
    ASSERT_TRUE(show && other);
    std::vector<std::string> closed;
    Window window(show, closed, "window");
    // Any face of the show is the show.
    EXPECT_TRUE(window.link.IsFor(static_cast<IKestraneClipboard *>(show)));
    EXPECT_FALSE(window.link.IsFor(static_cast<IKestraneDocument *>(other)));
    EXPECT_FALSE(window.link.IsFor(nullptr));
    CloseShow(other);
    EXPECT_TRUE(closed.empty());
    // Of no show: listed nowhere, for none.
    ShowWindowLink none(nullptr, [&] { closed.push_back("none"); });
    EXPECT_FALSE(none.IsFor(static_cast<IKestraneDocument *>(show)));
    CloseShow(show);
    EXPECT_EQ(closed, std::vector<std::string>{"window with its engine"});
}

} // namespace
