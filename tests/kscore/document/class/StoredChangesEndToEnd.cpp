// The running program knows when the show has changed, whichever window changed it: a value that a window
// writes straight into the show, with no undo step, is asked about when the show closes, and Yes keeps it in
// the show file; the same window closed with nothing changed, or with a value changed and set back before it
// closed, asks only whether to close. A row per window and field (the rows of StoredChangesOnScreen.h), each
// driven through the X server as a user drives it; the show file is read back as the program reads it. The
// windows that change the show's collections have their rows in StoredCollectionsEndToEnd.cpp.

#include "kscore/dialogs/ShowPropertiesDialog.h"
#include "kscore/document/ICueManager.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/TextItem.h"
#include "tests/kscore/document/class/StoredChangesOnScreen.h"
#include "tests/zafcore/documents/FileStreams.h"

#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace program_driver;
using namespace std::chrono_literals;

class StoredChangesEndToEnd : public StoredChangesOnScreen
{
protected:
    // Where the first layer's Show box stands in Layer Options, in the dialog's units.
    static constexpr int kShowBoxX = 203;
    static constexpr int kFirstLayerY = 25;
    // In Fixture Properties, from its top left corner: its Setup tab, and the Invert Pan box of that page
    // with the boxes below it that far apart.
    static constexpr QPoint kSetupTab{75, 18};
    static constexpr QPoint kInvertPanBox{26, 52};
    static constexpr int kSetupBoxStep = 26;
    // In the plan's Properties pane beside the plan, the Locked box with the Hide box below it.
    static constexpr QPoint kLockedBox{1239, 124};
    static constexpr QPoint kHideBox{1239, 146};

    // The period in milliseconds of the show's first periodic step source, as the show read holds it.
    static std::string FirstPeriod(KestraneDocument &show)
    {
        COMPtr<IStepSource> source;
        if (FAILED(show.GetLightingEngine()
                       ->Containers()
                       .Get(EngineContainers::kStepSources)
                       ->GetItemAs(0, IStepSource::iid, source.putVoid())) ||
            !source)
            return "(no source)";
        return std::to_string(static_cast<PeriodicStepSource *>(source.get())->PeriodMs());
    }
    // Setup, Event Sources... for the show, given the keyboard: its first row's "..." button has it.
    bool openEventSources()
    {
        if (setupCommand(kEventSourcesEntry, "Event Sources").isEmpty())
            return false;
        focusWindow("Event Sources");
        return settle();
    }
    // What Fixture Properties shows of the first light, as the show read holds it: its name, its dimmer, its
    // pan and tilt inversion and whether its fixture shows on the plan.
    static std::string FirstLightSheet(KestraneDocument &show)
    {
        COMPtr<IFixtureComp> light;
        ORX::String name;
        if (!show.GetCompartments() ||
            FAILED(show.GetCompartments()->GetItemAs(0, IFixtureComp::iid, light.putVoid())) || !light ||
            FAILED(light->GetName(&name)))
            return "(no light)";
        DWORD dimmer = static_cast<DWORD>(-1);
        light->GetDimmer(&dimmer);
        BYTE flags[3] = {};
        light->GetOrientationFlags(flags);
        COMPtr<IFixture> fixture;
        light->GetFixture(fixture.put());
        return name.narrow() + ", dimmer " +
               (static_cast<LONG>(dimmer) < 0 ? std::string("none")
                                              : DimmerNumberText(static_cast<LONG>(dimmer)).narrow()) +
               (flags[0] ? ", pan inverted" : "") + (flags[1] ? ", tilt inverted" : "") +
               (fixture && fixture->IsShownOnPlan() ? ", on the plan" : ", off the plan");
    }
    // The Fixtures tab, its first row chosen by its number and its menu's last entry, Fixture Properties: the
    // sheet, its first field (the light's name) holding the keyboard.
    bool openFixtureProperties()
    {
        constexpr QPoint kFirstRowNumber{20, 114};
        if (!click(kFixturesTabX, kTabStripY) || !settle() ||
            !click(kFirstRowNumber.x(), kFirstRowNumber.y()))
            return false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const std::ptrdiff_t before = visibleWindows();
            if (!rightClick(kFirstRowNumber.x(), kFirstRowNumber.y()) ||
                !within(10s, [&] { return visibleWindows() > before; }))
                continue;
            picture("stored-changes-fixture-menu");
            if (key("Up Return") && windowShows("Fixture Properties", 100))
                return settle();
        }
        return false;
    }
    // Lighting Plan, Layer Options... over the plan's tab: the dialog listing the layers.
    bool openLayerOptions()
    {
        constexpr int kPlanMenuTitle = 252;
        if (!click(kPlanTabX, kTabStripY) || !settle())
            return false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!clickMenu(kPlanMenuTitle) || !key("Down Return"))
                return false;
            if (windowShows("Layer Options", 100))
                return settle();
        }
        return false;
    }
    // Whether the show's first layer (Theatre) shows, as the show read holds it.
    static std::string FirstLayerShown(KestraneDocument &show)
    {
        const std::vector<const LayeredDrawing::Layer *> layers = show.Drawing()->LayerList();
        return layers.empty() ? "(no layer)" : layers.front()->visible ? "shown" : "hidden";
    }

    // Whether the plan's first text box is locked and hidden, as the show read holds it.
    static std::string PlanTextFlags(KestraneDocument &show)
    {
        for (const COMPtr<DrawingItem> &item : show.Drawing()->Items())
            if (dynamic_cast<const TextItem *>(item.get()))
                return std::string(item->IsLocked() ? "locked" : "free") + ", " +
                       (item->IsHidden() ? "hidden" : "shown");
        return "(no text)";
    }
    // The Lighting Plan tab and the text box at the plan's origin chosen by a click: the plan's Properties
    // pane shows its Locked and Hide boxes.
    bool selectTextBox()
    {
        if (!click(kPlanTabX, kTabStripY) || !settle() || !click(kPlanOrigin.x(), kPlanOrigin.y()) ||
            !settle())
            return false;
        picture("stored-changes-text-selected");
        return true;
    }
    // Edit Text's OK, clicked: Return and Tab stay in its text.
    bool okEditText()
    {
        return clickInDialog("Edit Text", 328, 201, 242, 187) &&
               within(20s, [] { return visibleNamed("Edit Text") == 0; });
    }

    // The window closed with Escape.
    bool closeEventSources() { return keysUntilGone("Event Sources", "Escape"); }

    // The design view's cue list (the show's window filling the frame): Q1's row and its Name, Prompt and
    // Notes cells, in the main window's client coordinates.
    static constexpr int kFirstCueRowY = 194;
    static constexpr int kNameCellX = 608;
    static constexpr int kPromptCellX = 753;
    static constexpr int kNotesCellX = 841;
    // Q1's cell of that column clicked twice (the first click chooses the cell, the second opens its editor
    // with the cell's text), the cursor put at the text's end and the text typed there; then the keys that
    // end the editing.
    bool typeIntoCell(int cellX, const std::string &text, const std::string &ending)
    {
        if (!click(cellX, kFirstCueRowY) || !settle() || !click(cellX, kFirstCueRowY) || !settle())
            return false;
        picture("stored-changes-cue-cell-editor");
        return key("End") && type(text) && key(ending) && settle();
    }

    // File, Show Properties...: the dialog, its first field (Director) holding the keyboard with its text
    // selected.
    bool openShowProperties()
    {
        return opensWindow(kFileTitle, kShowPropertiesFromFoot, "Show Properties",
                           "stored-changes-show-properties");
    }
};

TEST_F(StoredChangesEndToEnd, ShowPropertiesTextsAreAskedAboutAndSaved)
{
    const std::vector<Row> rows = {
        {"Show Properties, Director typed, OK",
         [&] {
             return openShowProperties() && typeChecked("Ann Vale") &&
                    keysUntilGone("Show Properties", "Return");
         },
         true, Director, "Ann Vale"},
        // A text the field committed as the keyboard left it stays after Cancel.
        {"Show Properties, Director typed and left, Cancel",
         [&] {
             return openShowProperties() && typeChecked("Bo Lind") && focusedKey("Tab") &&
                    keysUntilGone("Show Properties", "Escape");
         },
         true, Director, "Bo Lind"},
        {"Show Properties, OK with nothing changed",
         [&] { return openShowProperties() && keysUntilGone("Show Properties", "Return"); }, false, Director,
         ""},
        {"Show Properties, Director typed, left, set back and left, OK",
         [&] {
             return openShowProperties() && typeChecked("Cy Marr") && focusedKey("Tab") &&
                    focusedKey("shift+Tab") && focusedKey("ctrl+a BackSpace") && focusedKey("Tab") &&
                    keysUntilGone("Show Properties", "Return");
         },
         false, Director, ""},
    };
    runRows(rows, "properties");
}

TEST_F(StoredChangesEndToEnd, CueListTextCellsAreAskedAboutAndSaved)
{
    constexpr auto kName = CueText<&ICueInformation::GetName>;
    constexpr auto kPrompt = CueText<&ICueInformation::GetPrompt>;
    const std::vector<Row> rows = {
        {"cue list, Q1's Notes typed, Return", [&] { return typeIntoCell(kNotesCellX, " Y", "Return"); },
         true, CueNotes, " Y"},
        {"cue list, Q1's Notes typed, Escape", [&] { return typeIntoCell(kNotesCellX, " Z", "Escape"); },
         false, CueNotes, ""},
        {"cue list, Q1's Notes typed, Return, then set back, Return",
         [&] {
             return typeIntoCell(kNotesCellX, " Y", "Return") &&
                    typeIntoCell(kNotesCellX, "", "BackSpace BackSpace Return");
         },
         false, CueNotes, ""},
        {"cue list, Q1's Cue Name typed, Return", [&] { return typeIntoCell(kNameCellX, "Dawn", "Return"); },
         true, kName, "Dawn"},
        {"cue list, Q1's Cue Name typed, Return, then set back, Return",
         [&] {
             return typeIntoCell(kNameCellX, "Dawn", "Return") &&
                    typeIntoCell(kNameCellX, "", "ctrl+a BackSpace Return");
         },
         false, kName, ""},
        {"cue list, Q1's Prompt typed, Return",
         [&] { return typeIntoCell(kPromptCellX, "Stand by", "Return"); }, true, kPrompt, "Stand by"},
        {"cue list, Q1's Prompt typed, Escape", [&] { return typeIntoCell(kPromptCellX, "Go", "Escape"); },
         false, kPrompt, ""},
    };
    runRows(rows, "cues");
}

// Looking is no change: every tab of the show's main view shown in turn leaves the show unchanged.
TEST_F(StoredChangesEndToEnd, ShowingEveryTabLeavesTheShowUnchanged)
{
    // The tabs under the show's caption, left to right from Preview to Explorer, then Design View again.
    const std::vector<int> tabs = {120, 178, 248, 325, 390, 47};
    const Row row{"every tab shown",
                  [&] {
                      for (int x : tabs)
                          if (!click(x, kTabStripY) || !settle())
                              return false;
                      picture("stored-changes-tabs-shown");
                      return true;
                  },
                  false, CueNotes, ""};
    runRow(row, shows.file("tabs.ksshow"));
}

TEST_F(StoredChangesEndToEnd, EventSourcesPeriodsAreAskedAboutAndSaved)
{
    const std::vector<Row> rows = {
        // The row's controls in the order Tab takes them: "...", Running/Stopped, the slider, the period.
        {"Event Sources, the first row's period typed and left",
         [&] {
             return openEventSources() && focusedKey("Tab Tab Tab") && typeChecked("00:02.500") &&
                    focusedKey("Tab") && closeEventSources();
         },
         true, FirstPeriod, "2500"},
        {"Event Sources, the first row's source stopped or started",
         [&] { return openEventSources() && focusedKey("Tab space") && settle() && closeEventSources(); },
         false, FirstPeriod, ""},
        {"Event Sources, the first row's period set in its Step Source Properties, OK",
         [&] {
             if (!openEventSources() || !focusedKey("space") || !windowShows("Step Source Properties", 100))
                 return false;
             picture("stored-changes-step-source-properties");
             return typeChecked("00:03.000") && keysUntilGone("Step Source Properties", "Return") &&
                    closeEventSources();
         },
         true, FirstPeriod, "3000"},
        {"Event Sources, the first row's period typed, left, set back and left",
         [&] {
             return openEventSources() && focusedKey("Tab Tab Tab") && typeChecked("00:02.500") &&
                    focusedKey("Tab") && focusedKey("shift+Tab") && typeChecked("00:01.000") &&
                    focusedKey("Tab") && closeEventSources();
         },
         false, FirstPeriod, ""},
    };
    runRows(rows, "sources");
}

TEST_F(StoredChangesEndToEnd, FixturePropertiesAreAskedAboutAndSaved)
{
    // The sheet's Setup page, then one of its boxes clicked: Invert Pan, Invert Tilt, Show On Lighting Plan,
    // each 16 pixels below the one before.
    const auto clickSetupBox = [&](int box) {
        if (!clickInWindow("Fixture Properties", kSetupTab) || !settle())
            return false;
        picture("stored-changes-fixture-setup");
        return clickInWindow("Fixture Properties", kInvertPanBox + QPoint(0, box * kSetupBoxStep)) &&
               settle();
    };
    const auto ok = [&] { return keysUntilGone("Fixture Properties", "Return"); };
    const std::vector<Row> rows = {
        {"Fixtures view, Fixture Properties, the light's name typed, OK",
         [&] { return openFixtureProperties() && typeChecked("Spot L") && ok(); }, true, FirstLightSheet,
         "Spot L, dimmer 1:1, on the plan"},
        {"Fixtures view, Fixture Properties, OK with nothing changed",
         [&] { return openFixtureProperties() && ok(); }, false, FirstLightSheet, ""},
        {"Fixtures view, Fixture Properties, the dimmer typed, OK",
         [&] { return openFixtureProperties() && focusedKey("Tab") && typeChecked("2:7") && ok(); }, true,
         FirstLightSheet, "Dimmer, dimmer 2:7, on the plan"},
        {"Fixtures view, Fixture Properties, the dimmer typed, set back, OK",
         [&] {
             return openFixtureProperties() && focusedKey("Tab") && typeChecked("2:7") &&
                    typeChecked("1:1") && ok();
         },
         false, FirstLightSheet, ""},
        {"Fixtures view, Fixture Properties, Setup, Invert Pan, OK",
         [&] { return openFixtureProperties() && clickSetupBox(0) && ok(); }, true, FirstLightSheet,
         "Dimmer, dimmer 1:1, pan inverted, on the plan"},
        {"Fixtures view, Fixture Properties, Setup, Invert Tilt, OK",
         [&] { return openFixtureProperties() && clickSetupBox(1) && ok(); }, true, FirstLightSheet,
         "Dimmer, dimmer 1:1, tilt inverted, on the plan"},
        {"Fixtures view, Fixture Properties, Setup, Show On Lighting Plan, OK",
         [&] { return openFixtureProperties() && clickSetupBox(2) && ok(); }, true, FirstLightSheet,
         "Dimmer, dimmer 1:1, off the plan"},
        {"Fixtures view, Fixture Properties, Setup, Invert Pan twice, OK",
         [&] { return openFixtureProperties() && clickSetupBox(0) && clickSetupBox(0) && ok(); }, false,
         FirstLightSheet, ""},
    };
    runRows(rows, "fixtures");
}

TEST_F(StoredChangesEndToEnd, LayerOptionsAreAskedAboutAndSaved)
{
    // Layer Options (438 by 212 in its units): the first layer's Show box.
    const auto toggleFirstShow = [&] {
        if (!clickInDialog("Layer Options", 438, 212, kShowBoxX, kFirstLayerY) || !settle())
            return false;
        picture("stored-changes-layer-options");
        return true;
    };
    // Its OK button, clicked: Return stays with the grid once the grid has the keyboard.
    const auto ok = [&] {
        return clickInDialog("Layer Options", 438, 212, 352, 198) &&
               within(20s, [] { return visibleNamed("Layer Options") == 0; });
    };
    const std::vector<Row> rows = {
        {"Lighting Plan, Layer Options, the first layer's Show cleared, OK",
         [&] { return openLayerOptions() && toggleFirstShow() && ok(); }, true, FirstLayerShown, "hidden"},
        {"Lighting Plan, Layer Options, OK with nothing changed",
         [&] { return openLayerOptions() && keysUntilGone("Layer Options", "Return"); }, false,
         FirstLayerShown, ""},
    };
    runRows(rows, "layers");
}

TEST_F(StoredChangesEndToEnd, PlanTextEditedIsAskedAboutAndSaved)
{
    const std::vector<Row> rows = {
        {"Lighting Plan, a text box's Edit Text, typed, OK",
         [&] {
             return openEditText("stored-changes-text-menu") && typeChecked("Stage right") && okEditText();
         },
         true, PlanText, "Stage right"},
        {"Lighting Plan, a text box's Edit Text, OK with nothing changed",
         [&] { return openEditText("stored-changes-text-menu") && okEditText(); }, false, PlanText, ""},
    };
    runRows(rows, "text", [&](const std::string &path) { writeShow(path, AddTextBox); });
}

// The plan's Properties pane: a box of the Drawing Object group clicked for the selected item. Each click is
// a "Change properties" step of the show's history, which marks the show changed by itself; the rows hold
// what the show file keeps of the item's flags, and that choosing the item changes nothing.
TEST_F(StoredChangesEndToEnd, PlanItemFlagsAreAskedAboutAndSaved)
{
    const auto clickBox = [&](QPoint box) { return click(box.x(), box.y()) && settle(); };
    const std::vector<Row> rows = {
        {"Lighting Plan, a text box chosen, Properties, Locked",
         [&] { return selectTextBox() && clickBox(kLockedBox); }, true, PlanTextFlags, "locked, shown"},
        {"Lighting Plan, a text box chosen, Properties, Hide",
         [&] { return selectTextBox() && clickBox(kHideBox); }, true, PlanTextFlags, "free, hidden"},
        {"Lighting Plan, a text box chosen, nothing changed", [&] { return selectTextBox(); }, false,
         PlanTextFlags, ""},
    };
    runRows(rows, "flags", [&](const std::string &path) { writeShow(path, AddTextBox); });
}

// A show whose Director and Q1's notes were long, both shortened in the running program's windows and the
// show saved over its own file with File, Save: no stream of the file holds the old texts past its end, and
// each is byte for byte the stream that File, Save As... of the same show writes right after.
TEST_F(StoredChangesEndToEnd, TextsShortenedAndSavedOverTheFileLeaveNothingOfTheOldAndMatchASaveAs)
{
    const std::string longDirector = "Annabel Whitcombe-Vale of the Lyceum";
    const std::string longNotes = "Wait for the conductor's nod before the house lights go";
    const std::string path = shows.file("shortened.ksshow");
    defaultShowWith([&](KestraneDocument &show) {
        COMPtr<IAdjuster> director;
        ASSERT_EQ(show.Settings().GetAdjuster(ShowPropertiesDialog::kDirectorAdjuster, director.put()), S_OK);
        director->SetText(ORX::String(longDirector), true);
        COMPtr<IContainer> cues;
        COMPtr<ICueInformation> first;
        show.GetCueManager()->GetCues(cues.put());
        ASSERT_TRUE(cues && SUCCEEDED(cues->GetItemAs(0, ICueInformation::iid, first.putVoid())) && first);
        first->SetNotes(ORX::String(longNotes));
    })(path);
    readShow(path, [&](KestraneDocument &show) {
        EXPECT_EQ(Director(show), longDirector);
        EXPECT_EQ(CueNotes(show), longNotes);
    });
    startWith({path});
    const auto ended = programEndedOnLeaving();

    // Show Properties opens with the Director's text selected: "Di" takes its place.
    ASSERT_TRUE(openShowProperties() && typeChecked("Di") && keysUntilGone("Show Properties", "Return"))
        << ReadFile(bootLog());
    // Q1's Notes cell: its editor's text all chosen and deleted, "N" typed.
    ASSERT_TRUE(typeIntoCell(kNotesCellX, "", "ctrl+a BackSpace") && type("N") && key("Return") && settle())
        << ReadFile(bootLog());

    // File, Save (the entry under Close): the show's own file written anew.
    const auto written = std::filesystem::last_write_time(path);
    bool saved = false;
    for (int attempt = 0; attempt < 2 && !saved; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kFileTitle));
        ASSERT_TRUE(key("Down Down Down Down Down Down"));
        picture("stored-changes-file-save");
        ASSERT_TRUE(key("Return"));
        saved = within(20s, [&] { return std::filesystem::last_write_time(path) != written; });
    }
    ASSERT_TRUE(saved) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    const file_streams::Streams over = file_streams::StreamsOfFile(path);

    // File, Save As... of the same show, to a file of its own: the entry under Save, which the keys pass over
    // now that the show is saved.
    const std::string copy = shows.file("shortened copy.ksshow");
    fileDialogPicture = "stored-changes-save-as";
    ASSERT_TRUE(fileDialogOpenedBy(
        [&] {
            if (!clickMenu(kFileTitle) || !key("Down Down Down Down Down Down"))
                return false;
            picture("stored-changes-save-as-entry");
            return key("Return");
        },
        {copy}))
        << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return std::filesystem::exists(copy); })) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    program.reset();

    const file_streams::Streams made = file_streams::StreamsOfFile(copy);
    ASSERT_FALSE(made.empty());
    std::vector<std::string> overNames, madeNames;
    for (const auto &[name, bytes] : over)
        overNames.push_back(name);
    for (const auto &[name, bytes] : made)
        madeNames.push_back(name);
    EXPECT_EQ(overNames, madeNames);
    for (const auto &[name, bytes] : made)
    {
        const auto found = over.find(name);
        if (found == over.end())
            continue;
        EXPECT_EQ(found->second.size(), bytes.size()) << name;
        EXPECT_TRUE(found->second == bytes) << name;
    }
    for (const auto &[name, bytes] : over)
        for (const std::string &text : {longDirector, longNotes})
            EXPECT_FALSE(file_streams::HoldsText(bytes, text)) << name << " still holds \"" << text << "\"";
    readShow(path, [&](KestraneDocument &show) {
        EXPECT_EQ(Director(show), "Di");
        EXPECT_EQ(CueNotes(show), "N");
    });
}

} // namespace
