#pragma once
// Framework commands: the process-wide command class (class 0x80000013) makes the commands and
// keeps them in its command table; command groups (class 0x80000014) give a category's commands
// their handler, context and message-id category. Texts of menu paths are wide (UTF-16) texts.

#include "platform/OrxString.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

// Decides which commands a context admits (zaf/interfaces/IZAFContext.h).
struct IZAFContextDescription;
struct IZAFCommand;

// Command ids: a command's slot in the command table + First. A menu item or accelerator carries the
// window command id, command id × 4; menu pop-ups take window ids from FirstPopupWindowId up, so the
// table hands out no command id above Last and every command id maps to a window id below them.
namespace ZafCommandId {
inline constexpr DWORD First = 1000;
inline constexpr DWORD FirstPopupWindowId = 16384;
inline constexpr DWORD Last = FirstPopupWindowId / 4 - 1;
} // namespace ZafCommandId

// Notified by the command class when commands were made or destroyed.
inline constexpr DWORD CommandsChangedEvent = 0x08008001;

// Visited with (menu path, command) for each command of the table that has a menu path. Its result is
// not read. Visitors are handed over directly and never asked for by id, so the interface has none.
struct IZAFCommandVisitor : IUnknown
{
    virtual HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) = 0;
};

struct IZAFCommand : IUnknown
{
    static constexpr IID iid = MakeGuid("{5EDAA8E4-2B3F-4522-8761-A2B3A7C1064D}");
    virtual HRESULT SetMenuPath(const char16_t *path) = 0;
    // Key in the high 16 bits, modifiers in the low 16 bits.
    virtual HRESULT SetAccelerator(DWORD accelerator) = 0;
    virtual HRESULT SetBitmap(HANDLE bitmap) = 0;
    virtual HRESULT SetExtraTexts(const char16_t *text1, const char16_t *text2) = 0;
    virtual HRESULT SetCaption(const char16_t *caption) = 0;
    virtual HRESULT SetDescription(const char16_t *description) = 0;
    // Each out argument may be null.
    virtual HRESULT GetInfo(HANDLE *bitmap, ORX::String *text1, ORX::String *text2) = 0;
    virtual HRESULT GetAccelerator(DWORD *accelerator) = 0;
    // The command's slot in the command table + 1000.
    virtual HRESULT GetCommandId(DWORD *commandId) = 0;
};

struct IZAFEnumCommand : IUnknown
{
    static constexpr IID iid = MakeGuid("{C7835537-A722-4AFB-B03A-0052378A6776}");
    virtual HRESULT Next(ULONG count, IZAFCommand **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IZAFEnumCommand **out) = 0;
};

struct IZAFCommandClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{A013A08C-A025-48FD-A584-EC42F4F4C927}");
    // Null texts are empty texts. The command comes back with one reference; E_OUTOFMEMORY when every
    // command id is taken.
    virtual HRESULT CreateCommand(DWORD messageId, const char16_t *menuPath, DWORD accelerator, HANDLE bitmap,
                                  const char16_t *text1, const char16_t *text2, const char16_t *caption,
                                  const char16_t *description, IUnknown *handler, IZAFCommand **out) = 0;
    // The same from the module's command resource of that name; E_FAIL when there is no such resource
    // or it is damaged.
    virtual HRESULT CreateCommandFromResource(DWORD messageId, HMODULE module, const char16_t *resourceName,
                                              IUnknown *handler, IZAFCommand **out) = 0;
    // S_OK for a command id of the table, S_FALSE otherwise.
    virtual HRESULT IsValidCommand(DWORD commandId) = 0;
    virtual HRESULT ExecuteCommand(DWORD commandId) = 0;
    virtual HRESULT UpdateCommand(DWORD commandId, IZAFCommandEnabler *enabler) = 0;
    virtual HRESULT GetStatusText(DWORD commandId, ORX::String *text) = 0;
    virtual HRESULT GetToolTipText(DWORD commandId, ORX::String *text) = 0;
    // A filter admits the commands whose context it contains; commands without a context and a null
    // filter are always admitted. The enumeration is a snapshot of the admitted commands in table order.
    virtual HRESULT EnumCommands(IZAFContextDescription *filter, IZAFEnumCommand **out) = 0;
    // Null (with S_OK) for an id of an emptied slot.
    virtual HRESULT GetCommand(DWORD commandId, IZAFCommand **out) = 0;
    // Visits the admitted commands that have a menu path, in table order.
    virtual HRESULT VisitCommands(IZAFContextDescription *filter, IZAFCommandVisitor *visitor) = 0;
    // ZafCommandId::First and ZafCommandId::Last.
    virtual HRESULT GetCommandIdRange(DWORD *first, DWORD *last) = 0;
    virtual HRESULT GetMessageId(DWORD commandId, DWORD *messageId) = 0;
    // Window command ids are command ids × 4; these two answer their values directly.
    virtual DWORD CommandIdFromWindowId(DWORD windowId) = 0;
    virtual DWORD WindowIdFromCommandId(DWORD commandId) = 0;
    virtual HRESULT BeginUpdate() = 0;
    // E_FAIL without a BeginUpdate; the last one announces that the commands changed.
    virtual HRESULT EndUpdate() = 0;
};

struct IZAFCommandGroup : IUnknown
{
    static constexpr IID iid = MakeGuid("{6BEF6EB8-8D27-4948-B1BD-48334E440096}");
    // E_FAIL when the command is in the group already.
    virtual HRESULT AddCommand(IZAFCommand *command) = 0;
    virtual HRESULT Reserved4(void *) = 0;
};

struct IZAFCommandGroupClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{DAABCCD8-B7B1-4E3B-93D0-69C62E794708}");
    // The group's category is the dynamic id of the GUID (0 without one).
    virtual HRESULT CreateGroup(const GUID *category, IUnknown *handler, IUnknown *context,
                                IZAFCommandGroup **out) = 0;
};
