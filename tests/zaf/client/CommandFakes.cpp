/*
 * Fakes that record how the framework's command and group classes are called. Command requests
 * become text lines, group requests keep their pointers, and each create call answers with a new
 * fake object. Commands and groups write to one shared log when destroyed, so a test can read the
 * order in which they go. SetUp empties these records and registers both fakes before the test
 * body runs.
 */
#include "CommandFakes.h"

#include "zaf/client/FrameworkServices.h"

#include <cstdio>

namespace {
// Reduces a pointer to "set" or "null", since an address would differ from run to run and could
// not be compared with fixed text.
std::string pointerText(const void *p)
{
    return p ? "set" : "null";
}
// Keeps null apart from empty: null gives "<null>", an empty string gives nothing.
std::string text(const char16_t *t)
{
    return t ? ORX::String(t).narrow() : "<null>";
}
} // namespace

FakeCommandClass &FakeCommandClass::Instance()
{
    static FakeCommandClass instance;
    return instance;
}

HRESULT FakeCommandClass::CreateCommand(DWORD messageId, const char16_t *menuPath, DWORD accelerator,
                                        HANDLE bitmap, const char16_t *text1, const char16_t *text2,
                                        const char16_t *caption, const char16_t *description,
                                        IUnknown *handler, IZAFCommand **out)
{
    // Eight hex digits and the terminator fit easily; accelerator 0x41 is written as 00000041.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(accelerator));
    requests.push_back("create " + std::to_string(messageId) + " " + text(menuPath) + " " + hex + " " +
                       pointerText(bitmap) + " " + text(text1) + "|" + text(text2) + "|" + text(caption) +
                       "|" + text(description) + " " + pointerText(handler));
    // The name is built before the push, so the first command is "1" and later logs "command 1".
    // made holds bare pointers without a reference, so an entry is usable only while someone else
    // holds the command.
    made.push_back(new FakeCommand(&log, std::to_string(made.size() + 1)));
    return HandOut<IZAFCommand>(made.back(), reinterpret_cast<void **>(out));
}

HRESULT FakeCommandClass::CreateCommandFromResource(DWORD messageId, HMODULE module,
                                                    const char16_t *resourceName, IUnknown *handler,
                                                    IZAFCommand **out)
{
    requests.push_back("resource " + std::to_string(messageId) + " " + pointerText(module) + " " +
                       text(resourceName) + " " + pointerText(handler));
    // Numbered from the same vector as CreateCommand, so names run on across both ways of making a
    // command.
    made.push_back(new FakeCommand(&log, std::to_string(made.size() + 1)));
    return HandOut<IZAFCommand>(made.back(), reinterpret_cast<void **>(out));
}

FakeCommandGroup::~FakeCommandGroup()
{
    mLog->push_back("group");
    // A vector does not promise the order in which it destroys its elements, so they are popped
    // from the back. A group that alone holds commands 1 and 2 logs "group", "command 2", "command
    // 1".
    while (!commands.empty())
        commands.pop_back();
}

HRESULT FakeCommandGroup::AddCommand(IZAFCommand *command)
{
    for (const COMPtr<IZAFCommand> &held : commands)
        if (held.get() == command)
            return E_FAIL;
    commands.emplace_back(command);
    return S_OK;
}

FakeCommandGroupClass &FakeCommandGroupClass::Instance()
{
    static FakeCommandGroupClass instance;
    return instance;
}

HRESULT FakeCommandGroupClass::CreateGroup(const GUID *category, IUnknown *handler, IUnknown *context,
                                           IZAFCommandGroup **out)
{
    requests.push_back({category, handler, context});
    // Groups write to the command class's log, which puts group and command destructions in one
    // sequence.
    made.push_back(new FakeCommandGroup(&FakeCommandClass::Instance().log));
    return HandOut<IZAFCommandGroup>(made.back(), reinterpret_cast<void **>(out));
}

void ClientCommandTest::SetUp()
{
    FrameworkTest::SetUp();
    // The fakes are static and would otherwise carry records over from the previous test.
    commandClass.requests.clear();
    commandClass.made.clear();
    commandClass.log.clear();
    groupClass.requests.clear();
    groupClass.made.clear();
    fw.factory.classObjects[ZafClass::CommandClass] =
        COMPtr<IUnknown>(static_cast<IZAFCommandClass *>(&commandClass));
    fw.factory.classObjects[ZafClass::CommandGroupClass] =
        COMPtr<IUnknown>(static_cast<IZAFCommandGroupClass *>(&groupClass));
    // Proves that the client library reaches this fake; a failure here keeps the test body from
    // running against another object.
    ASSERT_EQ(GetZAFCommandClass(), &commandClass);
}
