#pragma once
// Fakes of the framework's command and command-group classes for the client wrappers' tests. The
// client library keeps the class objects it fetched for the life of the process, so each fake is one
// static object, registered with the fake framework's factory by each test.

#include "FakeFramework.h"

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFCommand.h"

// A handler or context object: only its identity counts.
class PlainObject final : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// A framework command that keeps what it was made with and logs its destruction.
class FakeCommand final : public ComObject<IZAFCommand>
{
public:
    FakeCommand(std::vector<std::string> *log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~FakeCommand() override
    {
        if (mLog)
            mLog->push_back("command " + mName);
    }
    HRESULT SetMenuPath(const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetAccelerator(DWORD) override { return E_NOTIMPL; }
    HRESULT SetBitmap(HANDLE) override { return E_NOTIMPL; }
    HRESULT SetExtraTexts(const char16_t *, const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetCaption(const char16_t *) override { return E_NOTIMPL; }
    HRESULT SetDescription(const char16_t *) override { return E_NOTIMPL; }
    HRESULT GetInfo(HANDLE *, ORX::String *, ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetAccelerator(DWORD *) override { return E_NOTIMPL; }
    HRESULT GetCommandId(DWORD *) override { return E_NOTIMPL; }

private:
    std::vector<std::string> *mLog;
    std::string mName;
};

// Records each request as one text line and answers it with a new FakeCommand.
class FakeCommandClass final : public StaticObject<IZAFCommandClass>
{
public:
    static FakeCommandClass &Instance();

    HRESULT GetClassId(ClassId *id) override { return *id = ZafClass::CommandClass, S_OK; }
    HRESULT GetCategory(const GUID **category) override { return *category = nullptr, S_OK; }
    HRESULT GetClassName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT CreateCommand(DWORD messageId, const char16_t *menuPath, DWORD accelerator, HANDLE bitmap,
                          const char16_t *text1, const char16_t *text2, const char16_t *caption,
                          const char16_t *description, IUnknown *handler, IZAFCommand **out) override;
    HRESULT CreateCommandFromResource(DWORD messageId, HMODULE module, const char16_t *resourceName,
                                      IUnknown *handler, IZAFCommand **out) override;
    HRESULT IsValidCommand(DWORD) override { return E_NOTIMPL; }
    HRESULT ExecuteCommand(DWORD) override { return E_NOTIMPL; }
    HRESULT UpdateCommand(DWORD, IZAFCommandEnabler *) override { return E_NOTIMPL; }
    HRESULT GetStatusText(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetToolTipText(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT EnumCommands(IZAFContextDescription *, IZAFEnumCommand **) override { return E_NOTIMPL; }
    HRESULT GetCommand(DWORD, IZAFCommand **) override { return E_NOTIMPL; }
    HRESULT VisitCommands(IZAFContextDescription *, IZAFCommandVisitor *) override { return E_NOTIMPL; }
    HRESULT GetCommandIdRange(DWORD *, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetMessageId(DWORD, DWORD *) override { return E_NOTIMPL; }
    DWORD CommandIdFromWindowId(DWORD windowId) override { return windowId >> 2; }
    DWORD WindowIdFromCommandId(DWORD commandId) override { return commandId << 2; }
    HRESULT BeginUpdate() override { return E_NOTIMPL; }
    HRESULT EndUpdate() override { return E_NOTIMPL; }

    // "create <message id> <path> <accelerator hex> <bitmap> <text1>|<text2>|<caption>|<description>
    // <handler>" and "resource <message id> <module> <name> <handler>"; pointers as "null" or "set".
    std::vector<std::string> requests;
    // The commands made, in order; they log their destruction here.
    std::vector<FakeCommand *> made;
    std::vector<std::string> log;
};

// A framework group that keeps references on its commands and refuses one twice.
class FakeCommandGroup final : public ComObject<IZAFCommandGroup>
{
public:
    explicit FakeCommandGroup(std::vector<std::string> *log) : mLog(log) {}
    ~FakeCommandGroup() override;
    HRESULT AddCommand(IZAFCommand *command) override;
    HRESULT Reserved4(void *) override { return S_OK; }

    std::vector<COMPtr<IZAFCommand>> commands;

private:
    std::vector<std::string> *mLog;
};

class FakeCommandGroupClass final : public StaticObject<IZAFCommandGroupClass>
{
public:
    static FakeCommandGroupClass &Instance();

    HRESULT GetClassId(ClassId *id) override { return *id = ZafClass::CommandGroupClass, S_OK; }
    HRESULT GetCategory(const GUID **category) override { return *category = nullptr, S_OK; }
    HRESULT GetClassName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT CreateGroup(const GUID *category, IUnknown *handler, IUnknown *context,
                        IZAFCommandGroup **out) override;

    struct Request
    {
        const GUID *category;
        IUnknown *handler;
        IUnknown *context;
    };
    std::vector<Request> requests;
    std::vector<FakeCommandGroup *> made;
};

// The fake framework with both fake classes registered; their records are cleared for each test.
class ClientCommandTest : public FrameworkTest
{
protected:
    void SetUp() override;

    FakeCommandClass &commandClass = FakeCommandClass::Instance();
    FakeCommandGroupClass &groupClass = FakeCommandGroupClass::Instance();
};
