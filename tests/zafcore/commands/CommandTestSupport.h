#pragma once
// The command tests' world: one framework singleton published for the test process (never revoked,
// because the client library keeps borrowed service pointers for the life of the process) with the
// command and command-group classes registered in its class registry, and small recording objects.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFCommand.h"
#include "zaf/interfaces/IZAFContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

class ZAFFrameWork;

// One namespace, so the helpers cannot clash with other folders' helpers in the one test program.
namespace commandtest {
// Publishes the framework once and registers the two class objects with it.
ZAFFrameWork &PublishedFramework();

// Every test starts with the published framework and the registered classes, and checks at its end
// that it left no command alive (the command table is process-wide).
class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A command made by the registered command class; fails the test when none is made.
    COMPtr<IZAFCommand> Make(DWORD messageId, const char16_t *menuPath, DWORD accelerator = 0,
                             IUnknown *handler = nullptr, const char16_t *description = nullptr);
    static DWORD IdOf(IZAFCommand *command);

    COMPtr<IZAFCommandClass> commands;
    COMPtr<IZAFCommandGroupClass> groups;
};

// Records the message ids it is asked to run ("execute:<id>") and to update ("update:<id>").
class RecordingCommandHandler final : public ComObject<IZAFCommandHandler>
{
public:
    HRESULT ExecuteCommand(DWORD messageId) override;
    HRESULT UpdateCommand(DWORD messageId, IZAFCommandEnabler *enabler) override;

    std::vector<std::string> calls;
    std::vector<IZAFCommandEnabler *> enablers;
    // What both operations answer.
    HRESULT answer = S_OK;
};

class TestContextDescription final : public ComObject<IZAFContextDescription>
{
public:
    HRESULT GetId(DWORD *id) override;
    HRESULT Contains(IUnknown *identity) override;
    HRESULT Reserved5(void *) override { return E_NOTIMPL; }

    std::set<IUnknown *> identities;
    std::vector<IUnknown *> asked;
};

// Records each visit as (menu path, command id).
class RecordingVisitor final : public IZAFCommandVisitor
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override;

    std::vector<std::pair<std::u16string, DWORD>> visits;
};
} // namespace commandtest
