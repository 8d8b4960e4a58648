/*
 * Keeps the submaster pages and button pages, loads a submaster page's cues into the live
 * submasters and makes the actions that add, remove or record. A choice in the page chooser
 * arrives in OnAdjusterChanged, which loads the page by name, then by index, sets the scenes and
 * notifies the subject. The loaded page is remembered as an object and not as a position, so it
 * can be found again after the pages were edited. The constructor subscribes a watch to the
 * chooser, and Shutdown detaches it.
 */
#include "kscore/engine/EnginePages.h"

#include "kscore/engine/ButtonPage.h"
#include "kscore/engine/EngineContainerActions.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/lib/adjust/IndexAdjusterClass.h"
#include "kscore/model/RecordSubMasterAction.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

#include <algorithm>

namespace {

constexpr LONG kButtonPageType = ButtonPage::kObjectType;
// The chooser's text that means no page at all.
const ORX::String kNoPage("<>");

// The page's name; empty for an item that is no page.
ORX::String PageName(IContainer *pages, DWORD position)
{
    ORX::String name;
    COMPtr<ISubMasterPage> page;
    if (SUCCEEDED(pages->GetItemAs(position, ISubMasterPage::iid, page.putVoid())) && page)
        page->GetName(&name);
    return name;
}

// Entry i of the entries as a scene cue; null when the entry holds none.
COMPtr<ISceneCue> CueAt(IContainer *entries, DWORD i)
{
    // Callers pass the result straight to SetScene, so an entry without a cue becomes a null
    // scene.
    COMPtr<ISceneCue> cue;
    if (FAILED(entries->GetItemAs(i, ISceneCue::iid, cue.putVoid())))
        return {};
    return cue;
}

// The change as a standard message carrying the adjuster's id and value, offered to the framework's
// pre-processors, where macro recording hears it.
void OfferChange(IAdjuster *adjuster)
{
    // The change has already been made when it is offered. If a service, the value or the message
    // is not to be had, only the offer is dropped.
    IStandardMsgFactory *factory = GetStandardMsgFactory();
    IMessageProcessor *processors = GetMessageProcessor();
    PropertyValue value;
    COMPtr<IMessage> message;
    if (!factory || !processors || FAILED(adjuster->GetValue(&value)) ||
        FAILED(factory->CreateMessage(adjuster->GetId(), 0, 0, 0, nullptr, value.Record(), message.put())) ||
        !message)
        return;
    processors->ProcessMessage(message.get(), nullptr);
}

} // namespace

EnginePages::EnginePages(IUnknown *controller, EngineContainers &containers, LightSourceTree &tree,
                         ISubject &subject)
    : ComPart(controller), mContainers(containers), mTree(tree), mSubject(subject)
{
    // Registered before the first early return, so button pages are known by type number even
    // without a submaster page container. CreateButtonPageAction relies on this for unique names.
    containers.SetContainer(kButtonPageType, ORX::String("Button Page"), mButtons.Pages());
    IContainer *pages = GetSubmasterPageContainer();
    if (!pages)
        return;
    mSubPagesClass = COMPtr<IAdjusterClass>(IndexAdjusterClass::Create(0, "SubPages", pages, nullptr));
    // From here back, an early return leaves the chooser unset, which is why the methods that use
    // mSubPages test it first.
    if (FAILED(mSubPagesClass->CreateAdjuster(0, kSubPagesAdjusterId, kSubPagesMessageId, mSubPages.put())))
        return;
    if (auto *adjuster = dynamic_cast<Adjuster *>(mSubPages.get()))
        AddAdjuster(adjuster);
    // The watch hears when the chooser's range changes, which lets OnAdjusterChanged tell rebuilt
    // choices from a choice the operator made.
    mSubPagesWatch = COMPtr<ChoicesRebuiltWatch>(new ChoicesRebuiltWatch);
    if (COMPtr<ISubject> chooser = QueryAs<ISubject>(mSubPages.get()))
        chooser->Subscribe(mSubPagesWatch.get(), kAdjusterRangeChanged, 0);
}

LONG EnginePages::GetCurrentSubmasterPageIndex()
{
    // The position is looked up afresh on each call. With the loaded page at 3, removing page 1
    // makes the answer 2; a page no longer in the container gives -1.
    IContainer *pages = GetSubmasterPageContainer();
    LONG position = -1;
    if (!pages || !mCurrentSubmasterPage || FAILED(pages->IndexOf(mCurrentSubmasterPage.get(), &position)))
        return -1;
    return position;
}

void EnginePages::setCurrentPage(LONG position)
{
    // Stays null for a negative position, so setCurrentPage(-1) means that no page is loaded.
    COMPtr<IUnknown> page;
    if (IContainer *pages = GetSubmasterPageContainer(); pages && position >= 0)
        pages->GetItem(static_cast<DWORD>(position), page.put());
    mCurrentSubmasterPage = std::move(page);
}

COMPtr<IContainer> EnginePages::pageEntries(LONG position)
{
    // The sign is tested before the cast, which would turn -1 into 0xFFFFFFFF. Null entries stand
    // for no page, and the callers have to check for them.
    COMPtr<IContainer> entries;
    IContainer *pages = GetSubmasterPageContainer();
    COMPtr<ISubMasterPage> found;
    if (!pages || position < 0 ||
        FAILED(pages->GetItemAs(static_cast<DWORD>(position), ISubMasterPage::iid, found.putVoid())) ||
        !found)
        return entries;
    found->GetEntries(entries.put());
    return entries;
}

void EnginePages::ReloadSubmaster(DWORD entry)
{
    SubMaster *submaster = mTree.GetSubmaster(entry);
    COMPtr<IContainer> entries = pageEntries(GetCurrentSubmasterPageIndex());
    DWORD count = 0;
    if (entries)
        entries->GetCount(&count);
    // With no page loaded the count stays 0, so this test also covers that case.
    if (!submaster || entry >= count)
        return;
    // An empty entry gives a null cue, which is set and sent as it is. The scene is set before the
    // notification so that observers find the new one in place.
    COMPtr<ISceneCue> cue = CueAt(entries.get(), entry);
    submaster->SetScene(cue.get());
    mSubject.Notify(SubMasterPageChangedMsgId(), cue.get());
}

bool EnginePages::LoadSubmasterPageByIndex(LONG index)
{
    DWORD pages = 0;
    if (IContainer *container = GetSubmasterPageContainer())
        container->GetCount(&pages);
    // -1 is a valid request for no page; anything else outside the container is refused before a
    // submaster is touched. With 3 pages, -1 to 2 are accepted.
    if (index != -1 && (index < 0 || static_cast<DWORD>(index) >= pages))
        return false;
    if (index == -1)
    {
        for (DWORD i = 0; i < LightSourceTree::kSubmasterCount; ++i)
            if (SubMaster *submaster = mTree.GetSubmaster(i))
                submaster->SetScene(nullptr);
    }
    else if (COMPtr<IContainer> entries = pageEntries(index))
    {
        DWORD count = 0;
        entries->GetCount(&count);
        // Entries past the submasters are ignored. A page with 20 entries sets submasters 0 to 19
        // and leaves the later ones as they are.
        count = std::min(count, LightSourceTree::kSubmasterCount);
        for (DWORD i = 0; i < count; ++i)
            if (SubMaster *submaster = mTree.GetSubmaster(i))
                submaster->SetScene(CueAt(entries.get(), i).get());
    }
    // Done before the notification, so an observer that asks for the current page gets the new
    // one.
    setCurrentPage(index);
    mSubject.Notify(SubMasterPageChangedMsgId(), nullptr);
    return true;
}

LONG EnginePages::FindSubmasterPage(const ORX::String &name)
{
    IContainer *pages = GetSubmasterPageContainer();
    DWORD count = 0;
    if (!pages || FAILED(pages->GetCount(&count)))
        return -1;
    // The first page in container order wins when names are equal.
    for (DWORD position = 0; position < count; ++position)
        if (PageName(pages, position) == name)
            return static_cast<LONG>(position);
    return -1;
}

bool EnginePages::IsSubmasterPageNameFree(const ORX::String &name)
{
    return FindSubmasterPage(name) < 0;
}

bool EnginePages::IsSubmasterEntryEmpty(const ORX::String &page, DWORD entry)
{
    // An unknown page counts as empty, and so does an entry that yields no scene cue.
    const LONG position = FindSubmasterPage(page);
    if (position < 0)
        return true;
    COMPtr<IContainer> entries = pageEntries(position);
    COMPtr<ISceneCue> cue;
    return !entries || FAILED(entries->GetItemAs(entry, ISceneCue::iid, cue.putVoid())) || !cue;
}

bool EnginePages::LoadSubmasterPageByName(const ORX::String &name)
{
    // -1 can come from the no-page text or from a failed search. The next test separates them:
    // "<>" goes on to clear the submasters, an unknown name returns false.
    const LONG index = name == kNoPage ? -1 : FindSubmasterPage(name);
    if (index < 0 && name != kNoPage)
        return false;
    return LoadSubmasterPageByIndex(index);
}

bool EnginePages::LoadSubmasterPage(const ORX::String &name)
{
    // The chooser selects only a name it offers, and its change loads the page (OnAdjusterChanged). A
    // name it does not offer leaves the current page as it was rather than claiming a page not loaded.
    if (!mSubPages || mSubPages->SetText(name, 0) != S_OK)
        return false;
    // The chooser's index is used as a position in the container, here and in OnAdjusterChanged,
    // so both must keep the same order.
    LONG selected = -1;
    mSubPages->GetSelectedIndex(&selected);
    setCurrentPage(selected);
    return true;
}

HRESULT EnginePages::GetCurrentSubmasterPageName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    if (!mSubPages)
        return E_FAIL;
    // This is the chooser's text and is not read from the loaded page.
    return mSubPages->GetText(out);
}

ISubMasterPage *EnginePages::GetCurrentSubmasterPage()
{
    IContainer *pages = GetSubmasterPageContainer();
    const LONG position = GetCurrentSubmasterPageIndex();
    if (!pages || position < 0)
        return nullptr;
    COMPtr<ISubMasterPage> page;
    pages->GetItemAs(static_cast<DWORD>(position), ISubMasterPage::iid, page.putVoid());
    // Borrowed: the container keeps the page.
    return page.get();
}

// Pages of one batch are not in the container until the action runs, so pending carries the names
// already given out. For two proposals "A" the second is checked against the first and gets
// another name.
COMPtr<IAction> EnginePages::addPageAction(const ORX::String &proposed, std::vector<ORX::String> &pending)
{
    IContainer *pages = GetSubmasterPageContainer();
    ORX::String name;
    if (!pages || mContainers.UniqueNameFor(SubMasterPage::kObjectType, proposed, pending, &name) != S_OK)
        return {};
    pending.push_back(name);
    COMPtr<SubMasterPage> page(new SubMasterPage(name));
    return COMPtr<IAction>(new EngineContainerAddItemAction(ORX::String("Create Submaster Page"), pages,
                                                            static_cast<ISubMasterPage *>(page.get())));
}

COMPtr<IAction> EnginePages::CreateAddSubmasterPageAction(const ORX::String &name)
{
    std::vector<ORX::String> pending;
    return addPageAction(name, pending);
}

COMPtr<IAction> EnginePages::CreateSubmasterPagesAction(const std::vector<ORX::String> &names)
{
    // One composite makes the whole batch a single action. A page that gets no name is left out,
    // and the composite is returned even when nothing was added.
    COMPtr<CompositeAction> composite(new CompositeAction(ORX::String("Create Submaster Pages")));
    std::vector<ORX::String> pending;
    for (const ORX::String &name : names)
        if (COMPtr<IAction> add = addPageAction(name, pending))
            composite->Add(add.get());
    return COMPtr<IAction>(composite.get());
}

COMPtr<IAction> EnginePages::CreateRemoveSubmasterPageAction(const ORX::String &name)
{
    // The action is built on the position the page has now. A found position also proves that the
    // container exists.
    const LONG position = FindSubmasterPage(name);
    if (position < 0)
        return {};
    return COMPtr<IAction>(new EngineContainerRemoveItemAction(
        ORX::String("Remove Submaster Page"), GetSubmasterPageContainer(), static_cast<DWORD>(position)));
}

COMPtr<IAction> EnginePages::CreateRecordSubMasterAction(LONG entryIndex, LONG pageIndex, ISceneCue *cue)
{
    return COMPtr<IAction>(new RecordSubMasterAction(this, entryIndex, pageIndex, cue));
}

COMPtr<IAction> EnginePages::CreateButtonPageAction(const ORX::String &name)
{
    ORX::String unique;
    if (mContainers.UniqueNameFor(ButtonPage::kObjectType, name, &unique) != S_OK)
        return {};
    return mButtons.CreateNewButtonPageAction(unique);
}

void EnginePages::OnAdjusterChanged(IAdjuster *adjuster, bool)
{
    // Button pages need no loading here: the change is offered and the observers are told.
    if (adjuster && adjuster == mButtons.Chooser())
    {
        OfferChange(adjuster);
        mSubject.Notify(ButtonsChangedMsgId(), nullptr);
    }
    // Changes of other adjusters end here, as do those caused by the SelectIndex call below.
    if (!adjuster || adjuster != mSubPages.get() || mRepointingSubPages)
        return;
    // Pages added, removed or renamed rebuild the choices: that selects nothing, and reloading whatever
    // page now stands at the chooser's position would change the stage behind the operator's back. The
    // chooser is pointed at the loaded page again where that page now stands.
    if (mSubPagesWatch && mSubPagesWatch->Take())
    {
        // If the loaded page stood at 2 and page 0 was removed, it now stands at 1, and a chooser
        // still at 2 is moved to 1. With no page loaded the chooser is left alone.
        const LONG position = GetCurrentSubmasterPageIndex();
        LONG selected = -1;
        if (position >= 0 && SUCCEEDED(adjuster->GetSelectedIndex(&selected)) && selected != position)
        {
            // Selecting can call this method again. Without the flag that call would offer a
            // change the operator never made and load the page's scenes anew.
            mRepointingSubPages = true;
            adjuster->SelectIndex(position);
            mRepointingSubPages = false;
        }
        return;
    }
    // Reached only for a real choice, so rebuilt choices are not offered for macro recording.
    OfferChange(adjuster);
    ORX::String text;
    if (SUCCEEDED(adjuster->GetText(&text)))
        LoadSubmasterPageByName(text);
}

void EnginePages::Shutdown()
{
    // Lets go of the page and ends the subscription made in the constructor.
    mCurrentSubmasterPage.reset();
    if (COMPtr<ISubject> chooser = QueryAs<ISubject>(mSubPages.get()))
        chooser->Detach(mSubPagesWatch.get());
}
