// The document-view base: the view id, views that let messages for other views go, empty properties,
// and the document and view class that it tells of closing and activation.

#include "kscore/lib/client/DocViewBase.h"

#include "FakeFramework.h"
#include "kscore/lib/client/PropertyValue.h"
#include "kscore/lib/client/ZAFCppEventHandler.h"
#include "zafcore/core/ComPart.h"
#include "zafcore/interfaces/IClientWindowSite.h"
#include "zafcore/interfaces/IDocClassParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The id that the view class below reports; messages aimed at a view must carry the same id to
// match.
constexpr ClassId kPatchClass = 0x70400001;
constexpr ZAFId kRefreshMsg = 0x80110005;

// IDocument with every operation unsupported, for the recording document below.
class DocumentStub : public ComObject<IDocument>
{
public:
    HRESULT GetDocumentClass(IDocumentClass **) override { return E_NOTIMPL; }
    HRESULT GetDocManager(IDocManager **) override { return E_NOTIMPL; }
    HRESULT GetApplication(IZAFApplication **) override { return E_NOTIMPL; }
    HRESULT GetParent(IDocument **) override { return E_NOTIMPL; }
    HRESULT GetRootDocument(IDocument **) override { return E_NOTIMPL; }
    HRESULT IsModified(SHORT *) override { return E_NOTIMPL; }
    HRESULT SetModified(SHORT) override { return E_NOTIMPL; }
    HRESULT CreateView(DWORD, IClientWindowSiteClass *, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateViewDefault(DWORD, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateDefaultView() override { return E_NOTIMPL; }
    HRESULT QueryCloseView(DWORD, SHORT *) override { return E_NOTIMPL; }
    HRESULT Reserved14(void *) override { return E_NOTIMPL; }
    HRESULT RemoveView(IDocView *) override { return E_NOTIMPL; }
    HRESULT EnumChildDocuments(IEnumDocuments **) override { return E_NOTIMPL; }
    HRESULT EnumViews(IEnumViews **) override { return E_NOTIMPL; }
    HRESULT HasViewOf(DWORD, SHORT *) override { return E_NOTIMPL; }
    HRESULT FindView(DWORD, IDocView **) override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT Activate(IDocView *) override { return E_NOTIMPL; }
    HRESULT GetViewCount(DWORD *) override { return E_NOTIMPL; }
    HRESULT Visit(IDocumentAction *) override { return E_NOTIMPL; }
    HRESULT MakeCurrent() override { return E_NOTIMPL; }
    HRESULT Reserved25(void *, void *, void *) override { return E_NOTIMPL; }
    HRESULT Reserved26(void *) override { return E_NOTIMPL; }
    HRESULT SaveToStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT LoadFromStorage(IStorage *) override { return E_NOTIMPL; }
    HRESULT RestoreViews() override { return E_NOTIMPL; }
    HRESULT HasView(IDocView *) override { return E_NOTIMPL; }
    HRESULT HasViewInChildren(IDocView *) override { return E_NOTIMPL; }
    HRESULT SetAttachedObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT GetAttachedObject(IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetTypeName(const char **) override { return E_NOTIMPL; }
};

// A document that notes what its views tell it.
class RecordingDocument final : public DocumentStub
{
public:
    HRESULT QueryCloseView(DWORD, SHORT *mayClose) override
    {
        *mayClose = allowClose ? 1 : 0;
        return S_OK;
    }
    HRESULT RemoveView(IDocView *view) override
    {
        removed.push_back(view);
        return S_OK;
    }
    HRESULT Activate(IDocView *view) override
    {
        activated.push_back(view);
        return S_OK;
    }

    bool allowClose = true;
    std::vector<IDocView *> removed;
    std::vector<IDocView *> activated;
};

// A view class that answers its aggregate part's face and notes the current view.
class RecordingViewClass final : public IDocViewClass, public IViewClassAggBase
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IDocViewClass::iid)
            *out = static_cast<IDocViewClass *>(this);
        else if (iid == IViewClassAggBase::iid)
            *out = static_cast<IViewClassAggBase *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    HRESULT GetClassId(ClassId *id) override
    {
        *id = kPatchClass;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **) override { return E_NOTIMPL; }
    HRESULT GetClassName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetName(IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetMenuInfo(HMODULE *, ViewMenuInfo *) override { return E_NOTIMPL; }
    HRESULT GetFlags(DWORD *) override { return E_NOTIMPL; }
    HRESULT CreateView(IUnknown *, IDocView **) override { return E_NOTIMPL; }
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **) override { return E_NOTIMPL; }

    HRESULT AttachToDocumentClass(IDocumentClass *) override { return E_NOTIMPL; }
    HRESULT SetCurrentView(IUnknown *view) override
    {
        current = view;
        return S_OK;
    }
    HRESULT Detach() override { return E_NOTIMPL; }

    ULONG refs = 1;
    IUnknown *current = nullptr;
};

// A message that may be aimed at one view.
class TargetedMessage final : public IMessage, public IViewSpecificMessage
{
public:
    TargetedMessage(DWORD flags, DWORD viewClassId, DWORD viewNumber)
        : mFlags(flags), mViewClassId(viewClassId), mViewNumber(viewNumber)
    {
    }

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
    PatchView(IDocViewClass *viewClass, IDocument *document, DWORD number) : DocViewBase(viewClass, document)
    {
        SetViewNumber(number);
        ConnectHandler(&window);
    }
    ViewWindow window;

private:
    ~PatchView() override = default;
};

class DocViewBaseTest : public ::testing::Test
{
protected:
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
    TargetedMessage forSecond(0x40, kPatchClass, 2);
    EXPECT_EQ(first->HandleMessage(&forSecond), 0);
    EXPECT_EQ(first->window.refreshes, 0);
    EXPECT_EQ(second->HandleMessage(&forSecond), 1);
    EXPECT_EQ(second->window.refreshes, 1);

    TargetedMessage forAll(0, kPatchClass, 2);
    EXPECT_EQ(first->HandleMessage(&forAll), 1);
    EXPECT_EQ(first->window.refreshes, 1);
}

TEST_F(DocViewBaseTest, AViewWithoutPropertiesAnswersSFalseAndAnEmptyValue)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    PropertyValue value = PropertyValue::OfUInt32(7);
    EXPECT_EQ(view->GetProperty(1, &value), S_FALSE);
    EXPECT_EQ(value.Code(), 0u);
    EXPECT_EQ(view->SetProperty(1, &value), S_FALSE);
    IPropertiesDescription *description = reinterpret_cast<IPropertiesDescription *>(&viewClass);
    EXPECT_EQ(view->GetPropertiesDescription(&description), S_FALSE);
    EXPECT_EQ(description, nullptr);
}

TEST_F(DocViewBaseTest, ClosingLeavesTheDocumentAndLetsItGo)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    SHORT mayClose = 0;
    ASSERT_EQ(view->QueryClose(&mayClose), S_OK);
    EXPECT_EQ(mayClose, 1);
    document->allowClose = false;
    ASSERT_EQ(view->QueryClose(&mayClose), S_OK);
    EXPECT_EQ(mayClose, 0);

    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_EQ(document->removed, (std::vector<IDocView *>{view.get()}));
    COMPtr<IDocument> left;
    ASSERT_EQ(view->GetDocument(left.put()), S_OK);
    EXPECT_EQ(left.get(), nullptr);
}

TEST_F(DocViewBaseTest, ActivationMakesTheViewItsClassesCurrentViewAndActivatesItsDocument)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    EXPECT_EQ(view->ActivateView(), S_OK);
    EXPECT_EQ(viewClass.current, static_cast<IUnknown *>(static_cast<IDocView *>(view.get())));
    EXPECT_EQ(document->activated, (std::vector<IDocView *>{view.get()}));
}

TEST_F(DocViewBaseTest, TheViewAnswersItsFacesAsOneObject)
{
    COMPtr<PatchView> view(new PatchView(&viewClass, document.get(), 1));
    for (const IID &iid : {IDocView::iid, IView::iid, IProperties::iid, IZAFCommandHandler::iid, IObserver::iid,
                           IMessageHandler::iid})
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
