/*
 * Checks how a command group hands its constructor values to the framework's group class, takes
 * ownership of the wrappers added to it, and fetches that class. The fakes from the fixture record
 * requests and log destructions, so the tests can compare both arguments and release order. Each
 * group lives in a scope of its test, and the log is read after that scope where teardown matters.
 */
#include "zaf/client/ZAFCommandGroup.h"

#include "CommandFakes.h"

namespace {
// A wrapper that logs its destruction into the shared log.
class LoggedCommand final : public ZAFCommand
{
public:
    LoggedCommand(std::vector<std::string> *log, std::string name, const char *path)
        : ZAFCommand(path), mLog(log), mName(std::move(name))
    {
    }
    ~LoggedCommand() override { mLog->push_back("wrapper " + mName); }

private:
    std::vector<std::string> *mLog;
    std::string mName;
};

constexpr GUID kCategory = MakeGuid("{2B1D6E0C-5A71-4C39-9D0E-6F1A2C3B4D5E}");
} // namespace

TEST_F(ClientCommandTest, AGroupIsMadeWithItsCategoryHandlerAndContext)
{
    PlainObject handler;
    PlainObject context;
    ZAFCommandGroup group(&kCategory, &handler, &context);
    ZAFCommandGroup plain(nullptr, nullptr, nullptr);
    ASSERT_EQ(groupClass.requests.size(), 2u);
    EXPECT_EQ(groupClass.requests[0].category, &kCategory);
    EXPECT_EQ(groupClass.requests[0].handler, &handler);
    EXPECT_EQ(groupClass.requests[0].context, &context);
    EXPECT_EQ(groupClass.requests[1].category, nullptr);
    EXPECT_EQ(group.GetGroup(), groupClass.made[0]);
}

TEST_F(ClientCommandTest, AddedCommandsJoinTheFrameworkGroupAndBelongToTheGroup)
{
    std::vector<std::string> &log = commandClass.log;
    {
        ZAFCommandGroup group(nullptr, nullptr, nullptr);
        auto *first = new LoggedCommand(&log, "1", "Edit|Cut");
        EXPECT_EQ(group.Add(first), S_OK);
        EXPECT_EQ(group.Add(new LoggedCommand(&log, "2", "Edit|Copy")), S_OK);
        // This copy shares the framework command of the first wrapper, so the wrapper built from
        // it below brings a duplicate command, not a new one.
        ZAFCommand shared(*first);
        EXPECT_EQ(group.Add(new ZAFCommand(shared)), E_FAIL)
            << "its framework command is in the group already";
        EXPECT_EQ(group.Add(nullptr), E_POINTER);
        // The refused wrapper still counts, because the group owns whatever non-null wrapper it is
        // given: three wrappers here, but two commands in the framework group.
        EXPECT_EQ(group.GetCount(), 3u);
        ASSERT_EQ(groupClass.made[0]->commands.size(), 2u);
        EXPECT_EQ(groupClass.made[0]->commands[0].get(), first->GetCommand());
    }
    // The wrappers go last first, each dropping its reference; then the group, which drops the commands.
    EXPECT_EQ(log, (std::vector<std::string>{"wrapper 2", "wrapper 1", "group", "command 2", "command 1"}));
}

TEST_F(ClientCommandTest, TheGroupClassIsFetchedOnceAndKept)
{
    const int before = fw.factory.getClassObjectCalls;
    IZAFCommandGroupClass *groups = GetCommandGroupClass();
    ZAFCommandGroup group(nullptr, nullptr, nullptr);
    EXPECT_EQ(groups, &groupClass);
    // At most one rather than exactly one, since an earlier test in the same process may already
    // have fetched the class.
    EXPECT_LE(fw.factory.getClassObjectCalls - before, 1);
    const ULONG refs = groupClass.refs;
    EXPECT_EQ(GetCommandGroupClass(), &groupClass);
    EXPECT_EQ(groupClass.refs, refs) << "kept without a reference";
}
