// A show file with a damaged stream, opened in the running program on the X server of the test run on every
// road that opens a show: the command line, File, Open..., a later start handing the file over, and the shows
// reopened at start. Each time the user is told once, in one box with the exclamation icon that says the file
// could not be read and why; no second box follows for the same failure, and the program runs on. What the
// box says is read in the program's log, which keeps what each box tells as it is shown (Qt's message box
// copies its text only on Windows); pictures of each box are left in build/artifacts/ under
// damaged-show-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "host/SingleInstance.h"
#include "host/documents/OpenDocumentsList.h"
#include "platform/RegularFile.h"
#include "platform/Storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace damaged_show {
using namespace std::chrono_literals;
using namespace program_driver;
namespace fs = std::filesystem;

constexpr const char *kReadError = "An Error was encountered while reading the file";
constexpr const char *kDamaged = "The file is damaged.";

class DamagedShowEndToEnd : public TwoShowsOnScreen
{
protected:
    void SetUp() override
    {
        TwoShowsOnScreen::SetUp();
        // Show a, its "Main" stream cut in half: the show's own reader finds it damaged.
        const std::string path = damaged();
        fs::copy_file(show("a"), path);
        const std::vector<BYTE> main = GsfCat(path, "Main");
        ASSERT_GT(main.size(), 64u);
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, file.put()),
                  S_OK);
        file->DestroyElement(u"Main");
        COMPtr<IStream> stream;
        ASSERT_EQ(file->CreateStream(u"Main", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put()),
                  S_OK);
        ASSERT_EQ(stream->Write(main.data(), static_cast<ULONG>(main.size() / 2), nullptr), S_OK);
        stream.reset();
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }

    std::string damaged() const { return shows.file("damaged.ksshow"); }

    // What the user was told of one failure: the boxes that came, whether the first bore the exclamation icon
    // (the style's warning sign, amber, and no red of the stop sign), and whether the log kept the reading
    // error with its cause once more than it had before the road was taken.
    struct Told
    {
        int boxes = 0;
        bool exclamation = false;
        bool text = false;
    };
    // The log's line for the reading error with its cause, as the box tells it.
    static std::string readErrorLine()
    {
        return "Telling the user: " + PrintableFileName(std::string(kReadError) + "\n\n" + kDamaged);
    }

    // The box that came after the windows named as the main window is were listed (and the log told the
    // reading error so many times): pictured, its icon looked at, its text read in the log, answered with
    // Return. Once the program has read the Return (and done what follows
    // on it: done is waited for when given), any further box for the same failure stands too, and is counted
    // and answered the same way.
    Told told(const std::vector<std::string> &before, int toldBefore, const std::string &pictureName,
              const std::function<bool()> &done = {})
    {
        Told result;
        for (int box = 0; box < 3; ++box)
        {
            std::string id;
            const bool came = within(box == 0 ? 60s : 0s, [&] {
                for (const std::string &shown : namedKestrane())
                    if (std::find(before.begin(), before.end(), shown) == before.end())
                        id = shown;
                return !id.empty();
            });
            if (!came)
                break;
            ++result.boxes;
            std::map<std::string, int> place = geometryOf(id);
            const QRect area(place["X"], place["Y"], place["WIDTH"], place["HEIGHT"]);
            settle();
            const QImage shot = screen();
            picture(pictureName + (box == 0 ? "" : "-again"));
            if (box == 0)
            {
                const int amber = countPixels(shot, area, [](QRgb pixel) {
                    return qRed(pixel) > 200 && qGreen(pixel) > 140 && qBlue(pixel) < 110;
                });
                const int red = countPixels(shot, area, [](QRgb pixel) {
                    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
                });
                result.exclamation = amber > 40 && red < 10;
                result.text = within(10s, [&] { return logCount(readErrorLine()) > toldBefore; });
            }
            EXPECT_TRUE(answer(before, "Return")) << pictureName;
            EXPECT_TRUE(settle()) << pictureName;
            if (done)
            {
                EXPECT_TRUE(within(60s, done)) << pictureName;
            }
            EXPECT_TRUE(settle()) << pictureName;
        }
        return result;
    }

    void expectToldOnce(const Told &told, const std::string &road) const
    {
        EXPECT_EQ(told.boxes, 1) << road;
        EXPECT_TRUE(told.exclamation) << road << ": the box bears no exclamation icon";
        EXPECT_TRUE(told.text) << road << ": the box does not tell the reading error and its cause\n"
                               << ReadFile(bootLog());
    }
};

// The damaged show named on the command line beside show b, then chosen in File, Open..., then handed over by
// a later start: each time one box with the exclamation icon tells the user, and b runs on alone.
TEST_F(DamagedShowEndToEnd, ADamagedShowIsToldInOneBoxOnEveryRoadThatOpensIt)
{
    start({show("b"), damaged()});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
    // The box may have come before the main window was looked for: the main window is the larger of the two.
    std::vector<std::string> ids;
    ASSERT_TRUE(within(60s, [&] { return (ids = namedKestrane()).size() >= 2; })) << ReadFile(bootLog());
    const auto size = [](const std::string &id) {
        std::map<std::string, int> place = geometryOf(id);
        return place["WIDTH"] * place["HEIGHT"];
    };
    window = size(ids[0]) >= size(ids[1]) ? ids[0] : ids[1];
    geometry = geometryOf(window);
    expectToldOnce(told({window}, 0, "damaged-show-command-line"), "the command line");

    std::vector<std::string> before = namedKestrane();
    int toldBefore = logCount(readErrorLine());
    ASSERT_TRUE(fileDialog(2, damaged())) << ReadFile(bootLog());
    expectToldOnce(told(before, toldBefore, "damaged-show-file-open"), "File, Open...");

    before = namedKestrane();
    toldBefore = logCount(readErrorLine());
    program_runner::Program later(folder.path(), runtime.path(), {damaged()}, runtime.file("later.err"),
                                  std::getenv("DISPLAY"));
    int exitCode = -1;
    const Told handedOver = told(before, toldBefore, "damaged-show-later-start", [&] {
        if (exitCode == -1)
            exitCode = later.Wait(1s);
        return exitCode != -1 && logCount("Open file: " + PrintableFileName(damaged())) >= 1;
    });
    expectToldOnce(handedOver, "a later start");
    EXPECT_EQ(exitCode, SingleInstance::kNotOpened) << ReadFile(runtime.file("later.err"));

    // Only b was read whole, and it still runs: its cue saved to its own file.
    EXPECT_EQ(showsRead(), 1) << ReadFile(bootLog());
    ASSERT_TRUE(recordCue("damaged-show-b-runs-on"));
    EXPECT_EQ(savedCues(show("b"), "damaged-show-b-saved"), 1) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// The damaged show among the shows the program reopens at start: one box with the exclamation icon, and show
// b, after it in the list, opens.
TEST_F(DamagedShowEndToEnd, ADamagedShowReopenedAtStartIsToldInOneBox)
{
    fs::create_directories(runtime.file("config/Kestrane"));
    OpenDocumentsList(runtime.file("config/Kestrane/"))
        .WriteOpenDocuments({ORX::String(damaged()), ORX::String(show("b"))});
    start();
    std::vector<std::string> ids;
    ASSERT_TRUE(within(60s, [&] { return (ids = namedKestrane()).size() >= 2; })) << ReadFile(bootLog());
    const auto size = [](const std::string &id) {
        std::map<std::string, int> place = geometryOf(id);
        return place["WIDTH"] * place["HEIGHT"];
    };
    window = size(ids[0]) >= size(ids[1]) ? ids[0] : ids[1];
    geometry = geometryOf(window);
    expectToldOnce(told({window}, 0, "damaged-show-reopened"), "the shows reopened at start");
    EXPECT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace damaged_show
