// The show's menu tree as the framework holds it once the show document class is registered: the 62
// commands in order, each with its menu path, the show command behind it and its accelerator, dumped from
// the framework's command table.

#include "kscore/document/class/KestraneDocumentClass.h"

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/class/ShowMenuTree.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr ClassId kCommandClassId = 0x80000013;
constexpr int kShape = 0;

// One row of the dump: path, command number, modifiers, key.
std::string row(const std::string &path, int command, unsigned modifiers, unsigned key)
{
    std::ostringstream text;
    text << '"' << path << "\" " << command << " {" << modifiers << ", " << key << "}";
    return text.str();
}

// The menu tree as written down for the show: menu path, command number, accelerator {modifiers, key}.
// An entry that only shapes the menu has the id 0, on which the framework's group stamps its category, so
// it reads as number 0 here.
const std::vector<std::string> &expectedTree()
{
    static const std::vector<std::string> tree = {
        row("File|Import^CREATE|Vardelle...", 0, 0, 0),
        row("File|Import^CREATE|Fixtures...", 1, 0, 0),
        row("File|Import^CREATE|Strand Fixtures...", 2, 0, 0),
        row("File|Import^CREATE|Symbols...", 3, 0, 0),
        row("File|Export^CREATE|Transfer To Vardelle...", 4, 0, 0),
        row("File|Export^CREATE|Fixture Library...", 5, 0, 0),
        row("File|Export^CREATE|RadarAvivez Fixture Library...", 7, 0, 0),
        row("File|Export^CREATE|Fixture Library To Cloud...", 6, 0, 0),
        row("File|^PRINT|-", kShape, 0, 0),
        row("File|Show Properties...^DOCPROPS", 8, 0, 0),
        row("Edit|Renumber Cues", 10, 0, 0),
        row("Edit|Make Live", 48, 0, 0),
        row("Setup^CONTAINER|", kShape, 0, 0),
        row("Setup|Fixture Pallette", 12, 0, 0),
        row("Setup^CONTAINER|-", kShape, 0, 0),
        row("Setup|Fixture Library...", 11, 0, 0),
        row("Setup|Positions...", 16, 0, 0),
        row("Setup|Profiles...", 18, 0, 0),
        row("Setup|Event Sources...", 19, 0, 0),
        row("Setup|Patch...", 22, 0, 0),
        row("Setup|Interfaces...", 24, 0, 0),
        row("Setup|Network...", 25, 0, 0),
        row("Setup^CONTAINER|-", kShape, 0, 0),
        row("Setup|Organize|Channels...", 23, 0, 0),
        row("Setup|Preferences...", 21, 0, 0),
        row("Setup|Calibrate Movers...", 20, 0, 0),
        row("Commands^CONTAINER|", kShape, 0, 0),
        row("Commands|&Record", 30, 1, 82),
        row("Commands|&Re-Record", 31, 3, 82),
        row("Commands|&Record Copy Cue...", 32, 0, 0),
        row("Commands|-", kShape, 0, 0),
        row("Commands|&Go", 26, 8, 1),
        row("Commands|&Hold", 27, 8, 2),
        row("Commands|&Back", 28, 8, 3),
        row("Commands|&Load Cue", 33, 1, 76),
        row("Commands|Go&to Cue", 34, 1, 71),
        row("Commands|&Unload", 29, 8, 5),
        row("Commands|-", kShape, 0, 0),
        row("Commands|Load Su&bpage", 35, 1, 66),
        row("Commands|New &Plot Group", 36, 3, 71),
        row("Commands|-", kShape, 0, 0),
        row("Commands|Select Non Zero", 37, 1, 65),
        row("Commands|Unselect All", 38, 1, 85),
        row("Commands|-", kShape, 0, 0),
        row("Commands|Home Movers", 39, 3, 72),
        row("Commands|Blackout", 40, 3, 66),
        row("Commands|-", kShape, 0, 0),
        row("Commands|Load Next Cue", 41, 18, 40),
        row("Commands|Load Previous Cue", 42, 18, 38),
        row("Commands|Load First Cue", 43, 18, 36),
        row("Commands|Load Last Cue", 44, 18, 35),
        row("Commands|-", kShape, 0, 0),
        row("Commands|Cut Next Cue", 45, 17, 40),
        row("Commands|Cut Previous Cue", 46, 17, 38),
        row("Tools^CONTAINER|Channel Test", 47, 0, 0),
        row("Tools^CONTAINER|Variables...", 54, 0, 0),
        row("Window^CONTAINER|Run Show^VIEWS", 49, 0, 0),
        row("Window^CONTAINER|Command Window^VIEWS", 50, 0, 0),
        row("Window^CONTAINER|Palletes^VIEWS", 51, 0, 0),
        row("Help|Contact...^SUPPORT", 53, 0, 0),
        row("Help|About", 52, 0, 0),
        row("", 55, 1, 116),
    };
    return tree;
}

class PathsOf final : public ComObject<IZAFCommandVisitor>
{
public:
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        DWORD id = 0;
        command->GetCommandId(&id);
        paths[id] = ORX::String(menuPath).narrow();
        return S_OK;
    }
    std::map<DWORD, std::string> paths;
};

class ShowMenuTreeTest : public OwlTest
{
protected:
    IZAFCommandClass *commands()
    {
        COMPtr<IZAFCommandClass> found;
        GetZAFClassObject(kCommandClassId, IZAFCommandClass::iid, found.putVoid());
        return found.get();
    }
    std::vector<DWORD> commandIds()
    {
        std::vector<DWORD> ids;
        COMPtr<IZAFEnumCommand> all;
        if (!commands() || FAILED(commands()->EnumCommands(nullptr, all.put())) || !all)
            return ids;
        for (;;)
        {
            COMPtr<IZAFCommand> command;
            ULONG fetched = 0;
            if (all->Next(1, command.put(), &fetched) != S_OK || !command)
                break;
            DWORD id = 0;
            command->GetCommandId(&id);
            ids.push_back(id);
        }
        return ids;
    }

    COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
};

TEST_F(ShowMenuTreeTest, TheRegisteredClassHoldsTheSixtyEntriesInOrderWithTheirAccelerators)
{
    KestraneDocumentClass::Setup setup;
    setup.runEngineThreads = false;
    COMPtr<KestraneDocumentClass> shows(new KestraneDocumentClass(std::move(setup)));
    const std::vector<DWORD> before = commandIds();
    ASSERT_EQ(shows->OnClassesRegistered(nullptr), S_OK);
    std::vector<DWORD> made;
    for (DWORD id : commandIds())
        if (std::find(before.begin(), before.end(), id) == before.end())
            made.push_back(id);

    COMPtr<PathsOf> paths(new PathsOf);
    ASSERT_EQ(commands()->VisitCommands(nullptr, paths.get()), S_OK);
    const DWORD category = static_cast<DWORD>(GetKestraneDocumentCommandCategory()) << 16;
    std::vector<std::string> dump;
    for (DWORD id : made)
    {
        COMPtr<IZAFCommand> command;
        ASSERT_EQ(commands()->GetCommand(id, command.put()), S_OK);
        DWORD message = 0;
        commands()->GetMessageId(id, &message);
        // Once the core's entry has run in this program (as it has in the running program), the view
        // classes it registered add their own commands as a show class registers, each under its view's
        // category. The class's own are those of its category; one of its own filed under another would be
        // missing from the tree below.
        if ((message & 0xFFFF0000) != category)
            continue;
        DWORD accelerator = 0;
        command->GetAccelerator(&accelerator);
        const int number = static_cast<int>(message & 0xFFFF);
        dump.push_back(row(paths->paths[id], number, accelerator & 0xFFFF, accelerator >> 16));
    }
    EXPECT_EQ(dump, expectedTree());
    ASSERT_EQ(dump.size(), 62u);
    // Go on F1, Load Next on Shift+Down, the to-do item on Ctrl+T without a menu item.
    EXPECT_EQ(dump[31], row("Commands|&Go", ShowCommand::Go, 8, 1));
    EXPECT_EQ(dump[47], row("Commands|Load Next Cue", ShowCommand::LoadNextCue, 18, 40));
    EXPECT_EQ(dump[61], row("", ShowCommand::ToDoItem, 1, 't'));
}

} // namespace
