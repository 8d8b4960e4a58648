// Naming the show's objects in the running program, on the X server of the test run, as a user does it
// with the keyboard: in the Explorer tab the Menu key opens a node's menu and its "Rename" entry asks for
// the new name of a profile, a sequence, a sub-scene, a submaster page, a position and a location. A new
// name is taken as one undoable step; a name the collection already has is refused with a box and the
// prompt comes back holding the refused text; a name of no visible characters is refused the same way;
// Cancel changes nothing. Setup, Positions... adds a position that is named in its own prompt. Every
// result is read from the show file the program saves. Pictures: build/artifacts/naming-rename-prompt.png,
// naming-refused.png and naming-new-position.png.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/objects/Position.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/Location.h"
#include "platform/RegularFile.h"
#include "tests/kscore/document/class/ProgramDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

// The explorer's folders from the top, and the place of the nodes named here among their folder's items.
constexpr int kPositionsFolder = 3;
constexpr int kEffectsFolder = 4;
constexpr int kSubmastersFolder = 5;
constexpr int kProfilesFolder = 9;
constexpr int kLocationsFolder = 10;

// The names of the six objects renamed, in the order of the table below.
using Names = std::vector<std::string>;

std::string nameOf(IIndex *container, DWORD position)
{
    COMPtr<INameableObject> object;
    if (!container || FAILED(container->GetItemAs(position, INameableObject::iid, object.putVoid())) ||
        !object)
        return "(none)";
    const IAutoORXString *name = object->GetName();
    return name ? name->narrow() : "(none)";
}

class NamingProgramOnScreen : public ProgramOnScreen
{
protected:
    // The Explorer tab on the main view's tab strip.
    static constexpr int kExplorerTabX = 390;
    // A point inside the explorer's tree, below its folders.
    static constexpr int kTreeX = 60;
    static constexpr int kTreeY = 400;

    // Keys to the window that has the keyboard, where a bounded wait for their effect follows.
    static bool press(const std::string &keys) { return run("xdotool key --clearmodifiers " + keys).ok; }
    // Keys to the main window, given the keyboard first: without a window manager nothing hands it back
    // when a prompt over it goes.
    bool mainKey(const std::string &keys)
    {
        return run("xdotool windowfocus --sync " + window).ok && focusedKey(keys);
    }
    // The Explorer tab shown and its tree holding the keyboard, the first folder selected.
    bool openExplorer()
    {
        if (!click(kExplorerTabX, kTabStripY))
            return false;
        picture("naming-explorer");
        return click(kTreeX, kTreeY) && mainKey("Home");
    }
    // The item of the folder (counted from the top) at that place, selected from the top with keys: the
    // folder opened with the right arrow, then down to the item.
    bool selectNode(int folder, int item)
    {
        std::string keys = "Home";
        for (int i = 0; i < folder; ++i)
            keys += " Down";
        keys += " Right";
        for (int i = 0; i <= item; ++i)
            keys += " Down";
        return mainKey(keys);
    }
    // Back to the folder, closed again, so the folders below keep their places.
    bool leaveNode() { return mainKey("Left Left"); }

    // The selected node's menu from the Menu key and its entry that many places down: whether the prompt of
    // that caption came, with the keyboard.
    bool chooseEntry(int entry, const std::string &caption)
    {
        const std::ptrdiff_t before = visibleWindows();
        if (!mainKey("Menu") || !within(10s, [&] { return visibleWindows() > before; }))
        {
            picture("naming-menu-unshown");
            return false;
        }
        std::string keys;
        for (int i = 0; i <= entry; ++i)
            keys += "Down ";
        if (press(keys + "Return") && awaitPrompt(caption))
            return true;
        picture("naming-prompt-unshown");
        return false;
    }
    // The prompt of that caption shown and given the keyboard, as a window manager would on its showing.
    static bool awaitPrompt(const std::string &caption)
    {
        return within(20s, [&] { return visibleNamed(caption) == 1; }) &&
               run("xdotool search --onlyvisible --name '^" + caption + "$' windowfocus --sync").ok;
    }
    // The box that refuses a name: it shows beside the main window (both named "Kestrane") and its OK takes
    // it away.
    bool refusedAndBack(const std::string &caption, const std::string &pictureName)
    {
        if (!within(20s, [] { return visibleNamed("Kestrane") >= 2; }))
            return false;
        if (!pictureName.empty())
            picture(pictureName);
        run("xdotool search --onlyvisible --name '^Kestrane$' | tail -1 | xargs -I{} xdotool windowfocus "
            "--sync {}");
        return press("Return") && within(20s, [] { return visibleNamed("Kestrane") == 1; }) &&
               awaitPrompt(caption);
    }
    // The keys to the prompt that ends it (Return, Escape): whether it went. A loaded X server now and then
    // loses a key that follows typed text; when nothing happened the key is pressed once more.
    bool endPrompt(const std::string &caption, const std::string &keys)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            releaseModifiers();
            if (!press(keys))
                return false;
            if (within(10s, [&] { return visibleNamed(caption) == 0; }))
                return true;
            // A box over the prompt (a refused name) has taken the key: the prompt is not ended by it.
            if (visibleNamed("Kestrane") >= 2)
                return false;
        }
        picture("naming-prompt-stayed");
        return false;
    }
    // File, Save (Ctrl+S) of the show, done once the file is written anew.
    bool save(const std::string &path)
    {
        const auto before = fs::last_write_time(path);
        if (mainKey("ctrl+s") && within(20s, [&] { return fs::last_write_time(path) != before; }))
            return true;
        picture("naming-unsaved");
        return false;
    }
    // The names of the six objects in the saved show.
    Names savedNames(const std::string &path)
    {
        Names names;
        readShow(path, [&](KestraneDocument &show) {
            IKSObjects *objects = show.GetObjects();
            const auto at = [&](LONG type, DWORD position) {
                COMPtr<IIndex> container;
                objects->GetContainer(type, container.put());
                return nameOf(container.get(), position);
            };
            names = {at(4, 0), at(2, 0), at(2, 1), at(6, 0), at(7, 0), at(12, 0)};
        });
        return names;
    }
};

TEST_F(NamingProgramOnScreen, TheExplorersRenameTakesANewNameAsOneStepAndRefusesUsedAndEmptyNames)
{
    const std::string path = shows.file("naming.ksshow");
    writeShow(path, [](KestraneDocument &show) {
        LightingEngine &engine = *show.GetLightingEngine();
        COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
        engine.Containers().Append(EngineContainers::kEffects, chase.get());
        COMPtr<IScene> wash(static_cast<IScene *>(CreateSceneEffect(show.GetChannelMap(), nullptr)));
        wash->SetName(ORX::String("Wash"));
        engine.Containers().Append(EngineContainers::kEffects, wash.get());
        for (const char *page : {"Main", "Second"})
            ASSERT_EQ(show.CreateSubmasterPage(ORX::String(page)), S_OK);
        for (const char *name : {"Truss", "Boom"})
        {
            COMPtr<IPosition> position(static_cast<IPosition *>(new Position(ORX::String(name))));
            ASSERT_EQ(show.GetPositions()->Append(position.get()), S_OK);
        }
        for (const char *name : {"Stage Left", "Stage Right"})
        {
            COMPtr<ILocation> location(static_cast<ILocation *>(new Location(ORX::String(name))));
            ASSERT_EQ(show.GetLocations()->Append(location.get()), S_OK);
        }
    });
    const Names original = savedNames(path);
    ASSERT_EQ(original, (Names{"Straight 0-10%", "Chase", "Wash", "Main", "Truss", "Stage Left"}));

    start({path});
    ASSERT_TRUE(enlargeShow());
    ASSERT_TRUE(openExplorer());

    struct Node
    {
        const char *name;
        int folder;
        int item;
        // Where "Rename" stands in the node's menu, and the prompt's type name.
        int entry;
        // The name of another object of its collection, and a new one.
        std::string used;
        std::string fresh;
    };
    const Node nodes[] = {
        {"a profile", kProfilesFolder, 0, 1, "Straight 0-20%", "House"},
        {"a sequence", kEffectsFolder, 0, 0, "Wash", "Ballyhoo"},
        // The sequence's name by then.
        {"a sub-scene", kEffectsFolder, 1, 0, "Wash 2", "Glow"},
        {"a submaster page", kSubmastersFolder, 0, 0, "Second", "Act One"},
        {"a position", kPositionsFolder, 0, 0, "Boom", "Front Truss"},
        {"a location", kLocationsFolder, 0, 0, "Stage Right", "Centre"},
    };
    // A used name: refused with a box, the prompt back holding the refused text; that name with " 2" is
    // taken. Saved, each object has that name.
    bool pictured = false;
    Names taken;
    for (const Node &n : nodes)
    {
        ASSERT_TRUE(selectNode(n.folder, n.item)) << n.name;
        ASSERT_TRUE(chooseEntry(n.entry, "Rename")) << n.name;
        if (!pictured)
            picture("naming-rename-prompt");
        ASSERT_TRUE(typeChecked(n.used) && endPrompt("Rename", "Return")) << n.name;
        ASSERT_TRUE(refusedAndBack("Rename", pictured ? "" : "naming-refused")) << n.name;
        EXPECT_TRUE(fieldHolds(n.used)) << n.name << ": the prompt back holds the refused name";
        ASSERT_TRUE(typeChecked(n.used + " 2") && endPrompt("Rename", "Return")) << n.name;
        EXPECT_EQ(visibleNamed("Kestrane"), 1) << n.name << ": \"" << n.used << " 2\" is taken";
        ASSERT_TRUE(leaveNode()) << n.name;
        taken.push_back(n.used + " 2");
        pictured = true;
    }
    ASSERT_TRUE(save(path));
    EXPECT_EQ(savedNames(path), taken);

    // A new name for each; then for each a prompt cancelled and a name of blanks refused, which change
    // nothing and leave no step behind.
    for (const Node &n : nodes)
    {
        ASSERT_TRUE(selectNode(n.folder, n.item)) << n.name;
        ASSERT_TRUE(chooseEntry(n.entry, "Rename")) << n.name;
        ASSERT_TRUE(focusedKey("ctrl+a") && type(n.fresh) && endPrompt("Rename", "Return")) << n.name;
        EXPECT_EQ(visibleNamed("Kestrane"), 1) << n.name << ": no box";
        ASSERT_TRUE(leaveNode()) << n.name;
    }
    for (const Node &n : nodes)
    {
        ASSERT_TRUE(selectNode(n.folder, n.item)) << n.name;
        ASSERT_TRUE(chooseEntry(n.entry, "Rename")) << n.name;
        ASSERT_TRUE(focusedKey("ctrl+a") && type("Ignored") && endPrompt("Rename", "Escape")) << n.name;
        EXPECT_EQ(visibleNamed("Kestrane"), 1) << n.name << ": no box";
        ASSERT_TRUE(chooseEntry(n.entry, "Rename")) << n.name;
        ASSERT_TRUE(focusedKey("ctrl+a BackSpace space space") && endPrompt("Rename", "Return")) << n.name;
        ASSERT_TRUE(refusedAndBack("Rename", "")) << n.name;
        ASSERT_TRUE(endPrompt("Rename", "Escape")) << n.name;
        ASSERT_TRUE(leaveNode()) << n.name;
    }
    // Six undos take back the six new names, the last first; three redos give the first three theirs again:
    // each new name was one step, and nothing after them left one.
    ASSERT_TRUE(mainKey("ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+shift+z ctrl+shift+z ctrl+shift+z"));
    ASSERT_TRUE(save(path));
    Names expected = taken;
    for (std::size_t i = 0; i < 3; ++i)
        expected[i] = nodes[i].fresh;
    EXPECT_EQ(savedNames(path), expected);
}

TEST_F(NamingProgramOnScreen, SetupPositionsAddsAPositionNamedInItsPromptAndRenamesOneOnADoubleClick)
{
    const std::string path = shows.file("positions.ksshow");
    writeShow(path, [](KestraneDocument &) {});
    start({path});
    ASSERT_TRUE(enlargeShow());
    const auto positions = [&] {
        std::vector<std::string> names;
        readShow(path, [&](KestraneDocument &show) {
            IContainer *container = show.GetPositions();
            DWORD count = 0;
            container->GetCount(&count);
            for (DWORD i = 0; i < count; ++i)
                names.push_back(nameOf(container, i));
        });
        return names;
    };
    const auto openPositions = [&] {
        return clickMenu(kSetupTitle) && key("Down Down Down Return") && awaitPrompt("Positions");
    };
    // Setup, Positions...: the list of the show's positions; Add makes one and asks its name at once.
    ASSERT_TRUE(openPositions());
    ASSERT_TRUE(focusedKey("alt+a"));
    ASSERT_TRUE(awaitPrompt("Rename Position"));
    ASSERT_TRUE(typeChecked("Front Truss"));
    picture("naming-new-position");
    ASSERT_TRUE(endPrompt("Rename Position", "Return"));
    // Back in the list, OK puts the position in the show, which counts as changed: Save writes it.
    ASSERT_TRUE(awaitPrompt("Positions"));
    ASSERT_TRUE(endPrompt("Positions", "Return"));
    ASSERT_TRUE(save(path));
    EXPECT_EQ(positions(), (std::vector<std::string>{"Front Truss"}));

    // A double click on its line asks its name again; the new name stays, and the show can be saved again.
    ASSERT_TRUE(openPositions());
    const QRect list = windowRect("Positions");
    ASSERT_FALSE(list.isEmpty());
    ASSERT_TRUE(doubleClickAt(list.left() + 60, list.top() + 20));
    ASSERT_TRUE(awaitPrompt("Rename Position"));
    ASSERT_TRUE(typeChecked("Balcony Rail"));
    ASSERT_TRUE(endPrompt("Rename Position", "Return"));
    ASSERT_TRUE(awaitPrompt("Positions"));
    ASSERT_TRUE(endPrompt("Positions", "Return"));
    ASSERT_TRUE(save(path));
    EXPECT_EQ(positions(), (std::vector<std::string>{"Balcony Rail"}));

    // The prompt takes a position's name of at most 32 characters: of 42 typed, the first 32 stay.
    ASSERT_TRUE(openPositions());
    ASSERT_TRUE(doubleClickAt(list.left() + 60, list.top() + 20));
    ASSERT_TRUE(awaitPrompt("Rename Position"));
    const std::string typed = "Upstage Electric Number Two Over The Apron";
    ASSERT_EQ(typed.size(), 42u);
    bool held = false;
    for (int attempt = 0; attempt < 3 && !held; ++attempt)
    {
        releaseModifiers();
        ASSERT_TRUE(focusedKey("ctrl+a") && type(typed));
        held = fieldHolds(typed.substr(0, 32));
    }
    ASSERT_TRUE(held) << "the field holds the first 32 characters";
    ASSERT_TRUE(endPrompt("Rename Position", "Return"));
    ASSERT_TRUE(awaitPrompt("Positions"));
    ASSERT_TRUE(endPrompt("Positions", "Return"));
    ASSERT_TRUE(save(path));
    EXPECT_EQ(positions(), (std::vector<std::string>{typed.substr(0, 32)}));
}

} // namespace
