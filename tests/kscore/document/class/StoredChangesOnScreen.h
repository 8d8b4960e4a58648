#pragma once
// The rows of the running program's tables of stored changes: a window of the program used as a user uses
// it, through the X server, then the show closed from the File menu. A row says whether closing asks to
// save the changes (Yes is answered) or only whether to close, and what the show file then holds, read back
// as the program reads it: the saved value after a question to save, the value written beforehand after
// one to close.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "kscore/dialogs/ShowPropertiesDialog.h"
#include "kscore/document/ICueManager.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/TextItem.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

namespace program_driver {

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

class StoredChangesOnScreen : public TwoShowsOnScreen
{
protected:
    static constexpr const char *kSaveQuestion =
        "KestraneDocument::QueryClose: asks whether to save the changes";
    static constexpr const char *kCloseQuestion =
        "KestraneDocument::QueryClose: asks whether to close the unchanged";
    // More tabs of the main view's tab strip (the show's window filling the frame), and the design view's
    // tab clicked a little right of where the program's other tests click it.
    static constexpr int kDesignTabX = 47;
    static constexpr int kPlanTabX = 248;
    static constexpr int kExplorerTabX = 390;
    // The plan's origin (the show's window filling the frame).
    static constexpr QPoint kPlanOrigin{585, 466};

    // The show a row starts from unless it writes its own: two dimmers patched to DMX 1 and 2, and Q1.
    void writeDefaultShow(const std::string &path) { writeShow(path, 2, true, {255, 128}); }
    // The same show with what the fill adds to it.
    std::function<void(const std::string &)> defaultShowWith(std::function<void(KestraneDocument &)> fill)
    {
        return [this, fill](const std::string &path) { writeShow(path, 2, true, {255, 128}, fill); };
    }

    // A text of the show's Properties (its adjuster's), as the show read holds it.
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
    // A text of the first cue (its name, prompt or notes), as the show read holds it.
    template <void (ICueInformation::*Text)(ORX::String *)> static std::string CueText(KestraneDocument &show)
    {
        COMPtr<IContainer> cues;
        COMPtr<ICueInformation> information;
        ORX::String text;
        if (!show.GetCueManager() || FAILED(show.GetCueManager()->GetCues(cues.put())) || !cues ||
            FAILED(cues->GetItemAs(0, ICueInformation::iid, information.putVoid())) || !information)
            return "(no cue)";
        (information.get()->*Text)(&text);
        return text.narrow();
    }
    static std::string CueNotes(KestraneDocument &show) { return CueText<&ICueInformation::GetNotes>(show); }

    // The plan's one text box, around the plan's origin, added to the show.
    static void AddTextBox(KestraneDocument &show)
    {
        COMPtr<DrawingItem> text(new TextItem);
        static_cast<TextItem *>(text.get())->SetText("Stage left");
        text->PointsMutable() = {{-1.0, 0.5}, {1.0, -0.5}};
        show.Drawing()->AddItem(text.get(), false);
    }
    // The text of the plan's first text box, as the show read holds it.
    static std::string PlanText(KestraneDocument &show)
    {
        for (const COMPtr<DrawingItem> &item : show.Drawing()->Items())
            if (const auto *text = dynamic_cast<const TextItem *>(item.get()))
                return text->Text().narrow();
        return "(no text)";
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
    // A click at a point of the window of that title, in pixels from its top left corner.
    bool clickInWindow(const std::string &title, QPoint at)
    {
        const QRect place = windowRect(title);
        return !place.isEmpty() &&
               click(place.left() + at.x() - geometry["X"], place.top() + at.y() - geometry["Y"]);
    }
    // A right click at a point of the main window and the menu it brings up, shown (the click sent again
    // when a loaded machine showed nothing); the menu's picture is left under the name.
    bool contextMenu(QPoint at, const std::string &pictureName)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            windowsBeforeMenu = visibleWindows();
            if (!rightClick(at.x(), at.y()))
                return false;
            if (within(10s, [&] { return visibleWindows() > windowsBeforeMenu; }))
            {
                picture(pictureName);
                return true;
            }
        }
        picture(pictureName + "-unshown");
        return false;
    }

    // The Lighting Plan tab, a right click on the text box at the plan's origin and its menu's one entry,
    // Edit Text...: the dialog, its text holding the keyboard. The menu is pictured under the name.
    bool openEditText(const std::string &menuPicture)
    {
        if (!click(kPlanTabX, kTabStripY) || !settle())
            return false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!contextMenu(kPlanOrigin, menuPicture))
                return false;
            if (key("Down Return") && windowShows("Edit Text", 100))
                return settle();
        }
        return false;
    }

    // The running program ended (SIGTERM) and let go of when the scope is left, however a test leaves it: a
    // test or row that fails part way leaves no program behind to take the next one's shows.
    [[nodiscard]] auto programEndedOnLeaving()
    {
        const auto end = [](StoredChangesOnScreen *self) {
            if (self->program && self->program->Started())
            {
                self->program->Signal(SIGTERM);
                self->program->Wait();
            }
            self->program.reset();
        };
        return std::unique_ptr<StoredChangesOnScreen, decltype(end)>(this, end);
    }

    // The program started with a show of its own written as the row needs (the default show when no writer
    // is given), the row's window used, the show closed answering Yes to its question; what the question was
    // and what the file then holds.
    void runRow(const Row &row, const std::string &path,
                const std::function<void(const std::string &)> &write = {})
    {
        rowShow = path;
        if (write)
            write(path);
        else
            writeDefaultShow(path);
        std::string before;
        readShow(path, [&](KestraneDocument &show) { before = row.read(show); });
        startWith({path});
        // A row that fails part way ends its program, so the next row starts a program of its own and not
        // hands its show to this one.
        const auto ended = programEndedOnLeaving();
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
    // The show file of the row running.
    std::string rowShow;
    // Each row of the table run on a show file of its own, named after the prefix and the row's place.
    void runRows(const std::vector<Row> &rows, const std::string &prefix,
                 const std::function<void(const std::string &)> &write = {})
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            runRow(rows[i], shows.file(prefix + "-" + std::to_string(i) + ".ksshow"), write);
    }
};

} // namespace program_driver
