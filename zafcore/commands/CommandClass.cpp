/*
 * Makes commands from call arguments or a resource record and serves them by command id. Both ways
 * fill a CommandValues and end in CommandImpl::Create, which enters the command in the
 * process-wide CommandTable; lookups, enumeration and visits read that table, so the answers do
 * not depend on which CommandClass object is asked. News of a made or destroyed command returns
 * through Current() and OnTableChanged, which notifies observers unless a BeginUpdate bracket is
 * open on that object.
 */
#include "zafcore/commands/CommandClass.h"

#include "platform/Resources.h"
#include "platform/com/ComEnum.h"
#include "zaf/interfaces/IZAFContext.h"
#include "zafcore/commands/CommandImpl.h"
#include "zafcore/commands/CommandResource.h"
#include "zafcore/commands/CommandTable.h"

#include <new>
#include <vector>

namespace {
// Live command classes, the newest last. A process has one; while a second one lives (a framework
// made beside another, as tests do) it is the current one, and the first is current again after it.
std::vector<CommandClass *> &liveClasses()
{
    // Allocated once and not freed, so a command class that dies during static destruction can
    // still take itself off the list.
    static auto *classes = new std::vector<CommandClass *>;
    return *classes;
}

ORX::String classTextOrEmpty(const char16_t *text)
{
    return text ? ORX::String(text) : ORX::String();
}

// A command counts for a context filter when it has no context, when there is no filter, or when the
// filter contains its context.
bool admitted(CommandImpl *command, IZAFContextDescription *filter)
{
    IUnknown *context = command->ContextIdentity();
    // Only S_OK admits: S_FALSE and failure codes from the filter both leave the command out.
    return !context || !filter || filter->Contains(context) == S_OK;
}
} // namespace

CommandClass::CommandClass() : ComObjectMore(ZafClass::CommandClass, ClassNameOf(typeid(CommandClass)))
{
    liveClasses().push_back(this);
}

CommandClass::~CommandClass()
{
    // Removal is by value, not from the end, so command classes may die in any order.
    std::erase(liveClasses(), this);
}

CommandClass *CommandClass::Current()
{
    return liveClasses().empty() ? nullptr : liveClasses().back();
}

void CommandClass::OnTableChanged()
{
    // Nothing is remembered for a change inside a bracket, as EndUpdate notifies whether or not
    // something changed.
    if (mUpdates == 0)
        commandsChanged();
}

void CommandClass::commandsChanged()
{
    Notify(CommandsChangedEvent, nullptr);
}

HRESULT CommandClass::CreateCommand(DWORD messageId, const char16_t *menuPath, DWORD accelerator,
                                    HANDLE bitmap, const char16_t *text1, const char16_t *text2,
                                    const char16_t *caption, const char16_t *description, IUnknown *handler,
                                    IZAFCommand **out)
{
    CommandValues values;
    values.messageId = messageId;
    values.menuPath = classTextOrEmpty(menuPath);
    values.accelerator = accelerator;
    values.bitmap = bitmap;
    values.text1 = classTextOrEmpty(text1);
    values.text2 = classTextOrEmpty(text2);
    values.caption = classTextOrEmpty(caption);
    values.description = classTextOrEmpty(description);
    values.handler = handler;
    return CommandImpl::Create(std::move(values), out);
}

HRESULT CommandClass::CreateCommandFromResource(DWORD messageId, HMODULE module, const char16_t *resourceName,
                                                IUnknown *handler, IZAFCommand **out)
{
    if (!out || !resourceName)
        return E_POINTER;
    *out = nullptr;
    const std::optional<std::vector<BYTE>> bytes =
        FindResourceBytes(module, ResourceType::ZafCommand, resourceName);
    if (!bytes)
        return E_FAIL;
    const std::optional<CommandResourceFields> fields = ReadCommandResource(*bytes);
    if (!fields)
        return E_FAIL;
    CommandValues values;
    values.messageId = messageId;
    values.handler = handler;
    // Id 0 means no bitmap. A load that yields null still gives a command, just without a bitmap.
    if (fields->bitmapId != 0)
        values.bitmap = LoadBitmapW(module, fields->bitmapId);
    // Packs the shortcut as CommandValues expects it: key 0x5A with modifiers 1 gives 0x005A0001.
    // The record has no extra texts, so text1 and text2 stay empty.
    values.accelerator = static_cast<DWORD>(fields->key) << 16 | fields->modifiers;
    values.menuPath = ORX::String(fields->menuPath);
    values.caption = ORX::String(fields->caption);
    values.description = ORX::String(fields->description);
    return CommandImpl::Create(std::move(values), out);
}

HRESULT CommandClass::IsValidCommand(DWORD commandId)
{
    return CommandTable::Find(commandId) ? S_OK : S_FALSE;
}

HRESULT CommandClass::ExecuteCommand(DWORD commandId)
{
    CommandImpl *command = CommandTable::Find(commandId);
    if (!command)
        return E_INVALIDARG;
    // The handler may drop the last reference to the command while it runs.
    COMPtr<IZAFCommand> hold(command);
    IZAFCommandHandler *handler = command->Handler();
    if (!handler)
        return S_FALSE;
    // The handler gets the message id, which may carry a group's category in its upper half, not
    // the command id the caller passed.
    handler->ExecuteCommand(command->MessageId());
    return S_OK;
}

HRESULT CommandClass::UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    CommandImpl *command = CommandTable::Find(commandId);
    if (!command)
        return E_INVALIDARG;
    COMPtr<IZAFCommand> hold(command);
    IZAFCommandHandler *handler = command->Handler();
    if (!handler)
        return S_FALSE;
    handler->UpdateCommand(command->MessageId(), enabler);
    return S_OK;
}

HRESULT CommandClass::GetStatusText(DWORD commandId, ORX::String *text)
{
    if (!text)
        return E_POINTER;
    CommandImpl *command = CommandTable::Find(commandId);
    if (!command)
        return E_INVALIDARG;
    *text = command->Description();
    return S_OK;
}

HRESULT CommandClass::GetToolTipText(DWORD commandId, ORX::String *text)
{
    return GetStatusText(commandId, text);
}

HRESULT CommandClass::EnumCommands(IZAFContextDescription *filter, IZAFEnumCommand **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The snapshot of the admitted commands lives as long as an enumerator uses it.
    std::vector<COMPtr<IZAFCommand>> commands;
    for (DWORD slot = 0; slot < CommandTable::Count(); ++slot)
    {
        // Slots emptied by destroyed commands come back null. The order is that of the slots, not
        // of creation, since a new command reuses the first empty slot.
        CommandImpl *command = CommandTable::At(slot);
        if (command && admitted(command, filter))
            commands.emplace_back(command);
    }
    return ComEnum<IZAFEnumCommand, COMPtr<IZAFCommand>>::Create(std::move(commands), out);
}

HRESULT CommandClass::GetCommand(DWORD commandId, IZAFCommand **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The subtraction is unsigned, so an id below First wraps to a huge number and fails the same
    // test. With a count of 3, First + 2 passes while First + 3 and First - 1 are refused.
    if (commandId - ZafCommandId::First >= CommandTable::Count())
        return E_INVALIDARG;
    if (CommandImpl *command = CommandTable::Find(commandId))
    {
        command->AddRef();
        *out = command;
    }
    // An emptied slot within the count also ends here, with S_OK and null, so the caller must test
    // the pointer as well.
    return S_OK;
}

HRESULT CommandClass::VisitCommands(IZAFContextDescription *filter, IZAFCommandVisitor *visitor)
{
    if (!visitor)
        return E_POINTER;
    // The count is read on every step: a visitor may make or destroy commands.
    for (DWORD slot = 0; slot < CommandTable::Count(); ++slot)
    {
        CommandImpl *command = CommandTable::At(slot);
        // An admitted command with an empty menu path is still passed over. One made during the
        // walk is missed if it fills an earlier slot.
        if (!command || !admitted(command, filter) || command->MenuPath().empty())
            continue;
        COMPtr<IZAFCommand> hold(command);
        // A copy, because the visitor may call SetMenuPath on the command and replace the text it
        // is reading.
        const ORX::String path = command->MenuPath();
        visitor->Visit(path.utf16(), command);
    }
    return S_OK;
}

HRESULT CommandClass::GetCommandIdRange(DWORD *first, DWORD *last)
{
    if (!first || !last)
        return E_POINTER;
    *first = ZafCommandId::First;
    *last = ZafCommandId::Last;
    return S_OK;
}

HRESULT CommandClass::GetMessageId(DWORD commandId, DWORD *messageId)
{
    if (!messageId)
        return E_POINTER;
    *messageId = 0;
    if (commandId - ZafCommandId::First >= CommandTable::Count())
        return E_INVALIDARG;
    if (CommandImpl *command = CommandTable::Find(commandId))
        *messageId = command->MessageId();
    return S_OK;
}

HRESULT CommandClass::BeginUpdate()
{
    ++mUpdates;
    return S_OK;
}

HRESULT CommandClass::EndUpdate()
{
    // An unmatched call fails here; letting the count wrap below 0 would silence OnTableChanged.
    if (mUpdates == 0)
        return E_FAIL;
    // Brackets nest: after two BeginUpdate calls the first EndUpdate is silent and the second
    // sends the one event.
    if (--mUpdates == 0)
        commandsChanged();
    return S_OK;
}
