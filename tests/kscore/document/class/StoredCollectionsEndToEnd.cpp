// The running program knows when the show has changed when a window adds to, takes from or reorders one of
// the show's collections without an undo step: the explorer's New Macro, New Profile, Create Copy and New
// Location, the macro view's Add, Insert, Edit and Delete Action, the cue pallete's Delete, the sequence
// steps window's Delete Step, Up and Down, and the channel sheet's colour favourites' "Add >>". Each is
// asked about when the show closes and Yes keeps it in the show file; the same window used without a change,
// or with a change set back, asks only whether to close. The rows of StoredChangesOnScreen.h, each driven
// through the X server as a user drives it; the show file is read back as the program reads it.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/class/MacroCommandSet.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/objects/IKSColour.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Location.h"
#include "tests/kscore/document/class/StoredChangesOnScreen.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IKSObjects.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/IStandardMsgFactory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace stored_collections {
using namespace program_driver;
using namespace std::chrono_literals;

// The collections of the show's objects by their numbers in its registry of named collections.
constexpr LONG kProfilesType = 4;
constexpr LONG kLocationsType = 12;
constexpr LONG kMacrosType = 15;

std::string nameOf(IUnknown *object)
{
    COMPtr<INameableObject> named = QueryAs<INameableObject>(object);
    const IAutoORXString *name = named ? named->GetName() : nullptr;
    return name ? name->narrow() : "(no name)";
}

// The items of a container: how many, and the names of each after the first that many.
std::string namesIn(IContainer *container, DWORD skipped = 0)
{
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return "(no container)";
    std::string names = std::to_string(count);
    for (DWORD i = skipped; i < count; ++i)
    {
        COMPtr<IUnknown> item;
        container->GetItemAs(i, IID_IUnknown, item.putVoid());
        names += (i == skipped ? ": " : ", ") + nameOf(item.get());
    }
    return names;
}

class StoredCollectionsEndToEnd : public StoredChangesOnScreen
{
protected:
    // The explorer's folders from the top.
    static constexpr int kEffectsFolder = 4;
    static constexpr int kMacrosFolder = 7;
    static constexpr int kProfilesFolder = 9;
    static constexpr int kLocationsFolder = 10;
    // A point inside the explorer's tree, below its folders.
    static constexpr QPoint kExplorerTree{60, 400};
    // The sequence view in the explorer's pane: its Up and Down buttons and its steps grid (the first step's
    // row and the rows' step).
    static constexpr QPoint kUpButton{307, 72};
    static constexpr QPoint kDownButton{339, 72};
    static constexpr QPoint kFirstStepRow{300, 117};
    static constexpr int kStepRowStep = 19;
    // The design view's side tabs: Cue Pallette, and the pallete's first button under it.
    static constexpr QPoint kCuePalleteTab{1336, 502};
    static constexpr QPoint kFirstPalleteButton{1287, 545};
    // The Macro View at the frame's top left corner: its first step's row and the rows' step.
    static constexpr QPoint kFirstMacroRow{200, 49};
    static constexpr int kMacroRowStep = 17;
    // The channel sheet, put where it covers no tile: its Colour tab, the page's "Add >>" and the sheet's OK,
    // from its top left corner.
    static constexpr const char *kSheet = "Channel 1";
    static constexpr QPoint kSheetPlace{300, 100};
    static constexpr QPoint kColourTab{180, 20};
    static constexpr QPoint kAddFavourite{350, 75};
    static constexpr QPoint kSheetOk{369, 414};

    // The profiles, the locations or the macros of the show read: how many, and the names of those past the
    // ones the show held when written (the default show's profiles come with every new show).
    static std::string Profiles(KestraneDocument &show)
    {
        return namesIn(show.GetProfiles(), kDefaultProfiles);
    }
    static std::string Locations(KestraneDocument &show) { return namesIn(show.GetLocations()); }
    static std::string Macros(KestraneDocument &show)
    {
        COMPtr<IContainer> macros;
        QueryAs<IRootDocument>(show.GetDocument())->GetMacros(macros.put());
        return namesIn(macros.get());
    }
    // How many profiles a new show has.
    static constexpr DWORD kDefaultProfiles = 10;
    // Two of the show's macro steps: Select All, and Adjust Fixed (%), whose one value is the amount.
    static constexpr ZAFId kSelectAll = 0x80110006;
    static constexpr ZAFId kAdjustFixedPercent = 0x8011000C;

    // The steps of the show's first macro: each step's name in the show's set of macro steps and its values.
    static std::string MacroSteps(KestraneDocument &show)
    {
        COMPtr<IContainer> macros;
        QueryAs<IRootDocument>(show.GetDocument())->GetMacros(macros.put());
        COMPtr<IMessageContainer> steps;
        if (!macros || FAILED(macros->GetItemAs(0, IMessageContainer::iid, steps.putVoid())) || !steps)
            return "(no macro)";
        DWORD count = 0;
        steps->GetCount(&count);
        std::string listed;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IMessage> step;
            steps->GetAt(i, step.put());
            ZAFId id = 0;
            void *data = nullptr;
            if (step)
            {
                step->GetId(&id);
                step->GetData(&data);
            }
            std::string name = "(unknown step)";
            for (const MacroCommandEntry &entry : MacroCommandSet())
                if (entry.id == id)
                    name = entry.name;
            std::ostringstream values;
            if (data)
                BinStruct::CopyOf(data).Dump(values);
            listed += (i ? " / " : "") + name + (values.str().empty() ? "" : " (" + values.str() + ")");
        }
        return listed;
    }
    // The names of the cues of the show's cue pallete.
    static std::string Pallete(KestraneDocument &show) { return namesIn(show.GetCuePalette()); }
    // The names of the steps of the show's first effect, a sequence.
    static std::string Steps(KestraneDocument &show)
    {
        COMPtr<ISequence> sequence;
        show.GetEffects()->GetItemAs(0, ISequence::iid, sequence.putVoid());
        COMPtr<IContainer> steps;
        if (!sequence || FAILED(sequence->GetSteps(steps.put())) || !steps)
            return "(no sequence)";
        DWORD count = 0;
        steps->GetCount(&count);
        std::string names;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ISequenceStep> step;
            steps->GetItemAs(i, ISequenceStep::iid, step.putVoid());
            ORX::String name;
            if (step)
                step->GetName(&name);
            names += (i ? ", " : "") + name.narrow();
        }
        return names;
    }
    // The show's favourite colours, as the Colour page lists them.
    static std::string Favourites(KestraneDocument &show)
    {
        IContainer *favourites = show.GetColourPresets();
        DWORD count = 0;
        if (!favourites || FAILED(favourites->GetCount(&count)))
            return "(no favourites)";
        std::string listed = std::to_string(count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IKSColour> colour;
            favourites->GetItemAs(i, IKSColour::iid, colour.putVoid());
            listed += (i ? ", " : ": ") + (colour ? colour->GetDescription().narrow() : "(none)");
        }
        return listed;
    }

    // The shows the rows start from, beyond the default: a macro of two steps (Select All, then Adjust
    // Fixed (%) by 40) named "Look"; a location; a cue "Warm" in the cue pallete beside Q1; the sequence
    // "Chase" of the steps One, Two and Three; one colour-mixing light, red, green and blue on DMX 2 to 4.
    static void AddMacro(KestraneDocument &show)
    {
        COMPtr<IMacro> macro;
        ASSERT_EQ(GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid()),
                  S_OK);
        COMPtr<IMessageContainer> steps = QueryAs<IMessageContainer>(macro.get());
        IStandardMsgFactory *messages = GetStandardMsgFactory();
        COMPtr<IMessage> selectAll;
        COMPtr<IMessage> adjust;
        ASSERT_EQ(messages->CreateEmptyMessage(kSelectAll, 0, 0, 0, nullptr, selectAll.put()), S_OK);
        BinStruct amount(BinStruct::Int32);
        amount.SetInt32(0, 40);
        ASSERT_EQ(messages->CreateMessage(kAdjustFixedPercent, 0, 0, 0, nullptr, amount.Data(), adjust.put()),
                  S_OK);
        ASSERT_TRUE(steps && SUCCEEDED(steps->Add(selectAll.get())) && SUCCEEDED(steps->Add(adjust.get())));
        ORX::String name("Look");
        QueryAs<IModifyMacro>(macro.get())->SetName(&name);
        COMPtr<IContainer> macros;
        ASSERT_EQ(QueryAs<IRootDocument>(show.GetDocument())->GetMacros(macros.put()), S_OK);
        ASSERT_EQ(macros->Append(macro.get()), S_OK);
    }
    // A cue keeps its class without a reference: the class outlives the save that asks the cue for its id.
    COMPtr<SceneCueClass> cueClass{new SceneCueClass};
    void AddToPallete(KestraneDocument &show)
    {
        COMPtr<ICue> made;
        ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(&show), made.put()), S_OK);
        static_cast<SceneCue *>(made.get())->Information()->SetName(ORX::String("Warm"));
        ASSERT_EQ(show.AddCueToPalette(made.get()), S_OK);
    }
    static void AddSequence(KestraneDocument &show)
    {
        LightingEngine &engine = *show.GetLightingEngine();
        COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
        ASSERT_TRUE(chase);
        for (const char *name : {"One", "Two", "Three"})
        {
            COMPtr<IScene> look = engine.Edits().NewScene();
            ASSERT_EQ(
                chase->AddStep(-1, ORX::String(name), 100, 500, 500, QueryAs<ILightSource>(look.get()).get()),
                S_OK);
        }
        engine.Containers().Append(EngineContainers::kEffects, chase.get());
    }
    void writeColourLightShow(const std::string &path)
    {
        writeShow(path, [](KestraneDocument &show) {
            COMPtr<FixtureClass> mixer(new FixtureClass(1, 1));
            mixer->Attributes().Slot(kAttributeIntensity)->dmx[0] = 0;
            DWORD dmx = 1;
            for (DWORD type : {kAttributeRed, kAttributeGreen, kAttributeBlue})
            {
                AttributeSlot *slot = mixer->Attributes().Slot(type);
                slot->impl = kImpl8;
                slot->dmx[0] = dmx++;
            }
            mixer->Attributes().AssignByteOffsets();
            mixer->Name().SetText(ORX::String("Mixer"), DWORD{0});
            ASSERT_EQ(
                show.AddFixtures(kNoIndex, false, 1, mixer.get(), {{0.0, 0.0}}, ORX::String("Mixer"), 0),
                S_OK);
            const DWORD dimmer = 0;
            ASSERT_EQ(show.SoftPatchFixtures(1, &dimmer), S_OK);
        });
    }

    // The Explorer tab shown, its tree holding the keyboard on its first folder.
    bool openExplorer()
    {
        return click(kExplorerTabX, kTabStripY) && click(kExplorerTree.x(), kExplorerTree.y()) &&
               frameKey("Home");
    }
    // The folder (counted from the top) selected with keys, or the item at that place in it when one is
    // given: the folder opened with the right arrow, then down to the item.
    bool selectNode(int folder, int item = -1)
    {
        std::string keys = "Home";
        for (int i = 0; i < folder; ++i)
            keys += " Down";
        if (item >= 0)
            keys += " Right";
        for (int i = 0; i <= item; ++i)
            keys += " Down";
        return frameKey(keys);
    }
    // The selected node's menu from the Menu key, shown.
    bool nodeMenu()
    {
        windowsBeforeMenu = visibleWindows();
        if (!frameKey("Menu") || !within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }))
        {
            picture("stored-collections-node-menu-unshown");
            return false;
        }
        picture("stored-collections-node-menu");
        return true;
    }
    // That menu's entry that many places down chosen, as the menu went.
    bool nodeCommand(int entry)
    {
        if (!nodeMenu())
            return false;
        std::string keys;
        for (int i = 0; i <= entry; ++i)
            keys += "Down ";
        return chooseUntilMenusGone(keys + "Return");
    }
    // The explorer's node and its menu's entry: the folder, or its item when one is given.
    bool explorerCommand(int folder, int item, int entry)
    {
        return openExplorer() && selectNode(folder, item) && nodeCommand(entry) && settle();
    }

    // Tools, Macros, Macro View... (the submenu's last entry): the show's one macro in a view of its own
    // filling the frame.
    bool openMacroView()
    {
        const QRect frame = frameRect();
        const QImage before = screen();
        // The view's grid turns white what was not, every other pixel of every other line counted.
        const auto turnedWhite = [&] {
            const QImage now = screen();
            int count = 0;
            for (int y = frame.top(); y <= frame.bottom(); y += 2)
                for (int x = frame.left(); x <= frame.right(); x += 2)
                    count += (now.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF &&
                                     (before.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF
                                 ? 1
                                 : 0;
            return count;
        };
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (!clickMenu(kToolsTitle) || !key("Down Right Up Return"))
                return false;
            if (within(20s, [&] { return turnedWhite() > 12500; }))
            {
                picture("stored-collections-macro-view");
                return true;
            }
            closeMenus();
        }
        picture("stored-collections-macro-view-unshown");
        return false;
    }
    // The macro view's row menu on that row (the row past the last: Add Action), and the entry of its key
    // ("i" Insert or Add Action, "e" Edit, "d" Delete).
    bool macroRowCommand(int row, const std::string &entry)
    {
        const QPoint at = kFirstMacroRow + QPoint(0, row * kMacroRowStep);
        return contextMenu(at, "stored-collections-macro-menu") && chooseUntilMenusGone(entry);
    }
    // The macro view's row menu on that row and the entry of its key, whose dialog of that title then shows
    // in the menu's place: pictured and given the keyboard.
    bool macroRowDialog(int row, const std::string &entry, const std::string &title)
    {
        const QPoint at = kFirstMacroRow + QPoint(0, row * kMacroRowStep);
        if (!contextMenu(at, "stored-collections-macro-menu") ||
            !sendUntil([&] { return windowShows(title, 1); }, [&] { return settle() && key(entry); }))
            return false;
        focusWindow(title);
        settle();
        picture("stored-collections-" + title);
        return true;
    }

    // The steps grid's row (from 0) chosen in its row menu by its key: "d" Delete Step.
    bool stepMenu(int row, const std::string &entry)
    {
        const QPoint at = kFirstStepRow + QPoint(70, row * kStepRowStep);
        return contextMenu(at, "stored-collections-step-menu") && chooseUntilMenusGone(entry);
    }
    // The step's row (from 0) clicked, then the tool bar's button.
    bool moveStep(int row, QPoint button)
    {
        const QPoint at = kFirstStepRow + QPoint(0, row * kStepRowStep);
        return click(at.x(), at.y()) && click(button.x(), button.y()) && settle();
    }

    // The light's tile menu and its first entry, Properties: the channel sheet, put at its place.
    bool openChannelSheet()
    {
        const auto [x, y] = ProgramOnScreen::tile(1);
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt)
        {
            if (!contextMenu(QPoint(x, y), "stored-collections-tile-menu") || !key("Down Return"))
                return false;
            shown = windowShows(kSheet, 100);
            if (!shown)
                closeMenus();
        }
        if (!shown)
            return false;
        run("xdotool search --onlyvisible --name '^" + std::string(kSheet) + "$' windowmove --sync " +
            std::to_string(kSheetPlace.x()) + " " + std::to_string(kSheetPlace.y()));
        return within(10s, [] { return windowRect(kSheet).topLeft() == kSheetPlace; }) &&
               clickInWindow(kSheet, kColourTab) && settle();
    }
    bool okChannelSheet()
    {
        picture("stored-collections-colour-page");
        return clickInWindow(kSheet, kSheetOk) && within(20s, [] { return !windowShows(kSheet, 1); });
    }
};

TEST_F(StoredCollectionsEndToEnd, TheExplorersNewAndCopiedObjectsAreAskedAboutAndSaved)
{
    // The entries of the nodes' menus: the Macros folder's Organize..., Properties..., New Macro; the
    // Profiles folder's Organize..., New Profile; the Locations folder's New Location; a macro's or a
    // profile's Create Copy first.
    const std::vector<Row> rows = {
        {"Explorer, Macros, New Macro", [&] { return explorerCommand(kMacrosFolder, -1, 2); }, true, Macros,
         "2: Look, Unnamed (1) "},
        {"Explorer, a macro's Create Copy", [&] { return explorerCommand(kMacrosFolder, 0, 0); }, true,
         Macros, "2: Look, Copy  (1) of Look"},
        {"Explorer, Profiles, New Profile", [&] { return explorerCommand(kProfilesFolder, -1, 1); }, true,
         Profiles, "11: Unnamed (1) "},
        {"Explorer, a profile's Create Copy", [&] { return explorerCommand(kProfilesFolder, 0, 0); }, true,
         Profiles, "11: Copy  (1) of Straight 0-10%"},
        {"Explorer, Locations, New Location", [&] { return explorerCommand(kLocationsFolder, -1, 0); }, true,
         Locations, "1: Un-named"},
        {"Explorer, the Macros folder's menu shown and closed",
         [&] { return openExplorer() && selectNode(kMacrosFolder) && nodeMenu() && closeMenus(); }, false,
         Macros, ""},
    };
    runRows(rows, "explorer", defaultShowWith(AddMacro));
}

TEST_F(StoredCollectionsEndToEnd, TheMacroViewsActionsAreAskedAboutAndSaved)
{
    // New Macro Step lists the steps under their categories: the first category (Submasters) opened and its
    // first step (Load Submaster Page) chosen, OK.
    const auto chooseFirstStep = [&] {
        return focusedKey("Home Right Down") && keysUntilGone("New Macro Step", "Return");
    };
    // Edit Action of Adjust Fixed (%): its Amount field, in the dialog's units (209 by 50).
    const auto typeAmount = [&](const std::string &amount) {
        return clickInDialog("Edit Action", 209, 50, 140, 14) && typeChecked(amount);
    };
    // The macro's two steps are rows 0 and 1; row 2 lies past them.
    const std::vector<Row> rows = {
        {"Macro View, Add Action, OK",
         [&] { return openMacroView() && macroRowDialog(2, "a", "New Macro Step") && chooseFirstStep(); },
         true, MacroSteps, "Select All / Adjust Fixed (%) (40) / Load Submaster Page (\"\")"},
        {"Macro View, Insert Action on the first step, OK",
         [&] { return openMacroView() && macroRowDialog(0, "i", "New Macro Step") && chooseFirstStep(); },
         true, MacroSteps, "Load Submaster Page (\"\") / Select All / Adjust Fixed (%) (40)"},
        {"Macro View, Edit of the second step, its amount typed, OK",
         [&] {
             return openMacroView() && macroRowDialog(1, "e", "Edit Action") && typeAmount("55") &&
                    keysUntilGone("Edit Action", "Return");
         },
         true, MacroSteps, "Select All / Adjust Fixed (%) (55)"},
        {"Macro View, Delete of the first step", [&] { return openMacroView() && macroRowCommand(0, "d"); },
         true, MacroSteps, "Adjust Fixed (%) (40)"},
        {"Macro View, Edit of the second step, its amount typed, Cancel",
         [&] {
             return openMacroView() && macroRowDialog(1, "e", "Edit Action") && typeAmount("55") &&
                    keysUntilGone("Edit Action", "Escape");
         },
         false, MacroSteps, ""},
        {"Macro View, Edit of the second step, its amount typed and set back, OK",
         [&] {
             return openMacroView() && macroRowDialog(1, "e", "Edit Action") && typeAmount("55") &&
                    typeChecked("40") && keysUntilGone("Edit Action", "Return");
         },
         false, MacroSteps, ""},
    };
    runRows(rows, "macro-view", defaultShowWith(AddMacro));
}

TEST_F(StoredCollectionsEndToEnd, TheCuePalletesDeleteIsAskedAboutAndSaved)
{
    const auto palleteCommand = [&](const std::string &entry) {
        return click(kCuePalleteTab.x(), kCuePalleteTab.y()) && settle() &&
               contextMenu(kFirstPalleteButton, "stored-collections-pallete-menu") &&
               chooseUntilMenusGone(entry);
    };
    const std::vector<Row> rows = {
        {"design view, Cue Pallette, a cue's Delete", [&] { return palleteCommand("d"); }, true, Pallete,
         "0"},
        {"design view, Cue Pallette, a cue's menu closed", [&] { return palleteCommand("Escape"); }, false,
         Pallete, ""},
    };
    runRows(rows, "pallete", defaultShowWith([&](KestraneDocument &show) { AddToPallete(show); }));
}

TEST_F(StoredCollectionsEndToEnd, TheSequenceStepsWindowsChangesAreAskedAboutAndSaved)
{
    const auto showSteps = [&] {
        if (!openExplorer() || !selectNode(kEffectsFolder, 0) || !settle())
            return false;
        picture("stored-collections-steps");
        return true;
    };
    const std::vector<Row> rows = {
        {"Explorer, a sequence's steps, Delete Step of the second",
         [&] { return showSteps() && stepMenu(1, "d"); }, true, Steps, "One, Three"},
        {"Explorer, a sequence's steps, the second Up", [&] { return showSteps() && moveStep(1, kUpButton); },
         true, Steps, "Two, One, Three"},
        {"Explorer, a sequence's steps, the second Down",
         [&] { return showSteps() && moveStep(1, kDownButton); }, true, Steps, "One, Three, Two"},
        {"Explorer, a sequence's steps, the second Up, then Down",
         [&] { return showSteps() && moveStep(1, kUpButton) && moveStep(0, kDownButton); }, false, Steps, ""},
        {"Explorer, a sequence's steps shown, a step chosen",
         [&] {
             return showSteps() && click(kFirstStepRow.x(), kFirstStepRow.y() + kStepRowStep) && settle();
         },
         false, Steps, ""},
    };
    runRows(rows, "steps", defaultShowWith(AddSequence));
}

// The channel sheet runs no action of its own on OK: what its pages change they change at once. The tile menu
// that opens it selects the light's channel, a step of the show's history that marks the show changed by
// itself: the show is saved before the sheet is used, so only what the sheet changes is asked about.
TEST_F(StoredCollectionsEndToEnd, TheColourFavouritesAddIsAskedAboutAndSaved)
{
    const auto openAndSave = [&] { return openChannelSheet() && saveFront(rowShow); };
    const std::vector<Row> rows = {
        {"channel sheet, Colour, Add >>, OK",
         [&] {
             return openAndSave() && clickInWindow(kSheet, kAddFavourite) && settle() && okChannelSheet();
         },
         true, Favourites, "1: Un-named: (0, 0, 0)"},
        {"channel sheet, Colour, OK with nothing changed", [&] { return openAndSave() && okChannelSheet(); },
         false, Favourites, ""},
    };
    runRows(rows, "favourites", [&](const std::string &path) { writeColourLightShow(path); });
}

} // namespace stored_collections
