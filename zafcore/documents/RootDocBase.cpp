/*
 * Records a top-level document's view windows, plays its macros and gathers its parts for saving
 * and loading. View messages come in through the event table and update the window positions; a
 * save first brings their open marks in line with the windows the host has now, and RestoreViews
 * turns such marks back into views. Macros are found by name in the container and played on the
 * document's own player or the process's one, depending on which document is in front. Interfaces
 * this part lacks are looked for in an aggregated settings registrar.
 */
#include "zafcore/documents/RootDocBase.h"

#include "platform/com/ComPart.h"
#include "zaf/client/EventEntryInvokers.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/MacroPlaying.h"
#include "zaf/interfaces/IClientWindowSite.h"

namespace {
constexpr DWORD kCloseViewMsg = 0x80010001;
constexpr IdGetter CloseViewMsgId = &FixedId<kCloseViewMsg>;

// Show states that the window messages record.
constexpr DWORD kMinimised = 1;
constexpr DWORD kMaximised = 2;
constexpr DWORD kRestored = 3;
} // namespace

// The view messages go through invokers, so their handlers take typed arguments. The macro message
// hands over its raw record, and its handler checks the field itself.
EventTableEntry CRootDocBase::sEventTable[] = {
    EventTableHead(),
    InvokerMessageEntry(MoveViewMsgId, &EventEntryInvoker<CRootDocBase, &CRootDocBase::OnMoveView>),
    InvokerMessageEntry(CloseViewMsgId, &EventEntryInvoker2<CRootDocBase, &CRootDocBase::OnCloseView>),
    InvokerMessageEntry(MaximiseViewMsgId, &EventEntryInvoker2<CRootDocBase, &CRootDocBase::OnMaximiseView>),
    InvokerMessageEntry(MinimiseViewMsgId, &EventEntryInvoker2<CRootDocBase, &CRootDocBase::OnMinimiseView>),
    InvokerMessageEntry(RestoreViewMsgId, &EventEntryInvoker2<CRootDocBase, &CRootDocBase::OnRestoreView>),
    MessageEntry<&CRootDocBase::OnPlayMacroByName>(&FixedId<kPlayMacroByNameMessage>),
    EventTableEnd(),
};

// The lambda is only stored here and runs when a macro command is carried out, so each command
// asks for the chain as it stands at that moment.
CRootDocBase::CRootDocBase(IUnknown *outer)
    : ComAggregateMore(outer), mMacros(static_cast<ZAFMessageSender *>(this), [this] { return chainTop(); })
{
    // The registrar is created with the controlling object as its outer and asked for IUnknown, as
    // COM aggregation requires; what comes back is its inner identity. If any step fails,
    // mSettings stays null and the document works without a registrar.
    COMPtr<IGenericClassObject> registrars;
    if (SUCCEEDED(
            GetZAFClassObject(ZafClass::SettingsRegistrar, IGenericClassObject::iid, registrars.putVoid())) &&
        registrars)
        registrars->CreateInstance(Controller(), IID_IUnknown, mSettings.putVoid());
}

IUnknown *CRootDocBase::FindInterface(REFIID iid)
{
    // The document's own interfaces win; the registrar is asked only for an id that was not found
    // here.
    if (IUnknown *found = ComAggregateMore::FindInterface(iid))
        return found;
    if (!mSettings)
        return nullptr;
    IUnknown *face = nullptr;
    if (FAILED(mSettings->QueryInterface(iid, reinterpret_cast<void **>(&face))) || !face)
        return nullptr;
    // The registrar counts its faces on the document, and the caller's query adds the reference it
    // hands out: the registrar's own goes back.
    face->Release();
    return face;
}

LONG CRootDocBase::OnMoveView(DWORD viewClassId, DWORD number, const RECT *rect)
{
    // The signed coordinates are stored as their bit patterns, so a window at left -8 is kept as
    // 0xFFFFFFF8.
    const DWORD words[4] = {static_cast<DWORD>(rect->left), static_cast<DWORD>(rect->top),
                            static_cast<DWORD>(rect->right), static_cast<DWORD>(rect->bottom)};
    mPositions.SetRect(viewClassId, number, words);
    return 1;
}

LONG CRootDocBase::OnCloseView(DWORD viewClassId, DWORD number)
{
    mPositions.MarkClosed(viewClassId, number);
    return 1;
}

LONG CRootDocBase::OnMaximiseView(DWORD viewClassId, DWORD number)
{
    mPositions.MarkShown(viewClassId, number, kMaximised);
    return 1;
}

LONG CRootDocBase::OnMinimiseView(DWORD viewClassId, DWORD number)
{
    mPositions.MarkShown(viewClassId, number, kMinimised);
    return 1;
}

LONG CRootDocBase::OnRestoreView(DWORD viewClassId, DWORD number)
{
    mPositions.MarkShown(viewClassId, number, kRestored);
    return 1;
}

LONG CRootDocBase::OnPlayMacroByName(const void *record)
{
    // Only a string field is taken for a name; any other record plays nothing.
    const BinStruct fields = BinStruct::CopyOf(record);
    if (const ORX::String *name = fields.GetString(0))
        PlayMacroByName(*name);
    return 1;
}

// Without a container the answer is still S_OK with a null pointer, so a caller has to test both.
// Otherwise detach leaves the caller one reference to release.
HRESULT CRootDocBase::GetMacros(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IContainer>(mMacros.Macros()).detach();
    return S_OK;
}

HRESULT CRootDocBase::GetMacroPlayer(IMacroPlayer **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Made once and then kept until Close; later calls hand out the same player with a further
    // reference.
    if (!mPlayer)
    {
        COMPtr<IMacroPlayerClass> players;
        if (FAILED(
                GetZAFClassObject(ZafClass::MacroPlayerClass, IMacroPlayerClass::iid, players.putVoid())) ||
            !players)
            return E_FAIL;
        // The player plays into the document: its controlling object's handler, which offers a message to
        // the document's own handlers (its engine's among them) before this part's. This part's handler alone
        // would leave every message of the show to nobody.
        COMPtr<IMessageHandler> document = QueryAs<IMessageHandler>(Controller());
        IMessageHandler *target =
            document ? document.get()
                     : static_cast<IMessageHandler *>(static_cast<ZAFMessageHandler *>(this));
        const HRESULT hr = players->CreatePlayer(target, mPlayer.put());
        if (FAILED(hr) || !mPlayer)
        {
            // Nothing is kept from a failed creation, so the next call tries again. A success code
            // without a player is turned into E_FAIL.
            mPlayer.reset();
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    *out = COMPtr<IMacroPlayer>(mPlayer).detach();
    return S_OK;
}

COMPtr<IMessageHandler> CRootDocBase::chainTop()
{
    // Asks the controlling object's handler for its parent. The null that results when there is no
    // handler or no parent makes RunMacroCommand send to the sender's own target.
    COMPtr<IMessageHandler> document = QueryAs<IMessageHandler>(Controller());
    COMPtr<IMessageHandler> top;
    if (document)
        document->GetParent(top.put());
    return top;
}

bool CRootDocBase::anotherInFront()
{
    COMPtr<IDocManager> manager;
    COMPtr<IDocument> active;
    // Every failure counts as no other document in front, which sends PlayMacro to the process's
    // player. The active document is tested for S_OK itself, since S_FALSE would pass a FAILED
    // test.
    if (FAILED(GetDocManager(manager.put())) || !manager ||
        manager->GetActiveRootDocument(active.put()) != S_OK || !active)
        return false;
    // Compared by identity: the manager hands out the client document's IDocument face.
    COMPtr<IUnknown> itsIdentity(active.get(), IID_IUnknown);
    COMPtr<IUnknown> ownIdentity(Controller(), IID_IUnknown);
    return itsIdentity && itsIdentity.get() != ownIdentity.get();
}

LONG CRootDocBase::PlayMacro(IUnknown *messages)
{
    if (!messages)
        return 0;
    COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(messages);
    if (!list)
        return 0;
    // The process's player plays into the show in front. A show behind another (the live show's hot key, a
    // cue's action, a macro step played into it) plays into itself, on its own player: its macro would
    // otherwise change the show in front.
    COMPtr<IMacroPlayer> player;
    // Both results are dropped on purpose: a failure of either call leaves the player null, which
    // the next test catches.
    if (anotherInFront())
        GetMacroPlayer(player.put());
    else
        GetZAFClassObject(ZafClass::MacroPlayer, IMacroPlayer::iid, player.putVoid());
    if (!player)
        return 0;
    // 0 stands both for messages that were not queued and for the early exits above, so it does
    // not tell a caller that anything was played.
    return PlayMessages(player.get(), list.get()) == MacroHandOver::Block ? 1 : 0;
}

// Searches in container order and passes over macros whose name cannot be read. With two macros of
// one name at positions 1 and 3, the one at 1 is found, even when the menu command of the one at 3
// sent the name.
COMPtr<IMacro> CRootDocBase::FindMacro(const ORX::String &name) const
{
    IContainer *macros = mMacros.Macros();
    DWORD count = 0;
    if (!macros || FAILED(macros->GetCount(&count)))
        return {};
    for (DWORD position = 0; position < count; ++position)
    {
        COMPtr<IMacro> macro;
        ORX::String itsName;
        if (SUCCEEDED(macros->GetItemAs(position, IMacro::iid, macro.putVoid())) && macro &&
            SUCCEEDED(macro->GetName(&itsName)) && itsName == name)
            return macro;
    }
    return {};
}

void CRootDocBase::PlayMacroByName(const ORX::String &name)
{
    // A recorder that is missing or cannot be asked counts as not recording, and the macro plays.
    COMPtr<IMacroRecorder> recorder;
    if (SUCCEEDED(GetZAFClassObject(ZafClass::MacroRecorder, IMacroRecorder::iid, recorder.putVoid())) &&
        recorder)
    {
        SHORT recording = 0;
        if (SUCCEEDED(recorder->IsRecording(&recording)) && recording)
            return;
    }
    if (COMPtr<IMacro> macro = FindMacro(name))
        PlayMacro(macro.get());
}

HRESULT CRootDocBase::GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry)
{
    return mPositions.GetPosition(viewClassId, number, entry);
}

HRESULT CRootDocBase::SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry *entry)
{
    // Tested here because the entry is passed on by reference.
    if (!entry)
        return E_POINTER;
    return mPositions.SetPosition(viewClassId, number, *entry);
}

HRESULT CRootDocBase::Close()
{
    // Holds the whole document until the end: closing may drop the last outside reference, and the
    // members are still used after it.
    COMPtr<IUnknown> keep(Controller());
    CDocBase::Close();
    mMacros.Shutdown();
    mPlayer.reset();
    return S_OK;
}

// The result holds bare pointers, to the children and to the settings object alike. The two output
// arguments own the references and have to outlive every use of the sections.
RootDocSections CRootDocBase::Sections(std::vector<COMPtr<IDocument>> &children,
                                       COMPtr<IPersistObject> &settings)
{
    RootDocSections sections;
    sections.positions = &mPositions;
    settings = QueryAs<IPersistObject>(mSettings.get());
    sections.settings = settings.get();
    sections.macros = mMacros.Macros();
    COMPtr<IEnumDocuments> documents;
    if (SUCCEEDED(EnumChildDocuments(documents.put())) && documents)
        for (;;)
        {
            COMPtr<IDocument> child;
            ULONG fetched = 0;
            if (documents->Next(1, child.put(), &fetched) != S_OK || !child)
                break;
            // The bare pointer is taken before the move, which empties child. It stays good when
            // the vector grows, because only the smart pointers move, not the documents.
            sections.children.push_back(child.get());
            children.push_back(std::move(child));
        }
    return sections;
}

HRESULT CRootDocBase::SaveToStorage(IStorage *storage)
{
    if (!storage)
        return E_POINTER;
    // The notice goes first, so that whatever the views commit or close in answer to it is already
    // in place when the open windows are recorded and the sections are gathered.
    ZAFSubject::Notify(kRootDocSavingEvent, nullptr);
    RecordOpenViews();
    std::vector<COMPtr<IDocument>> children;
    COMPtr<IPersistObject> settings;
    return SaveRootDocSections(storage, Sections(children, settings));
}

HRESULT CRootDocBase::SaveStoredSections(IStorage *storage)
{
    if (!storage)
        return E_POINTER;
    std::vector<COMPtr<IDocument>> children;
    COMPtr<IPersistObject> settings;
    RootDocSections sections = Sections(children, settings);
    // The two nulls act differently in the writer: without positions their stream is still
    // written, holding its version alone, while without settings no stream is made.
    sections.positions = nullptr;
    sections.settings = nullptr;
    return SaveRootDocSections(storage, sections);
}

HRESULT CRootDocBase::LoadFromStorage(IStorage *storage)
{
    if (!storage)
        return E_POINTER;
    std::vector<COMPtr<IDocument>> children;
    COMPtr<IPersistObject> settings;
    // Only the child documents that exist now are offered the stored data; loading creates none,
    // so they have to be there beforehand.
    RootDocSections sections = Sections(children, settings);
    return LoadRootDocSections(storage, sections);
}

HRESULT CRootDocBase::RestoreViews()
{
    // Making a view records its window here, so the open views are listed before any is made. Each view
    // takes the number of the entry it comes from: its window then keeps that entry, and nothing of the
    // stored positions stays behind marked open.
    std::vector<WindowPositions::Key> openViews;
    for (const auto &[key, entry] : mPositions.Entries())
        if (entry.flags & WindowPositionEntry::kOpen)
            openViews.push_back(key);
    bool made = false;
    for (const auto &[viewClassId, number] : openViews)
    {
        COMPtr<IDocView> view;
        if (CreateNumberedView(viewClassId, number, view.put()) == S_OK && view)
            made = true;
    }
    // One view that was made is enough to hold the default back, even if others failed. The answer
    // is S_OK in either case.
    if (!made)
        CreateDefaultView();
    return S_OK;
}

// No value and an empty set mean different things: the first says the windows are unknown and
// leaves the marks as they are, the second says that none is open.
std::optional<std::set<WindowPositions::Key>> CRootDocBase::SitedViews()
{
    const std::optional<std::vector<COMPtr<IDocView>>> views = SitedViewsOf(this);
    if (!views)
        return std::nullopt;
    std::set<WindowPositions::Key> sited;
    for (const COMPtr<IDocView> &view : *views)
    {
        ViewId id;
        // A view that cannot give its id is left out, so RecordOpenViews treats its window as not
        // open.
        if (SUCCEEDED(view->GetViewId(&id)))
            sited.insert({id.viewClassId, id.viewNumber});
    }
    return sited;
}

bool CRootDocBase::IsViewClassOfTree(DWORD viewClassId)
{
    // Asked of this document's class and of each child document's.
    class Finder final : public StaticComObject<IDocumentAction, AnswersNothing>
    {
    public:
        explicit Finder(DWORD id) : mId(id) {}
        HRESULT Execute(IDocument *document) override
        {
            COMPtr<IDocumentClass> documentClass;
            COMPtr<IDocViewClass> viewClass;
            // Once a class has matched, the remaining documents are visited without being asked.
            if (!found && SUCCEEDED(document->GetDocumentClass(documentClass.put())) && documentClass &&
                SUCCEEDED(documentClass->GetViewClass(mId, viewClass.put())) && viewClass)
                found = true;
            return S_OK;
        }
        bool found = false;

    private:
        DWORD mId;
    };
    Finder finder(viewClassId);
    Visit(&finder);
    return finder.found;
}

void CRootDocBase::RecordOpenViews()
{
    // With (7,1), (7,2) and (9,1) marked open, windows (7,2) and (7,3) sited, and class 9 unknown
    // to the tree, (7,1) is marked closed, (9,1) keeps its mark, and (7,2) and (7,3) are marked
    // open.
    const std::optional<std::set<WindowPositions::Key>> sited = SitedViews();
    if (!sited)
        return;
    // The keys are collected first, so that the entries are not changed while the loop runs over
    // them.
    std::vector<WindowPositions::Key> closed;
    for (const auto &[key, entry] : mPositions.Entries())
        if ((entry.flags & WindowPositionEntry::kOpen) && !sited->contains(key) &&
            IsViewClassOfTree(key.first))
            closed.push_back(key);
    for (const auto &[viewClassId, number] : closed)
        mPositions.MarkClosed(viewClassId, number);
    for (const auto &[viewClassId, number] : *sited)
        mPositions.MarkOpen(viewClassId, number);
}
