/*
 * Keeps menu commands in step with a container of macros and turns a chosen command into a message
 * that carries the macro's name. A change of the container reaches the sink, which has the manager
 * make the whole command list anew; a chosen command also comes in through the sink, and the low
 * half of its id finds the macro. The sink holds a bare pointer to the manager, so that link has
 * to be cut before the manager goes.
 */
#include "zafcore/documents/MacrosUIManager.h"

#include "platform/com/ComPart.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMacro.h"

#include <utility>

namespace {
// Positions from here on would run into the next category's ids.
constexpr DWORD kPositionsPerCategory = 0x10000;

// Groups the removal and creation of commands into one change of the command table.
class CommandUpdate
{
public:
    CommandUpdate() : mCommands(GetZAFCommandClass())
    {
        if (mCommands)
            mCommands->BeginUpdate();
    }
    // Ends the update on every way out of the scope, so the early return of RebuildCommands for an
    // empty container closes it too.
    ~CommandUpdate()
    {
        if (mCommands)
            mCommands->EndUpdate();
    }
    CommandUpdate(const CommandUpdate &) = delete;
    CommandUpdate &operator=(const CommandUpdate &) = delete;

private:
    IZAFCommandClass *mCommands;
};
} // namespace

HRESULT MacrosUIManagerEventSink::ExecuteCommand(DWORD commandId)
{
    // Null once Forget has run: a command that still arrives then does nothing and is answered
    // with S_OK.
    if (mManager)
        mManager->RunMacroCommand(commandId);
    return S_OK;
}

HRESULT MacrosUIManagerEventSink::UpdateCommand(DWORD, IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(-1);
    return S_OK;
}

HRESULT MacrosUIManagerEventSink::Rebuild()
{
    if (mManager)
        mManager->RebuildCommands();
    return S_OK;
}

HRESULT MacrosUIManagerEventSink::OnItemInserted(IContainer *, DWORD, IUnknown *)
{
    return Rebuild();
}
HRESULT MacrosUIManagerEventSink::OnItemRemoved(IContainer *, DWORD, IUnknown *)
{
    return Rebuild();
}
HRESULT MacrosUIManagerEventSink::OnReset(IContainer *)
{
    return Rebuild();
}
HRESULT MacrosUIManagerEventSink::OnItemChanged(IContainer *, DWORD, DWORD)
{
    return Rebuild();
}

MacrosUIManager::MacrosUIManager(ZAFMessageSender *sender, ChainTop chainTop)
    : mSender(sender), mChainTop(std::move(chainTop))
{
    CreateContainer(mMacros.put());
    mSink = COMPtr<MacrosUIManagerEventSink>(new MacrosUIManagerEventSink(this));
    // The same object as mSink, seen through its observer interface; adding and removing the
    // observer both use this one pointer.
    mObserver = COMPtr<IContainerObserver>(static_cast<IContainerObserver *>(mSink.get()));
    if (mMacros)
        mMacros->AddObserver(mObserver.get());
}

MacrosUIManager::~MacrosUIManager()
{
    StopObserving();
    DropCommands();
}

void MacrosUIManager::StopObserving()
{
    if (mMacros && mObserver)
        mMacros->RemoveObserver(mObserver.get());
    if (mSink)
        mSink->Forget();
}

void MacrosUIManager::takeCategory()
{
    // 0 stands for not taken yet. When no id could be had it stays 0, and the next rebuild that
    // finds macros tries again.
    if (mCategory != 0)
        return;
    GUID family{};
    if (SUCCEEDED(CoCreateGuid(&family)))
        if (IDynamicIdFactory *ids = GetDynamicIdFactory())
            ids->GetId(&family, &mCategory);
}

void MacrosUIManager::DropCommands()
{
    // A document without commands leaves the command class alone, also at the end of the process.
    if (mCommands.empty())
        return;
    CommandUpdate update;
    mCommands.clear();
}

void MacrosUIManager::RebuildCommands()
{
    CommandUpdate update;
    // Cleared before the container is asked, so an empty container or a failing count leaves no
    // stale commands.
    mCommands.clear();
    DWORD count = 0;
    if (!mMacros || FAILED(mMacros->GetCount(&count)) || count == 0)
        return;
    // Has to come before the loop, because CommandIdOf builds the category into each id: category
    // 0x4001 and position 2 give 0x40010002.
    takeCategory();
    for (DWORD position = 0; position < count && position < kPositionsPerCategory; ++position)
    {
        COMPtr<IMacro> macro;
        // A macro that cannot be had leaves a gap and shifts nothing: if position 1 fails, the
        // macro at 2 still gets an id that ends in 2.
        if (FAILED(mMacros->GetItemAs(position, IMacro::iid, macro.putVoid())) || !macro)
            continue;
        ORX::String menuPath;
        DWORD accelerator = 0;
        macro->GetMenuPath(&menuPath);
        macro->GetAccelerator(&accelerator);
        mCommands.emplace_back(CommandIdOf(position), menuPath, ShortcutKey::FromAccelerator(accelerator),
                               nullptr, static_cast<IZAFCommandHandler *>(mSink.get()));
    }
}

void MacrosUIManager::RunMacroCommand(DWORD commandId)
{
    COMPtr<IMacro> macro;
    // The low 16 bits give the position back, 0x40010002 leading to position 2.
    if (!mMacros || !mSender ||
        FAILED(mMacros->GetItemAs(commandId & 0xFFFF, IMacro::iid, macro.putVoid())) || !macro)
        return;
    ORX::String name;
    if (FAILED(macro->GetName(&name)))
        return;
    BinStruct record(BinStruct::String);
    record.SetString(0, name);
    // The framework part of a document that handles its messages itself stands in no chain of its own:
    // sent to itself, the name would play this show's macro whichever show is in front.
    COMPtr<IMessageHandler> top = mChainTop ? mChainTop() : COMPtr<IMessageHandler>();
    mSender->SendData(top ? top.get() : mSender->Target(), kPlayMacroByNameMessage, record, 0);
}

void MacrosUIManager::Shutdown()
{
    if (mClosed)
        return;
    mClosed = true;
    // Comes before the container is emptied; otherwise the notice of that change would make the
    // sink rebuild the commands in the middle of the shut-down.
    StopObserving();
    if (mMacros)
        mMacros->Clear();
    DropCommands();
    // The commands name the sink as their handler, so they are dropped before the manager lets its
    // own references to it go.
    mObserver.reset();
    mSink.reset();
}
