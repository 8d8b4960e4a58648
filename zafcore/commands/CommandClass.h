#pragma once
// The command class object (class 0x80000013): makes the commands, answers for them by command id and
// walks and enumerates them for the menu, accelerator and tool-bar builders. Its subject face tells
// observers (through the framework's event map) that the commands changed: when one is made or
// destroyed outside an update bracket, and at the end of every outermost bracket. The newest live
// command class is the process's current one, which commands report to. GUI thread only.

#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IZAFCommand.h"

// Answers ISubject besides the class object's interfaces.
class CommandClass final : public ComObjectMore<ZAFClassObjectBase<IZAFCommandClass>, ZAFSubject>
{
public:
    CommandClass();

    // The newest live command class; null while none exists.
    static CommandClass *Current();
    // A command was made or destroyed: CommandsChangedEvent unless an update bracket is open.
    void OnTableChanged();

    HRESULT CreateCommand(DWORD messageId, const char16_t *menuPath, DWORD accelerator, HANDLE bitmap,
                          const char16_t *text1, const char16_t *text2, const char16_t *caption,
                          const char16_t *description, IUnknown *handler, IZAFCommand **out) override;
    HRESULT CreateCommandFromResource(DWORD messageId, HMODULE module, const char16_t *resourceName,
                                      IUnknown *handler, IZAFCommand **out) override;
    HRESULT IsValidCommand(DWORD commandId) override;
    // For an id that names no command: E_INVALIDARG. For a command without a handler: S_FALSE.
    // Otherwise S_OK whatever the handler answers.
    HRESULT ExecuteCommand(DWORD commandId) override;
    HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) override;
    // The description; E_INVALIDARG for an id that names no command.
    HRESULT GetStatusText(DWORD commandId, ORX::String *text) override;
    HRESULT GetToolTipText(DWORD commandId, ORX::String *text) override;
    HRESULT EnumCommands(IZAFContextDescription *filter, IZAFEnumCommand **out) override;
    // E_INVALIDARG (and null) for an id beyond the table.
    HRESULT GetCommand(DWORD commandId, IZAFCommand **out) override;
    HRESULT VisitCommands(IZAFContextDescription *filter, IZAFCommandVisitor *visitor) override;
    HRESULT GetCommandIdRange(DWORD *first, DWORD *last) override;
    // 0 for an emptied slot; E_INVALIDARG (and 0) for an id beyond the table.
    HRESULT GetMessageId(DWORD commandId, DWORD *messageId) override;
    DWORD CommandIdFromWindowId(DWORD windowId) override { return windowId >> 2; }
    DWORD WindowIdFromCommandId(DWORD commandId) override { return commandId << 2; }
    HRESULT BeginUpdate() override;
    HRESULT EndUpdate() override;

private:
    ~CommandClass() override;
    void commandsChanged();

    DWORD mUpdates = 0;
};
