// Sites for views inside the core's windows and the window part of document views: where the view's
// window is made and kept, and how closing the site, the view or its window closes the others.

#include "zaf/client/windows/ClientSite.h"
#include "zaf/client/windows/DocWindowViewBase.h"

#include "ViewFakes.h"
#include "platform/owl/TApplication.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

namespace {
using namespace viewfakes;

// A document view whose window is a plain child window of its site.
class PlainWindowView final : public DocWindowViewBase
{
public:
    PlainWindowView(IDocViewClass *viewClass, IDocument *document)
        : DocWindowViewBase(viewClass, document, nullptr)
    {
    }

    // Lets a test prove that a refused second request made no further window.
    int windowsMade = 0;
    bool makeWindows = true;

protected:
    // The hook through which the base class obtains the view's window. Null stands for a view that
    // makes none, and the count goes up only after that check, so windowsMade covers real windows
    // only.
    TWindow *CreateOwlWindow(TWindow *parent, TModule *module) override
    {
        if (!makeWindows)
            return nullptr;
        ++windowsMade;
        return new TWindow(parent, ORX::String(), module);
    }

private:
    // Private, so that no test can delete a view or put one on the stack; its references decide
    // how long it lives.
    ~PlainWindowView() override = default;
};

// Gives each test a visible 640 by 480 frame as parent for its sites, with a view class and a
// document that record what they are asked. Members are destroyed in reverse order, so the
// document and the view class go before the frame, and the application goes last.
class ClientSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Attr holds the attributes used at creation, so size and style must be set before Create.
        frame.Attr.W = 640;
        frame.Attr.H = 480;
        frame.Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(frame.Create());
    }

    COMPtr<PlainWindowView> NewView()
    {
        return COMPtr<PlainWindowView>(new PlainWindowView(&viewClass, document.get()));
    }

    TApplication application{"clientsite"};
    TWindow frame{nullptr, "Library"};
    RecordingViewClass viewClass;
    COMPtr<RecordingDocument> document{new RecordingDocument};
};

TEST_F(ClientSiteTest, AResizedWindowSiteKeepsTheViewsWindowOverItsWholeArea)
{
    COMPtr<PlainWindowView> view = NewView();
    auto *site = new WindowSite(&frame, nullptr);
    ASSERT_TRUE(site->Create());
    site->AttachClientWindow(view.get());
    ASSERT_NE(site->HostedWindow(), nullptr);
    EXPECT_EQ(site->HostedWindow(), view->Window());
    site->MoveWindow(10, 10, 300, 200);
    // The site moves to (10, 10) in the frame, but its placement is in its own coordinates: it
    // starts at (0, 0) and keeps the 300 by 200 size.
    EXPECT_EQ(site->Placement(), TRect(0, 0, 300, 200));
    EXPECT_EQ(site->HostedWindow()->GetWidget()->geometry(), QRect(0, 0, 300, 200));
    delete site;
}

TEST_F(ClientSiteTest, DestroyingAWindowSiteClosesItsViewInTheDocument)
{
    COMPtr<PlainWindowView> view = NewView();
    auto *site = new WindowSite(&frame, nullptr);
    ASSERT_TRUE(site->Create());
    site->AttachClientWindow(view.get());
    site->Destroy();
    // The test's own reference keeps the view alive after the close, so it can still be compared
    // and asked for its window.
    EXPECT_EQ(document->removed, (std::vector<IDocView *>{view.get()}));
    // The window went with its parent; the view no longer holds it.
    EXPECT_EQ(view->Window(), nullptr);
    // Destroy ends the window, not the C++ object, so the site still has to be deleted.
    delete site;
}

TEST_F(ClientSiteTest, AViewMakesItsWindowOnce)
{
    COMPtr<PlainWindowView> view = NewView();
    WindowSite site(&frame, nullptr);
    ASSERT_TRUE(site.Create());
    HWND window = nullptr;
    EXPECT_EQ(view->CreateInSite(&site, &window), S_OK);
    EXPECT_NE(window, nullptr);
    HWND again = nullptr;
    // The second request must fail, leave the out handle null and not reach CreateOwlWindow again,
    // which the count of 1 confirms.
    EXPECT_EQ(view->CreateInSite(&site, &again), E_FAIL);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(view->windowsMade, 1);
}

TEST_F(ClientSiteTest, AViewThatMakesNoWindowLeavesTheSiteEmpty)
{
    COMPtr<PlainWindowView> view = NewView();
    view->makeWindows = false;
    WindowSite site(&frame, nullptr);
    ASSERT_TRUE(site.Create());
    site.AttachClientWindow(view.get());
    EXPECT_EQ(site.HostedWindow(), nullptr);
}

TEST_F(ClientSiteTest, AttachingAnotherViewClosesTheFirst)
{
    COMPtr<PlainWindowView> first = NewView();
    COMPtr<PlainWindowView> second = NewView();
    WindowSite site(&frame, nullptr);
    ASSERT_TRUE(site.Create());
    site.AttachClientWindow(first.get());
    // Attaching the second view must close the first completely: the document is told, the first
    // view loses its window, and the site hosts the second view's window.
    site.AttachClientWindow(second.get());
    EXPECT_EQ(document->removed, (std::vector<IDocView *>{first.get()}));
    EXPECT_EQ(first->Window(), nullptr);
    EXPECT_EQ(site.HostedWindow(), second->Window());
}

TEST_F(ClientSiteTest, ClosingTheViewClosesItsWindowAndLeavesTheSite)
{
    COMPtr<PlainWindowView> view = NewView();
    WindowSite site(&frame, nullptr);
    ASSERT_TRUE(site.Create());
    site.AttachClientWindow(view.get());
    // Here the close starts at the view, so the site must forget both the view and its window, or
    // it would keep pointers to a closed view.
    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_EQ(view->Window(), nullptr);
    EXPECT_EQ(site.ClientWindow(), nullptr);
    EXPECT_EQ(site.HostedWindow(), nullptr);
    EXPECT_EQ(document->removed, (std::vector<IDocView *>{view.get()}));
    // A second close finds the window part closed and leaves the document alone.
    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_EQ(document->removed.size(), 1u);
}

TEST_F(ClientSiteTest, AViewClassMakesTheViewThatTheSiteHosts)
{
    COMPtr<PlainWindowView> made = NewView();
    // The lambda adds a reference for its caller, as a COM factory does when it hands out an
    // object.
    viewClass.makeView = [&made] {
        made->AddRef();
        return static_cast<IDocView *>(made.get());
    };
    WindowSite site(&frame, nullptr);
    ASSERT_TRUE(site.Create());
    COMPtr<IDocView> view(site.CreateViewWithObject(&viewClass, 7, nullptr));
    // The returned pointer carries the maker's reference and COMPtr has added its own, so one is
    // given back here; view stays valid through the other.
    view->Release();
    EXPECT_EQ(view.get(), static_cast<IDocView *>(made.get()));
    EXPECT_EQ(viewClass.lastArgument, 7u);
    EXPECT_EQ(site.HostedWindow(), made->Window());

    // With no maker the site gets no view and must answer null. The reset also drops the lambda,
    // which refers to the local made.
    viewClass.makeView = nullptr;
    EXPECT_EQ(site.CreateViewWithObject(&viewClass, 8, nullptr), nullptr);
}
} // namespace
