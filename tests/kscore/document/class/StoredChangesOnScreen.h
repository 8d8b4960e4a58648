#pragma once
// The rows of the running program's tables of stored changes: a window of the program used as a user uses
// it, through the X server, then the show closed from the File menu. A row says whether closing asks to
// save the changes (Yes is answered) or only whether to close, and what the show file then holds, read back
// as the program reads it: the saved value after a question to save, the value written beforehand after
// one to close.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include <gtest/gtest.h>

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
    // The main view's tab strip under the show's caption (the show's window filling the frame) and its tabs.
    static constexpr int kTabY = 54;
    static constexpr int kDesignTabX = 47;
    static constexpr int kPlanTabX = 248;
    static constexpr int kFixturesTabX = 325;
    static constexpr int kExplorerTabX = 390;

    // The show a row starts from unless it writes its own: two dimmers patched to DMX 1 and 2, and Q1.
    void writeDefaultShow(const std::string &path) { writeShow(path, 2, true, {255, 128}); }
    // The same show with what the fill adds to it.
    std::function<void(const std::string &)> defaultShowWith(std::function<void(KestraneDocument &)> fill)
    {
        return [this, fill](const std::string &path) { writeShow(path, 2, true, {255, 128}, fill); };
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
        const std::unique_ptr<void, std::function<void(void *)>> ended(this, [this](void *) {
            if (program && program->Started())
            {
                program->Signal(SIGTERM);
                program->Wait();
            }
            program.reset();
        });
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
