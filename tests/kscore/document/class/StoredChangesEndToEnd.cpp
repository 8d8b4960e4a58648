// The running program knows when the show has changed, whichever window changed it: a value that a window
// writes straight into the show, with no undo step, is asked about when the show closes, and Yes keeps it in
// the show file; the same window closed with nothing changed, or with a value changed and set back before it
// closed, asks only whether to close. One table, a row per window and field, each driven through the X
// server as a user drives it; the show file is read back as the program reads it.

#include "kscore/dialogs/ShowPropertiesDialog.h"
#include "kscore/document/ICueManager.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/TextItem.h"
#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using namespace program_driver;
using namespace std::chrono_literals;

// What a row does and what it expects: the window opened and used as the user does (false when a step
// failed), whether closing the show then asks to save it, and what the saved show file holds afterwards.
struct Row
{
    const char *name;
    std::function<bool()> use;
    bool asksToSave;
    std::function<std::string(KestraneDocument &)> read;
    std::string saved;
};

class StoredChangesEndToEnd : public TwoShowsOnScreen
{
protected:
    // Where the first layer's Show box stands in Layer Options, in the dialog's units.
    static constexpr int kShowBoxX = 203;
    static constexpr int kFirstLayerY = 25;
    static constexpr const char *kSaveQuestion =
        "KestraneDocument::QueryClose: asks whether to save the changes";
    static constexpr const char *kCloseQuestion =
        "KestraneDocument::QueryClose: asks whether to close the unchanged";

    // The show text of the adjuster, as the show read holds it.
    static std::string ShowText(KestraneDocument &show, DWORD adjusterId)
    {
        COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(static_cast<IKestraneDocument *>(&show));
        COMPtr<IAdjuster> adjuster;
        ORX::String text;
        if (!site || site->GetAdjuster(adjusterId, adjuster.put()) != S_OK || !adjuster ||
            FAILED(adjuster->GetText(&text)))
            return "(no text)";
        return text.narrow();
    }
    static std::string Director(KestraneDocument &show)
    {
        return ShowText(show, ShowPropertiesDialog::kDirectorAdjuster);
    }
    // The first cue's notes, as the show read holds them.
    static std::string CueNotes(KestraneDocument &show)
    {
        COMPtr<IContainer> cues;
        COMPtr<ICueInformation> information;
        ORX::String notes;
        if (!show.GetCueManager() || FAILED(show.GetCueManager()->GetCues(cues.put())) || !cues ||
            FAILED(cues->GetItemAs(0, ICueInformation::iid, information.putVoid())) || !information)
            return "(no cue)";
        information->GetNotes(&notes);
        return notes.narrow();
    }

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
    // A click on the period field of Step Source Properties: the dialog gives the keyboard to its slider
    // first. The field's middle, in the dialog's units (151 by 140): 99, 60.
    bool clickPeriodField()
    {
        const QRect dialog = windowRect("Step Source Properties");
        if (dialog.isEmpty())
            return false;
        const int x = dialog.left() + dialog.width() * 99 / 151;
        const int y = dialog.top() + dialog.height() * 60 / 140;
        return click(x - geometry["X"], y - geometry["Y"]);
    }
    // The first light's name, as the show read holds it.
    static std::string FirstLightName(KestraneDocument &show)
    {
        COMPtr<IFixtureComp> light;
        ORX::String name;
        if (!show.GetCompartments() ||
            FAILED(show.GetCompartments()->GetItemAs(0, IFixtureComp::iid, light.putVoid())) || !light ||
            FAILED(light->GetName(&name)))
            return "(no light)";
        return name.narrow();
    }
    // The Fixtures tab, its first row chosen by its number and its menu's last entry, Fixture Properties: the
    // sheet, its first field (the light's name) holding the keyboard.
    bool openFixtureProperties()
    {
        constexpr int kFixturesTabX = 325;
        constexpr int kTabY = 54;
        constexpr QPoint kFirstRowNumber{20, 114};
        if (!click(kFixturesTabX, kTabY) || !settle() || !click(kFirstRowNumber.x(), kFirstRowNumber.y()))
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
        constexpr int kPlanTabX = 248;
        constexpr int kTabY = 54;
        constexpr int kPlanMenuTitle = 252;
        if (!click(kPlanTabX, kTabY) || !settle())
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
    // A click at the point of the dialog of that title, in its own units (its width and height given in
    // them).
    bool clickInDialog(const std::string &title, int width, int height, int x, int y)
    {
        const QRect dialog = windowRect(title);
        if (dialog.isEmpty())
            return false;
        return click(dialog.left() + dialog.width() * x / width - geometry["X"],
                     dialog.top() + dialog.height() * y / height - geometry["Y"]);
    }
    // Whether the show's first layer (Theatre) shows, as the show read holds it.
    static std::string FirstLayerShown(KestraneDocument &show)
    {
        const std::vector<const LayeredDrawing::Layer *> layers = show.Drawing()->LayerList();
        return layers.empty() ? "(no layer)" : layers.front()->visible ? "shown" : "hidden";
    }

    // The text of the plan's first text box, as the show read holds it.
    static std::string PlanText(KestraneDocument &show)
    {
        for (const COMPtr<DrawingItem> &item : show.Drawing()->Items())
            if (const auto *text = dynamic_cast<const TextItem *>(item.get()))
                return text->Text().narrow();
        return "(no text)";
    }
    // A show whose plan holds one text box, around the plan's origin, and no light.
    static void AddTextBox(KestraneDocument &show)
    {
        COMPtr<DrawingItem> text(new TextItem);
        static_cast<TextItem *>(text.get())->SetText("Stage left");
        text->PointsMutable() = {{-1.0, 0.5}, {1.0, -0.5}};
        show.Drawing()->AddItem(text.get(), false);
    }
    // The Lighting Plan tab, a right click on the text box at the plan's origin and its menu's one entry,
    // Edit Text...: the dialog, its text holding the keyboard.
    bool openEditText()
    {
        constexpr int kPlanTabX = 248;
        constexpr int kTabY = 54;
        constexpr QPoint kPlanOrigin{585, 466};
        if (!click(kPlanTabX, kTabY) || !settle())
            return false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const std::ptrdiff_t before = visibleWindows();
            if (!rightClick(kPlanOrigin.x(), kPlanOrigin.y()) ||
                !within(10s, [&] { return visibleWindows() > before; }))
                continue;
            picture("stored-changes-text-menu");
            if (key("Down Return") && windowShows("Edit Text", 100))
                return settle();
        }
        return false;
    }
    // Edit Text's OK, clicked: Return and Tab stay in its text.
    bool okEditText()
    {
        return clickInDialog("Edit Text", 328, 201, 242, 187) &&
               within(20s, [] { return visibleNamed("Edit Text") == 0; });
    }

    // The window closed with Escape.
    bool closeEventSources() { return keysUntilGone("Event Sources", "Escape"); }

    // The design view's cue list (the show's window filling the frame): Q1's Notes cell, in the main window's
    // client coordinates.
    static constexpr int kNotesCellX = 841;
    static constexpr int kFirstCueRowY = 194;
    // Q1's Notes cell clicked twice (the first click chooses the cell, the second opens its editor with the
    // cell's text), the cursor put at the text's end and the text typed there; then the keys that end the
    // editing.
    bool typeIntoNotes(const std::string &text, const std::string &ending)
    {
        if (!click(kNotesCellX, kFirstCueRowY) || !settle() || !click(kNotesCellX, kFirstCueRowY) ||
            !settle())
            return false;
        picture("stored-changes-notes-editor");
        return key("End") && type(text) && key(ending) && settle();
    }

    // File, Show Properties...: the dialog, its first field (Director) holding the keyboard with its text
    // selected.
    bool openShowProperties()
    {
        return opensWindow(kFileTitle, kShowPropertiesFromFoot, "Show Properties",
                           "stored-changes-show-properties");
    }

    // The program started with a show of its own, the row's window used, the show closed answering Yes to
    // its question; what the question was and what the file then holds.
    void runRow(const Row &row, const std::string &path,
                const std::function<void(KestraneDocument &)> &fill = {})
    {
        if (fill)
            writeShow(path, fill);
        else
            writeShow(path, 2, true, {255, 128});
        std::string before;
        readShow(path, [&](KestraneDocument &show) { before = row.read(show); });
        startWith({path});
        const int saves = logCount(kSaveQuestion);
        const int closes = logCount(kCloseQuestion);
        ASSERT_TRUE(row.use()) << row.name << "\n" << ReadFile(bootLog());
        ASSERT_TRUE(closeFront("Return")) << row.name << "\n" << ReadFile(bootLog());
        EXPECT_EQ(logCount(kSaveQuestion), saves + (row.asksToSave ? 1 : 0)) << row.name;
        EXPECT_EQ(logCount(kCloseQuestion), closes + (row.asksToSave ? 0 : 1)) << row.name;
        ASSERT_TRUE(within(20s, [&] { return showsClosed() >= 1; })) << row.name << "\n"
                                                                     << ReadFile(bootLog());
        program->Signal(SIGTERM);
        EXPECT_EQ(program->Wait(), 0) << row.name << "\n" << ReadFile(runtime.file("err"));
        program.reset();
        std::string after;
        readShow(path, [&](KestraneDocument &show) { after = row.read(show); });
        EXPECT_EQ(after, row.asksToSave ? row.saved : before) << row.name;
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
    for (std::size_t i = 0; i < rows.size(); ++i)
        runRow(rows[i], shows.file("properties-" + std::to_string(i) + ".ksshow"));
}

TEST_F(StoredChangesEndToEnd, CueListTextCellsAreAskedAboutAndSaved)
{
    const std::vector<Row> rows = {
        {"cue list, Q1's Notes typed, Return", [&] { return typeIntoNotes(" Y", "Return"); }, true, CueNotes,
         " Y"},
        {"cue list, Q1's Notes typed, Escape", [&] { return typeIntoNotes(" Z", "Escape"); }, false, CueNotes,
         ""},
        {"cue list, Q1's Notes typed, Return, then set back, Return",
         [&] { return typeIntoNotes(" Y", "Return") && typeIntoNotes("", "BackSpace BackSpace Return"); },
         false, CueNotes, ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        runRow(rows[i], shows.file("cues-" + std::to_string(i) + ".ksshow"));
}

// Looking is no change: every tab of the show's main view shown in turn leaves the show unchanged.
TEST_F(StoredChangesEndToEnd, ShowingEveryTabLeavesTheShowUnchanged)
{
    // The tabs under the show's caption, left to right from Preview to Explorer, then Design View again.
    constexpr int kTabY = 54;
    const std::vector<int> tabs = {120, 178, 248, 325, 390, 47};
    const Row row{"every tab shown",
                  [&] {
                      for (int x : tabs)
                          if (!click(x, kTabY) || !settle())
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
             return clickPeriodField() && focusedKey("ctrl+a") && typeChecked("00:03.000") &&
                    keysUntilGone("Step Source Properties", "Return") && closeEventSources();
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
    for (std::size_t i = 0; i < rows.size(); ++i)
        runRow(rows[i], shows.file("sources-" + std::to_string(i) + ".ksshow"));
}

TEST_F(StoredChangesEndToEnd, FixturePropertiesAreAskedAboutAndSaved)
{
    const std::vector<Row> rows = {
        {"Fixtures view, Fixture Properties, the light's name typed, OK",
         [&] {
             return openFixtureProperties() && typeChecked("Spot L") &&
                    keysUntilGone("Fixture Properties", "Return");
         },
         true, FirstLightName, "Spot L"},
        {"Fixtures view, Fixture Properties, OK with nothing changed",
         [&] { return openFixtureProperties() && keysUntilGone("Fixture Properties", "Return"); }, false,
         FirstLightName, ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        runRow(rows[i], shows.file("fixtures-" + std::to_string(i) + ".ksshow"));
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
    for (std::size_t i = 0; i < rows.size(); ++i)
        runRow(rows[i], shows.file("layers-" + std::to_string(i) + ".ksshow"));
}

TEST_F(StoredChangesEndToEnd, PlanTextEditedIsAskedAboutAndSaved)
{
    const std::vector<Row> rows = {
        {"Lighting Plan, a text box's Edit Text, typed, OK",
         [&] { return openEditText() && typeChecked("Stage right") && okEditText(); }, true, PlanText,
         "Stage right"},
        {"Lighting Plan, a text box's Edit Text, OK with nothing changed",
         [&] { return openEditText() && okEditText(); }, false, PlanText, ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        runRow(rows[i], shows.file("text-" + std::to_string(i) + ".ksshow"), AddTextBox);
}

} // namespace
