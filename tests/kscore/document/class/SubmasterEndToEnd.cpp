// Submasters raised in the running program on the X server of the test run, driven with xdotool as a user
// drives them: in a show as File New makes it (the default DMX-in routing, the Art-Net output of the
// settings and no DMX input), submaster 1 chosen on the submaster strip's readout and set to full with "F"
// brings its look to the Art-Net output the test reads on 127.0.0.1, and keeps it there. Pictures of the
// strip are left in build/artifacts/.

#include "tests/kscore/document/class/ProgramDriver.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/FixtureClass.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace submaster_end_to_end {
using namespace std::chrono_literals;
using namespace program_driver;

class SubmasterEndToEnd : public ProgramOnScreen
{
protected:
    // The design view's submaster strip once the show fills a 1280 x 900 frame: its page chooser and the
    // readout's first cell (submaster 1), in the main window's client coordinates.
    static constexpr int kPageChooserX = 65;
    static constexpr int kPageChooserY = 404;
    static constexpr int kFirstCellX = 164;
    static constexpr int kFirstCellY = 417;

    // A show as File New makes it, with one dimmer on DMX 1 and its submaster page "Main" (every new show
    // has it), whose submaster 1 holds a look of the dimmer at full; no cue.
    void writeShowWithASubmaster(const std::string &path)
    {
        COMPtr<SceneCueClass> cueClass(new SceneCueClass);
        writeShow(path, 1, true, {}, [&](KestraneDocument &show) {
            LightingEngine &engine = *show.GetLightingEngine();
            const LONG page = engine.Pages().FindSubmasterPage(ORX::String("Main"));
            ASSERT_GE(page, 0);
            // Recorded as the readout's Record records: the mimic's look of the dimmer at full.
            Mimic &mimic = engine.Tree().GetMimic();
            mimic.SelectChannel(0);
            mimic.SetToValue(100, false);
            COMPtr<IScene> scene = engine.Recorder().RecordScene(1);
            ASSERT_TRUE(scene);
            mimic.ReleaseAll();
            COMPtr<SceneCue> made = SceneCue::Create(cueClass.get(), static_cast<IKestraneDocument *>(&show));
            ASSERT_TRUE(made);
            made->SetScene(scene.get());
            COMPtr<ISceneCue> look(static_cast<ISceneCue *>(made.get()));
            ASSERT_TRUE(look);
            ASSERT_EQ(
                show.ExecuteAction(engine.Pages().CreateRecordSubMasterAction(0, page, look.get()).get()),
                S_OK);
        });
    }
};

TEST_F(SubmasterEndToEnd, SubmasterOneRaisedFromItsReadoutWithoutDMXInputReachesTheOutput)
{
    const std::string path = shows.file("submaster.ksshow");
    writeShowWithASubmaster(path);
    start({path});
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
    ASSERT_EQ(currentDmxLevel(output, 10s), 0) << ReadFile(bootLog()) << ReadFile(runtime.file("err"));
    picture("submaster-strip-opened");

    // The page chooser offers "Main": chosen, its submaster 1 holds the look. The chooser shows no page
    // until one is loaded; keys a loaded machine lost leave it so, and are sent again.
    const QRect chooser(geometry["X"] + kPageChooserX - 55, geometry["Y"] + kPageChooserY - 8, 100, 16);
    const QImage unloaded = screen().copy(chooser);
    ASSERT_TRUE(sendUntil([&] { return screen().copy(chooser) != unloaded; },
                          [&] { return click(kPageChooserX, kPageChooserY) && focusedKey("Down Return"); }))
        << "no page loaded";
    picture("submaster-strip-page-loaded");
    // Submaster 1's cell chosen on the readout, and "F": full.
    ASSERT_TRUE(click(kFirstCellX, kFirstCellY));
    ASSERT_TRUE(focusedKey("f"));
    picture("submaster-strip-full");
    EXPECT_EQ(awaitDmxLevel(output, 255, 10s), 255) << ReadFile(bootLog());
    EXPECT_EQ(levelHeld(255, 2s), 255) << "the submaster stays at full";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace submaster_end_to_end
