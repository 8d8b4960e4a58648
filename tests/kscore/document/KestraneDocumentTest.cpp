// The show document made through the framework's document manager: what a new show holds, its lifecycle
// (the boot log, a second Close, the count of live shows, the engine thread and the backup timer), and the
// parts and answers of its main face.

#include "kscore/document/KestraneDocument.h"

#include "kscore/document/BackupFolder.h"
#include "kscore/engine/EngineMessages.h"
#include "kscore/model/IProfile.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/INameableObject.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lists the names by index. A null container or a failed count gives an empty list, while an item
// without a name still takes its place as a placeholder, so positions and length stay right when a
// test compares the whole list.
std::vector<std::string> Names(IContainer *container)
{
    std::vector<std::string> names;
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return names;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> item;
        if (SUCCEEDED(container->GetItemAs(i, INameableObject::iid, item.putVoid())) && item &&
            item->GetName())
            names.push_back(item->GetName()->narrow());
        else
            names.push_back("<unnamed>");
    }
    return names;
}

// The ids of the threads of the process named so.
std::set<std::string> ThreadsNamed(const std::string &name)
{
    std::set<std::string> ids;
    // Linux keeps a folder here for each thread of the process, named by its thread id.
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return ids;
    while (dirent *entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        // A thread can end between the listing and this read. The read then fails and the thread
        // is left out. The kernel cuts thread names to 15 characters, so a longer name would not
        // match.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ids.insert(entry->d_name);
    }
    closedir(tasks);
    return ids;
}

// The kernel may list a joined thread for a moment while it reaps it.
bool ThreadGoneWithin(const std::string &id, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The folder is looked for before the clock, so a thread already gone gives true even with a
    // limit of zero.
    while (std::filesystem::exists("/proc/self/task/" + id))
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The threads of the name that were not among those before, once at least one has appeared or the limit
// has passed: a thread names itself after it starts, so its name may come a moment after its show.
std::vector<std::string> ThreadsMadeWithin(const std::string &name, const std::set<std::string> &before,
                                           std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        std::vector<std::string> made;
        for (const std::string &id : ThreadsNamed(name))
            if (!before.contains(id))
                made.push_back(id);
        // The first look that finds a new thread ends the wait. After the limit the list may come
        // back empty, which the caller must check before it takes an element.
        if (!made.empty() || std::chrono::steady_clock::now() > end)
            return made;
        std::this_thread::yield();
    }
}

using KestraneDocumentTest = ShowTest;

} // namespace

TEST_F(KestraneDocumentTest, ANewShowHasOnePageOfEachKindNamedMainAndTenStraightProfiles)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    EXPECT_EQ(Names(show->GetSubmasterPages()), std::vector<std::string>{"Main"});
    EXPECT_EQ(Names(show->GetButtonPages()), std::vector<std::string>{"Main"});
    std::vector<std::string> profiles;
    for (int percent = 10; percent <= 100; percent += 10)
        profiles.push_back("Straight 0-" + std::to_string(percent) + "%");
    EXPECT_EQ(Names(show->GetProfiles()), profiles);
}

TEST_F(KestraneDocumentTest, ANewShowHasTheFourLayersWithTheirColoursAndTheFourInformationFields)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    struct Layer
    {
        const char *name;
        DWORD argb;
    };
    const Layer layers[] = {
        {"Theatre", 0xFFE16464}, {"Scenery", 0xFF6464E1}, {"LX Bars", 0xFF000000}, {"Lights", 0xFF000000}};
    const auto made = show->Drawing()->LayerList();
    // Stops the test on a wrong count, because the loop runs to the size of made and would
    // otherwise read past the table of four.
    ASSERT_EQ(made.size(), std::size(layers));
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(made[i]->name.narrow(), layers[i].name) << "layer " << i;
        EXPECT_EQ(made[i]->colour, layers[i].argb) << layers[i].name;
        EXPECT_EQ(made[i]->id, i) << layers[i].name;
    }
    // Every layer shown and editable, the first one active.
    EXPECT_EQ(show->Drawing()->GetLayerMode(), 4u);
    EXPECT_EQ(show->Drawing()->GetActiveLayer(), 0u);
    struct Field
    {
        const char *name;
        bool shown;
    };
    const Field fields[] = {
        {"Intensities", false}, {"Channels", true}, {"Fixture Name", true}, {"Gel Name", true}};
    EXPECT_EQ(show->Drawing()->CountItemClasses(), std::size(fields));
    for (std::size_t i = 0; i < std::size(fields); ++i)
    {
        const auto &information = show->Drawing()->ItemClassAt(i);
        ASSERT_TRUE(information) << fields[i].name;
        EXPECT_EQ(information->name.narrow(), fields[i].name) << "field " << i;
        EXPECT_EQ(information->shown, fields[i].shown) << fields[i].name;
    }
}

TEST_F(KestraneDocumentTest, FunctionKeysOneToElevenStartWithEmptyMacrosThatTakeNoKey)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    const auto &entries = show->HotKeys().Entries();
    // Asserted, since the loop indexes the entries: F1 is at index 0 and F11 at index 10.
    ASSERT_EQ(entries.size(), 11u);
    for (DWORD key = 1; key <= 11; ++key)
    {
        const HotKeyTable::Entry &entry = entries[key - 1];
        EXPECT_EQ(entry.flags, HotKeyTable::kFunctionKey) << "F" << key;
        EXPECT_EQ(entry.number, key) << "F" << key;
        ASSERT_TRUE(entry.macro) << "F" << key;
        // Starts at 99 so that a call that leaves the count untouched cannot pass for an empty
        // macro.
        DWORD messages = 99;
        EXPECT_EQ(entry.macro->GetMessageCount(&messages), S_OK);
        EXPECT_EQ(messages, 0u) << "F" << key;
    }
    EXPECT_TRUE(show->HotKeys().ActiveEntries().empty());
}

TEST_F(KestraneDocumentTest, TheNineSettingsAdjustersSitInTheSiteInOrderWithTheirDefaults)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(static_cast<IKestraneDocument *>(show));
    ASSERT_TRUE(site);
    struct Case
    {
        DWORD id;
        std::string text;
    };
    // The first backup folder is the user's, not one below the program's folder.
    const std::string userFolder = BackupFolder::Read().narrow();
    ASSERT_FALSE(userFolder.empty());
    ASSERT_EQ(userFolder.find("/opt/kestrane"), std::string::npos);
    // Rows stand in the order of enumeration, not of ids: 0x80118031 comes before 0x80118030. A
    // new setting has to be put at its place in the site.
    const Case cases[] = {
        {0x8011802E, userFolder}, {0x8011802F, ""}, {0x80118031, "1"}, {0x80118030, "1"}, {0x80118032, ""},
        {0x80118033, ""},         {0x80118034, ""}, {0x80118035, ""},  {0x80118036, ""},
    };
    COMPtr<IEnumIAdjuster> adjusters;
    ASSERT_EQ(site->EnumAdjusters(adjusters.put()), S_OK);
    for (const Case &c : cases)
    {
        COMPtr<IAdjuster> adjuster;
        ULONG fetched = 0;
        ASSERT_EQ(adjusters->Next(1, adjuster.put(), &fetched), S_OK) << std::hex << c.id;
        EXPECT_EQ(adjuster->GetId(), c.id);
        ORX::String text;
        adjuster->GetText(&text);
        EXPECT_EQ(text.narrow(), c.text) << std::hex << c.id;
    }
    COMPtr<IAdjuster> beyond;
    ULONG fetched = 0;
    // Nine rows have used up the enumerator, so a tenth request must not give S_OK. Without this
    // check an extra adjuster at the end would go unnoticed.
    EXPECT_NE(adjusters->Next(1, beyond.put(), &fetched), S_OK);
}

TEST_F(KestraneDocumentTest, TheShowsAdjusterFactoryKnowsItsSevenClassesByKey)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    COMPtr<IAdjusterFactory> factory = QueryAs<IAdjusterFactory>(static_cast<IKestraneDocument *>(show));
    ASSERT_TRUE(factory);
    for (const char *key :
         {"Macros", "SubPages", "PlotGroups", "StepSources", "ButtonPages", "Profiles", "TADJ"})
    {
        // A new pointer for each key, so that an adjuster from the key before cannot pass for this
        // one.
        COMPtr<IAdjuster> adjuster;
        EXPECT_EQ(factory->CreateAdjusterFromSpec(ORX::String(key), 0, 0, adjuster.put()), S_OK) << key;
        EXPECT_TRUE(adjuster) << key;
    }
    // The profiles' chooser offers the show's profiles.
    COMPtr<IAdjuster> profiles;
    ASSERT_EQ(factory->CreateAdjusterFromSpec(ORX::String("Profiles"), 0, 0, profiles.put()), S_OK);
    ORX::String first;
    profiles->GetText(&first);
    EXPECT_EQ(first.narrow(), "Straight 0-10%");
}

TEST_F(KestraneDocumentTest, ClosingAndReleasingLogCloseBeforeTheDestructorAndASecondCloseReturns)
{
    // Made before the show, so that the line from InitNew is among those it returns.
    PublishedBootLog log;
    // The count is compared with its value before, so shows still alive from elsewhere do not
    // matter.
    const LONG before = KestraneDocument::LiveDocumentCount();
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), before + 1);
    // Keeps the show alive past CloseShow, so the raw pointer stays valid for the questions and
    // the second Close. The destructor runs at held.reset().
    COMPtr<IKestraneDocument> held(show);
    CloseShow(show);
    EXPECT_TRUE(show->IsClosed());
    EXPECT_FALSE(show->GetLightingEngine());
    // The framework closes a document once; a second Close only says so.
    EXPECT_EQ(show->Close(), S_OK);
    held.reset();
    EXPECT_EQ(KestraneDocument::LiveDocumentCount(), before);
    std::vector<std::string> lines;
    // Only the document's own lines are kept, in their order, so lines from other classes do not
    // disturb the comparison.
    for (const std::string &line : log.Lines())
        if (line.starts_with("KestraneDocument::"))
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"KestraneDocument::InitNew", "KestraneDocument::Close",
                                               "KestraneDocument::Close called more than once",
                                               "KestraneDocument::~KestraneDocument"}));
}

TEST_F(KestraneDocumentTest, CloseJoinsTheEngineThreadAndStopsTheBackupTimer)
{
    runThread = true;
    // Taken before the show is made, so that engine threads already running are not counted as
    // this show's.
    const std::set<std::string> before = ThreadsNamed("Engine pass");
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    const std::vector<std::string> made = ThreadsMadeWithin("Engine pass", before, std::chrono::seconds(5));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(show->IsBackupTimerRunning());
    COMPtr<IKestraneDocument> held(show);
    CloseShow(show);
    // The engine went with Close, its thread joined.
    EXPECT_FALSE(show->GetLightingEngine());
    EXPECT_TRUE(ThreadGoneWithin(made[0], std::chrono::seconds(5)));
    EXPECT_FALSE(show->IsBackupTimerRunning());
}

TEST_F(KestraneDocumentTest, ASaveThatFailsSaysSoAndLeavesTheShowModifiedAndNoFile)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    // Without this the show might count as unmodified from the start, and the check after each
    // failed save would say nothing about the save.
    show->SetModified(true);
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrane-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case
    {
        DWORD fileType;
        const char *name;
    };
    // No file can be made in a folder that does not exist, whatever its type; an unknown type writes
    // nothing.
    const Case cases[] = {{KestraneDocument::kShowFileType, "no such folder/show.ksshow"},
                          {KestraneDocument::kTextFileType, "no such folder/show.txt"},
                          {KestraneDocument::kTransferFileType, "no such folder/transfer.txt"},
                          {7, "other"}};
    for (const Case &c : cases)
    {
        // For the first three types the parent folder is missing. The path for type 7 lies in the
        // folder made above, so there only the type can make the save fail.
        const std::filesystem::path path = folder / c.name;
        EXPECT_TRUE(FAILED(
            show->SaveAs(ORX::String(path.string()), 1, ZAFFileStorageDocument::kSaveAsTakePath, c.fileType)))
            << c.name;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        EXPECT_TRUE(show->IsModified()) << c.name;
    }
    // The checks in the loop are EXPECT, not ASSERT, so a failed one still lets the test get here
    // and remove the folder.
    std::filesystem::remove_all(folder);
}

TEST_F(KestraneDocumentTest, MessagesThatReachTheShowAreOfferedToItsEngineUntilClose)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    // Packs the name into a record of one string, makes a message of it and hands it to the show's
    // own message handler, not to the engine. The check inside is EXPECT because ASSERT returns
    // without a value and cannot stand in a lambda that returns one.
    auto send = [&](const char *name) {
        BinStruct record(BinStruct::String);
        record.SetString(0, ORX::String(name));
        COMPtr<IMessage> message;
        EXPECT_EQ(GetStandardMsgFactory()->CreateMessage(EngineMessages::kNewSubmasterPage, 0, 0, 0, nullptr,
                                                         record.Data(), message.put()),
                  S_OK);
        return QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(show))->HandleMessage(message.get());
    };
    send("Act 2");
    // The message has reached the engine through the show: the new page stands after Main.
    EXPECT_EQ(Names(show->GetSubmasterPages()), (std::vector<std::string>{"Main", "Act 2"}));
    COMPtr<IKestraneDocument> held(show);
    CloseShow(show);
    // The engine has gone with the show's close: nothing is offered to it any more.
    send("Act 3");
    // The second message must come back without using the engine, which is null by now; held keeps
    // the show itself alive for the call.
    EXPECT_FALSE(show->GetLightingEngine());
}
