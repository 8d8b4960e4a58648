// The document-view base: the view id, views that let messages for other views go, empty properties,
// and the document and view class that it tells of closing and activation.

#include "zaf/client/DocViewBase.h"

#include "FakeFramework.h"
#include "ViewFakes.h"
#include "platform/com/ComPart.h"
#include "zaf/client/PropertyValue.h"
#include "zaf/client/ZAFCppEventHandler.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocClassParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace viewfakes;

// TargetedMessage reports this id and ViewWindow's table listens for it. The two must agree, or no
// refresh would be counted.
constexpr ZAFId kRefreshMsg = 0x80110005;

// A message that may be aimed at one view.
class TargetedMessage final : public IMessage, public IViewSpecificMessage
{
public:
    TargetedMessage(DWORD flags, DWORD viewClassId, DWORD viewNumber)
        : mFlags(flags), mViewClassId(viewClassId), mViewNumber(viewNumber)
    {
    }

    // The view-specific face is handed out only when flag 0x40 is set. Without the flag the target
    // words are still stored, but a caller cannot reach them through QueryInterface.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IMessage::iid)
            *out = static_cast<IMessage *>(this);
        else if (iid == IViewSpecificMessage::iid && (mFlags & 0x40))
            *out = static_cast<IViewSpecificMessage *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mRefs; }
    // Counts down without deleting, because the tests keep these messages on the stack.
    ULONG Release() override { return --mRefs; }
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetId(ZAFId *id) override
    {
        *id = kRefreshMsg;
        return S_OK;
    }
    HRESULT GetFlags(DWORD *flags) override
    {
        *flags = mFlags;
        return S_OK;
    }
    HRESULT Clone(IMessage **) override { return E_NOTIMPL; }
    HRESULT GetData(void **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetSender(IMessageHandler *) override { return S_OK; }
    HRESULT IsFromSender(IMessageHandler *, SHORT *answer) override
    {
        *answer = 0;
        return S_OK;
    }
    HRESULT Describe(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetViewTarget(DWORD *viewClassId, DWORD *viewNumber) override
    {
        *viewClassId = mViewClassId;
        *viewNumber = mViewNumber;
        return S_OK;
    }

private:
    ULONG mRefs = 1;
    DWORD mFlags;
    DWORD mViewClassId;
    DWORD mViewNumber;
};

// The view's window: its table takes the refresh message.
class ViewWindow final : public ZAFCppEventHandler
{
    ZAF_DECLARE_EVENT_TABLE(ZAFCppEventHandler)

public:
    // Answering 0 marks the message as handled, which the view's HandleMessage then reports as 1.
    LONG OnRefresh()
    {
        ++refreshes;
        return 0;
    }
    int refreshes = 0;
};

EventTableEntry ViewWindow::sEventTable[] = {
    EventTableHead(),
    MessageEntry<&ViewWindow::OnRefresh>(&FixedId<kRefreshMsg>),
    EventTableEnd(),
};

class PatchView final : public DocViewBase
{
public:
    // The window member is already constructed when this body runs, so its address can be
    // connected here. The number is set per view because the tests tell views of one class apart
    // by it.
    PatchView(IDocViewClass *viewClass, IDocument *document, DWORD number) : DocViewBase(viewClass, document)
    {
        SetViewNumber(number);
        ConnectHandler(&window);
    }
    ViewWindow window;

private:
    // Private, so a test cannot put a view on the stack or delete it directly; the tests hold
    // views in a COMPtr instead.
    ~PatchView() override = default;
};

class DocViewBaseTest : public ::testing::Test
{
protected:
    // The views are locals of each test and so are released before the fixture destroys the class
    // and the document they were given.
    RecordingViewClass viewClass;
    COMPtr<RecordingDocument> document{new RecordingDocument};
};

TEST_F(DocViewBaseTest, TheViewIdIsTheViewClassIdAndTheViewNumber)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 3));
    ViewId id;
    ASSERT_EQ(view->GetViewId(&id), S_OK);
    EXPECT_EQ(id.viewClassId, kPatchClass);
    EXPECT_EQ(id.viewNumber, 3u);
    // As one 64-bit word: the number above the class id.
    EXPECT_EQ((std::uint64_t{id.viewNumber} << 32) | id.viewClassId, (std::uint64_t{3} << 32) | kPatchClass);
}

TEST_F(DocViewBaseTest, AMessageForOneViewIsLeftByTheOthers)
{
    COMPtr<PatchView> first(new PatchView(&viewClass, document.get(), 1));
    COMPtr<PatchView> second(new PatchView(&viewClass, document.get(), 2));
    // Both views have the class kPatchClass, so the view number alone decides: view 1 answers 0
    // and its window stays untouched, view 2 answers 1 and its window counts one refresh.
    TargetedMessage forSecond(0x40, kPatchClass, 2);
    EXPECT_EQ(first->HandleMessage(&forSecond), 0);
    EXPECT_EQ(first->window.refreshes, 0);
    EXPECT_EQ(second->HandleMessage(&forSecond), 1);
    EXPECT_EQ(second->window.refreshes, 1);

    // The target words still name view 2, but with flags 0 they do not count, and view 1 takes the
    // message.
    TargetedMessage forAll(0, kPatchClass, 2);
    EXPECT_EQ(first->HandleMessage(&forAll), 1);
    EXPECT_EQ(first->window.refreshes, 1);
}

TEST_F(DocViewBaseTest, AViewWithoutPropertiesAnswersSFalseAndAnEmptyValue)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    // Starts with a real value, so that the code 0 afterwards proves the call emptied it.
    PropertyValue value = PropertyValue::OfUInt32(7);
    EXPECT_EQ(view->GetProperty(1, &value), S_FALSE);
    EXPECT_EQ(value.Code(), 0u);
    EXPECT_EQ(view->SetProperty(1, &value), S_FALSE);
    // A pointer that is not null but does not point to a description. It must not be followed; it
    // is there to show that the call overwrites it with null.
    IPropertiesDescription *description = reinterpret_cast<IPropertiesDescription *>(&viewClass);
    EXPECT_EQ(view->GetPropertiesDescription(&description), S_FALSE);
    EXPECT_EQ(description, nullptr);
}

TEST_F(DocViewBaseTest, ClosingLeavesTheDocumentAndLetsItGo)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    // Starts at 0 so that the 1 must come from the call. The document's refusal later shows in
    // this answer too, while the result stays S_OK.
    SHORT mayClose = 0;
    ASSERT_EQ(view->QueryClose(&mayClose), S_OK);
    EXPECT_EQ(mayClose, 1);
    document->allowClose = false;
    ASSERT_EQ(view->QueryClose(&mayClose), S_OK);
    EXPECT_EQ(mayClose, 0);

    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_EQ(document->removed, (std::vector<IDocView *>{view.get()}));
    // After Close, asking for the document still succeeds but gives null, so callers must check
    // the pointer and not just the result.
    COMPtr<IDocument> left;
    ASSERT_EQ(view->GetDocument(left.put()), S_OK);
    EXPECT_EQ(left.get(), nullptr);
}

TEST_F(DocViewBaseTest, ActivationMakesTheViewItsClassesCurrentViewAndActivatesItsDocument)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    EXPECT_EQ(view->ActivateView(), S_OK);
    // The cast goes through IDocView because that face's IUnknown is the view's identity, the
    // pointer QueryInterface gives for IID_IUnknown.
    EXPECT_EQ(viewClass.current, static_cast<IUnknown *>(static_cast<IDocView *>(view.get())));
    EXPECT_EQ(document->activated, (std::vector<IDocView *>{view.get()}));
}

TEST_F(DocViewBaseTest, AClosingViewStopsBeingItsClassesCurrentViewAndLeavesAnotherCurrentOne)
{
    struct Case
    {
        const char *name;
        bool closeTheActiveView;
    };
    // View 1 is active in both cases. Closing it must leave no current view; closing view 2 must
    // leave view 1 current.
    const Case cases[] = {{"the active view closes", true}, {"another view closes", false}};
    for (const Case &c : cases)
    {
        COMPtr<PatchView> active(new PatchView(&viewClass, document.get(), 1));
        COMPtr<PatchView> other(new PatchView(&viewClass, document.get(), 2));
        ASSERT_EQ(active->ActivateView(), S_OK) << c.name;
        EXPECT_EQ((c.closeTheActiveView ? active : other)->Close(), S_OK) << c.name;
        const IUnknown *expected =
            c.closeTheActiveView ? nullptr : static_cast<IUnknown *>(static_cast<IDocView *>(active.get()));
        EXPECT_EQ(viewClass.current, expected) << c.name;
        // Reset so that the next case starts with no current view, whatever this one left behind.
        viewClass.current = nullptr;
    }
}

TEST_F(DocViewBaseTest, TheViewAnswersItsFacesAsOneObject)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    // COM identity: whichever face is asked for IID_IUnknown, the answer must be the same pointer,
    // or callers could not tell that two faces belong to one object.
    for (const IID &iid : {IDocView::iid, IView::iid, IProperties::iid, IZAFCommandHandler::iid,
                           IObserver::iid, IMessageHandler::iid})
    {
        COMPtr<IUnknown> face;
        ASSERT_EQ(view->QueryInterface(iid, face.putVoid()), S_OK);
        COMPtr<IUnknown> identity(face.get(), IID_IUnknown);
        EXPECT_EQ(identity.get(), static_cast<IUnknown *>(static_cast<IDocView *>(view.get())));
    }
    COMPtr<IUnknown> none;
    EXPECT_EQ(view->QueryInterface(IClientWindow::iid, none.putVoid()), E_NOINTERFACE);
}
} // namespace
