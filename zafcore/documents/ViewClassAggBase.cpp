/*
 * Builds the standard commands of a view class and routes each one to whatever can carry it out.
 * AttachToDocumentClass picks the commands from the view class's flags; later ExecuteCommand and
 * UpdateCommand offer a command to the current view and, unless it answers S_OK, dispatch it
 * through sEventTable. The Undo and Redo handlers look for a history on each call, starting at the
 * view's document, while OnViewCommand turns the other commands into messages. These paths depend
 * on mCurrentView, which SetCurrentView sets and ViewClosed clears.
 */
#include "zafcore/documents/ViewClassAggBase.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zafcore/commands/StandardCommandTable.h"

namespace {
// The message that each view command becomes.
DWORD ViewMessageOf(DWORD commandId)
{
    switch (commandId)
    {
    case StandardCommand::Cut:
        return 0x80010007;
    case StandardCommand::Copy:
        return 0x80010008;
    case StandardCommand::Paste:
        return 0x80010009;
    case StandardCommand::Clear:
        return 0x8001000A;
    case StandardCommand::Print:
        return 0x8001000B;
    case StandardCommand::PrintPreview:
        return 0x8001000C;
    default:
        // SelectAll is the one command in sEventTable that reaches this default. A command added
        // to the table for OnViewCommand without a case here would be sent as SelectAll's message.
        return 0x8001000E;
    }
}

constexpr DWORD kSeparatorMessage = 0xFFFFFFFF;
} // namespace

// Undo and Redo have a state entry beside their command entry, so only they get their text and
// enabling from this table. The commands that share OnViewCommand are told apart by the id it
// receives.
EventTableEntry ViewClassAggBase::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&ViewClassAggBase::OnUndo>(&FixedId<StandardCommand::Undo>),
    CommandStateEntry<&ViewClassAggBase::OnUpdateUndo>(&FixedId<StandardCommand::Undo>),
    CommandEntry<&ViewClassAggBase::OnRedo>(&FixedId<StandardCommand::Redo>),
    CommandStateEntry<&ViewClassAggBase::OnUpdateRedo>(&FixedId<StandardCommand::Redo>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::Cut>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::Copy>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::Paste>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::Clear>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::Print>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::PrintPreview>),
    CommandEntry<&ViewClassAggBase::OnViewCommand>(&FixedId<StandardCommand::SelectAll>),
    EventTableEnd(),
};

ViewClassAggBase::ViewClassAggBase(IUnknown *outer, IZAFApplication *application)
    : ComAggregate(outer), mApplication(application)
{
    if (COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(application))
        SetTarget(handler.get(), false);
}

HRESULT ViewClassAggBase::AttachToDocumentClass(IDocumentClass *)
{
    // The name and flags come from the aggregating view class. An outer object that does not
    // answer IViewClass gets no commands, yet the attach still succeeds.
    COMPtr<IViewClass> viewClass = QueryAs<IViewClass>(Controller());
    if (!viewClass)
        return S_OK;
    ORX::String name;
    DWORD flags = 0;
    viewClass->GetName(&name);
    viewClass->GetFlags(&flags);
    for (const StandardCommandRow &row : StandardCommandTable())
    {
        // A row is offered when the flags share a bit with its availability. Undo rows are also
        // offered when neither Undo nor Clear is set: flags 0 offer them by the second test,
        // 0x10000 by the first, and 0x100000 not at all.
        const bool offered =
            (flags & row.availability) != 0 ||
            (row.availability == ViewClassCommandFlag::Undo && !(flags & ViewClassCommandFlag::Clear));
        if (!offered)
            continue;
        mCommands.Add(new ZAFCommand(row.messageId, row.MenuPath(name), ShortcutKey(row.modifiers, row.key),
                                     nullptr, nullptr));
        // A separator is a command too, made from the row's menu and a dash, with no shortcut. It
        // is added straight after its row, and only when that row was offered.
        if (row.options & StandardCommandOption::SeparatorAfter)
            mCommands.Add(new ZAFCommand(kSeparatorMessage, ORX::String(row.menu) + "-", ShortcutKey(),
                                         nullptr, nullptr));
    }
    return S_OK;
}

HRESULT ViewClassAggBase::SetCurrentView(IUnknown *view)
{
    // The pointer is kept without a reference, so ViewClosed must be called before the view is
    // destroyed. Null is accepted and leaves no current view.
    mCurrentView = view;
    return S_OK;
}

HRESULT ViewClassAggBase::ViewClosed(IUnknown *view)
{
    // Pointers are compared as they are, so the caller must pass the same IUnknown it gave to
    // SetCurrentView. The closing of another view changes nothing.
    if (view && mCurrentView == view)
        mCurrentView = nullptr;
    return S_OK;
}

HRESULT ViewClassAggBase::Detach()
{
    // Only the application reference is dropped here; the commands and the current view stay as
    // they were.
    mApplication.reset();
    return S_OK;
}

HRESULT ViewClassAggBase::ExecuteCommand(DWORD messageId)
{
    if (!mCurrentView)
        return S_OK;
    // Any answer but S_OK, S_FALSE included, passes the command on to the table. A view that
    // answers S_OK to Copy therefore keeps OnViewCommand from sending a message for it.
    if (COMPtr<IZAFCommandHandler> view = QueryAs<IZAFCommandHandler>(mCurrentView))
        if (view->ExecuteCommand(messageId) == S_OK)
            return S_OK;
    return DispatchCommand(messageId);
}

HRESULT ViewClassAggBase::UpdateCommand(DWORD messageId, IZAFCommandEnabler *enabler)
{
    if (!mCurrentView)
        return S_OK;
    // Same order as in ExecuteCommand: after S_OK from the view, the table does not touch the
    // enabler.
    if (COMPtr<IZAFCommandHandler> view = QueryAs<IZAFCommandHandler>(mCurrentView))
        if (view->UpdateCommand(messageId, enabler) == S_OK)
            return S_OK;
    return DispatchCommandUpdate(messageId, enabler);
}

COMPtr<IUndoHistory> ViewClassAggBase::FindUndoHistory() const
{
    COMPtr<IDocView> view = QueryAs<IDocView>(mCurrentView);
    COMPtr<IDocument> document;
    if (!view || FAILED(view->GetDocument(document.put())))
        return {};
    // Climbs from the view's document towards the root. If a child document has no history but its
    // parent has, the first pass finds nothing and the second returns the parent's.
    while (document)
    {
        COMPtr<IUndoHistory> history;
        // Success with a null history counts as having none, so the search goes on to the parent.
        if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get()))
            if (SUCCEEDED(custom->GetUndoHistory(history.put())) && history)
                return history;
        COMPtr<IDocument> parent;
        // Clearing the parent after a failure makes sure that the loop ends.
        if (FAILED(document->GetParent(parent.put())))
            parent.reset();
        document = parent;
    }
    return {};
}

void ViewClassAggBase::OnUndo()
{
    if (COMPtr<IUndoHistory> history = FindUndoHistory())
        history->Undo();
}

void ViewClassAggBase::OnRedo()
{
    if (COMPtr<IUndoHistory> history = FindUndoHistory())
        history->Redo();
}

void ViewClassAggBase::OnUpdateUndo(IZAFCommandEnabler *enabler)
{
    COMPtr<IUndoHistory> history = FindUndoHistory();
    if (!history || !enabler)
        return;
    // Only S_OK enables the command; S_FALSE is a success code but means disabled here.
    enabler->Enable(history->CanUndo() == S_OK ? 1 : 0);
    ORX::String name;
    history->GetUndoName(&name);
    // The text is set even when the command is disabled. A history that names its step "Typing"
    // gives "&Undo Typing". The temporary string lives until SetText returns, so the pointer is
    // valid during the call.
    enabler->SetText((ORX::String("&Undo ") + name).utf16());
}

void ViewClassAggBase::OnUpdateRedo(IZAFCommandEnabler *enabler)
{
    COMPtr<IUndoHistory> history = FindUndoHistory();
    if (!history || !enabler)
        return;
    // Works as in OnUpdateUndo, with the redo side of the history: S_OK alone enables.
    enabler->Enable(history->CanRedo() == S_OK ? 1 : 0);
    ORX::String name;
    history->GetRedoName(&name);
    enabler->SetText((ORX::String("&Redo ") + name).utf16());
}

void ViewClassAggBase::OnViewCommand(DWORD messageId)
{
    IStandardMsgFactory *messages = GetStandardMsgFactory();
    COMPtr<IDocView> view = QueryAs<IDocView>(mCurrentView);
    if (!messages || !view)
        return;
    // The view's class id and number go into the message as its address, so Cut becomes message
    // 0x80010007 for exactly this view.
    ViewId id;
    view->GetViewId(&id);
    COMPtr<IMessage> message;
    if (SUCCEEDED(messages->CreateEmptyMessage(ViewMessageOf(messageId), 0, id.viewClassId, id.viewNumber,
                                               nullptr, message.put())) &&
        message)
        SendMessageObject(Target(), message.get());
}

ViewClassAggBaseClass::ViewClassAggBaseClass(IZAFApplication *application)
    : ZAFClassObjectBase(ZafClass::ViewClassPart, ClassNameOf(typeid(ViewClassAggBase))),
      mApplication(application)
{
}

HRESULT ViewClassAggBaseClass::CreateInstance(IUnknown *outer, REFIID, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The part works only inside an outer object, whose interfaces AttachToDocumentClass queries.
    // The output is already null when this fails.
    if (!outer)
        return E_FAIL;
    // The caller needs the inner IUnknown, because a reference taken through a delegating one
    // would count on the outer object instead of on the part.
    IUnknown *inner = (new ViewClassAggBase(outer, mApplication.get()))->InnerUnknown();
    inner->AddRef();
    *out = inner;
    return S_OK;
}
