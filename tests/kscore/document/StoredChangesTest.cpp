// The show knows when what it stores has changed, however it was changed: a value written straight into a
// stored object of an open show, through no window, on no undo history and with no call that marks anything,
// makes the show modified, so that closing asks whether to save it and Yes keeps it in the show file. A
// value set back, the view's state and a comparison itself leave the show unchanged, and two comparisons of
// an unchanged show agree.

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ISceneCue.h"
#include "kscore/model/Profile.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/ZafIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The first cue's notes.
std::string CueNotes(KestraneDocument &show)
{
    COMPtr<IContainer> cues;
    show.GetCueManager()->GetCues(cues.put());
    COMPtr<ICueInformation> information;
    // The words in brackets match no notes a test writes, so a missing cue shows up as a failed
    // comparison that says why.
    if (!cues || FAILED(cues->GetItemAs(0, ICueInformation::iid, information.putVoid())) || !information)
        return "(no cue)";
    ORX::String notes;
    information->GetNotes(&notes);
    return notes.narrow();
}

// Writes directly into the cue's information object, past the undo history. The show can learn of
// the change only by comparing what it stores.
void SetCueNotes(KestraneDocument &show, const char *notes)
{
    COMPtr<IContainer> cues;
    show.GetCueManager()->GetCues(cues.put());
    COMPtr<ICueInformation> information;
    // ASSERT leaves this helper alone, not the test that called it. A caller goes on with the
    // notes unwritten and fails at its next check of IsModified.
    ASSERT_TRUE(cues && SUCCEEDED(cues->GetItemAs(0, ICueInformation::iid, information.putVoid())));
    information->SetNotes(ORX::String(notes));
}

// The cast is not checked at run time, so callers rely on the first step source of the built show
// being a periodic one.
PeriodicStepSource *FirstPeriodicSource(KestraneDocument &show)
{
    COMPtr<IStepSource> source;
    show.GetLightingEngine()
        ->Containers()
        .Get(EngineContainers::kStepSources)
        ->GetItemAs(0, IStepSource::iid, source.putVoid());
    return static_cast<PeriodicStepSource *>(source.get());
}

// LayerList hands out const layers, so the first one's id is looked up again through LayerAt to
// get a layer that can be written. Null when the drawing has no layers.
LayeredDrawing::Layer *FirstLayer(KestraneDocument &show)
{
    const std::vector<const LayeredDrawing::Layer *> layers = show.Drawing()->LayerList();
    return layers.empty() ? nullptr : show.Drawing()->LayerAt(layers.front()->id);
}

std::string FirstChannelName(KestraneDocument &show)
{
    ORX::String name;
    show.GetChannelMap()->GetChannel(0)->GetName(&name);
    return name.narrow();
}

// A container of the show and how a new item of it is made; written as its count: items made and appended
// until it holds that many, the last ones detached (and kept, to come back first) while it holds more.
struct CountedContainer
{
    // A function and not a pointer, because the tests build a new show for each value and the
    // container has to be found in the show at hand.
    std::function<IContainer *(KestraneDocument &)> of;
    std::function<COMPtr<IUnknown>()> make;
    // Used as a stack: the last item detached is the first to come back, which restores the
    // original order.
    std::vector<COMPtr<IUnknown>> detached = {};
};

std::string CountOf(IContainer *container)
{
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return "(no container)";
    return std::to_string(count);
}

// Brings the container to the wanted count, where at most one of the two loops runs. With items A,
// B, C and a wanted 0, C, B and A are detached in that order; a later call with 3 appends A, B, C
// again. The same objects in the same order are needed for the show to compare as unchanged.
void WriteCount(CountedContainer &counted, KestraneDocument &show, const std::string &text)
{
    IContainer *container = counted.of(show);
    ASSERT_TRUE(container);
    const DWORD wanted = static_cast<DWORD>(std::stoul(text));
    DWORD count = 0;
    container->GetCount(&count);
    for (; count > wanted; --count)
    {
        COMPtr<IUnknown> item;
        // Taken from the end, so the positions of the remaining items do not shift.
        ASSERT_EQ(container->Detach(count - 1, item.put()), S_OK);
        counted.detached.push_back(item);
    }
    for (; count < wanted; ++count)
    {
        // Items detached earlier come first and new ones are made when none are left. New items in
        // place of the old could store other content than the saved show has.
        COMPtr<IUnknown> item = counted.detached.empty() ? counted.make() : counted.detached.back();
        if (!counted.detached.empty())
            counted.detached.pop_back();
        ASSERT_TRUE(item);
        ASSERT_EQ(container->Append(item.get()), S_OK);
    }
}

IContainer *ShowMacros(KestraneDocument &show)
{
    COMPtr<IRootDocument> root = QueryAs<IRootDocument>(show.GetDocument());
    COMPtr<IContainer> macros;
    // Without a root document the result is null, which CountOf reports as text and WriteCount as
    // a failure.
    if (root)
        root->GetMacros(macros.put());
    return macros.get();
}

// A stored value of the show, written straight into its object as a window without a line of its own would,
// and read back as text.
struct StoredValue
{
    // Names the row in messages and is also the name of the show file, so it must be unique among
    // the rows and valid in a path.
    const char *name;
    // Must change the stored object itself, without marking the show or adding an undo step;
    // otherwise the tests would pass without a comparison taking place.
    std::function<void(KestraneDocument &, const std::string &)> write;
    std::function<std::string(KestraneDocument &)> read;
    // Has to differ from what the built show holds and to be spelled just as read returns it:
    // "2500" and not "2500.0", since the period is compared as text.
    std::string changed;
};

const std::vector<StoredValue> &StoredValues()
{
    static const std::vector<StoredValue> values = {
        {"a cue's notes",
         [](KestraneDocument &show, const std::string &text) { SetCueNotes(show, text.c_str()); }, CueNotes,
         "Y"},
        {"a step source's period",
         [](KestraneDocument &show, const std::string &text) {
             // The adjuster clamps, so the value has to lie within its range; a clamped one would
             // be read back as another number and fail the comparison after reopening.
             FirstPeriodicSource(show)->PeriodAdjuster().SetClampedTime(std::stod(text));
         },
         [](KestraneDocument &show) { return std::to_string(FirstPeriodicSource(show)->PeriodMs()); },
         "2500"},
        {"a plan layer hidden",
         [](KestraneDocument &show, const std::string &text) { FirstLayer(show)->visible = text == "shown"; },
         [](KestraneDocument &show) { return std::string(FirstLayer(show)->visible ? "shown" : "hidden"); },
         "hidden"},
        {"a channel's name",
         [](KestraneDocument &show, const std::string &text) {
             show.GetChannelMap()->GetChannel(0)->SetName(ORX::String(text));
         },
         FirstChannelName, "Fr"},
        {"a cue's fade type",
         [](KestraneDocument &show, const std::string &text) {
             // The fade type is stored as a flag. Any text other than "manual" switches it off,
             // and read gives just "manual" or "auto", so the value from before can be written
             // back as it is.
             COMPtr<IContainer> cues;
             show.GetCueManager()->GetCues(cues.put());
             COMPtr<ISceneCue> cue;
             ASSERT_TRUE(cues && SUCCEEDED(cues->GetItemAs(0, ISceneCue::iid, cue.putVoid())));
             cue->SetManualFade(text == "manual");
         },
         [](KestraneDocument &show) {
             COMPtr<IContainer> cues;
             show.GetCueManager()->GetCues(cues.put());
             COMPtr<ISceneCue> cue;
             bool manual = false;
             if (!cues || FAILED(cues->GetItemAs(0, ISceneCue::iid, cue.putVoid())) || !cue)
                 return std::string("(no cue)");
             cue->IsManualFade(&manual);
             return std::string(manual ? "manual" : "auto");
         },
         "auto"},
        {"the show's macros",
         [](KestraneDocument &show, const std::string &text) {
             // Static, so that items detached by one call are still there for the next. Setting a
             // value back calls write twice, and the second call needs what the first took out.
             static CountedContainer macros{ShowMacros, [] {
                                                COMPtr<IMacro> macro;
                                                // The macro is made by the framework's factory from
                                                // its class id, as no constructor is called here.
                                                GetObjectFactory()->CreateInstance(
                                                    nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
                                                return COMPtr<IUnknown>(macro.get());
                                            }};
             WriteCount(macros, show, text);
         },
         [](KestraneDocument &show) { return CountOf(ShowMacros(show)); }, "1"},
        {"the dimmer profiles",
         [](KestraneDocument &show, const std::string &text) {
             // Static for the same reason as the macros. Here "11" adds profiles when the built
             // show has fewer, and setting back detaches them from the end again.
             static CountedContainer profiles{
                 [](KestraneDocument &of) {
                     return of.GetLightingEngine()->Containers().Get(EngineContainers::kProfiles);
                 },
                 [] {
                     COMPtr<Profile> profile(new Profile(55));
                     return COMPtr<IUnknown>(static_cast<IProfile *>(profile.get()));
                 }};
             WriteCount(profiles, show, text);
         },
         [](KestraneDocument &show) {
             return CountOf(show.GetLightingEngine()->Containers().Get(EngineContainers::kProfiles));
         },
         "11"},
        {"the cue pallete",
         [](KestraneDocument &show, const std::string &text) {
             // This make returns null, so the palette can be emptied and refilled from the
             // detached items but not grown. Asking for more items than were detached stops at the
             // assertion in WriteCount.
             static CountedContainer palette{[](KestraneDocument &of) { return of.GetCuePalette(); },
                                             [] { return COMPtr<IUnknown>(); }};
             WriteCount(palette, show, text);
         },
         [](KestraneDocument &show) { return CountOf(show.GetCuePalette()); }, "0"},
        {"the show's protection",
         [](KestraneDocument &show, const std::string &text) {
             show.SetProtectionLevel(static_cast<DWORD>(std::stoul(text)));
         },
         [](KestraneDocument &show) { return std::to_string(show.GetProtectionLevel()); }, "2"},
    };
    return values;
}

class StoredChangesTest : public ShowTest
{
protected:
    void SetUp() override
    {
        RegisterSceneCueClass();
        // This first show exists only to bring showClass into being, because
        // InstallShowCommandWindows needs its windowOpeners. It is closed again so that Close All
        // meets just the show of the test.
        KestraneDocument *first = NewShow();
        ASSERT_TRUE(first) << "the class is made with the first show";
        CloseShow(first);
        // Installs the program's own windows, whose questions then reach the scripted responder as
        // message boxes.
        InstallShowCommandWindows(showClass->windowOpeners);
    }
    void TearDown() override
    {
        // The responder is taken away before the base class cleans up, so the clean-up runs
        // without the script.
        mResponder.reset();
        ShowTest::TearDown();
    }

    // A small show saved as its own file: unchanged from now on.
    KestraneDocument *SavedShow(const std::string &path)
    {
        // The conditions are tried in order and stop at the first failure, so a show that could
        // not be built is not saved. Taking the path matters: a later Save writes to this file,
        // and the closing question names it.
        KestraneDocument *show = NewShow();
        if (!show || !BuildLargeShow(*show, kSmallShowSize) ||
            show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                         ZAFFileStorageDocument::kSaveAsTakePath, 0) != S_OK)
            return nullptr;
        return show;
    }
    // Closes every show as the Window menu's Close All does, answering the question; the question asked.
    std::string CloseAnswering(int answer)
    {
        const std::size_t asked = script.MessageBoxes().size();
        // The answer is queued before the close, because the question is modal and has to be
        // answered while CloseAllDocuments is still running.
        script.AnswerMessageBox(answer);
        manager->CloseAllDocuments();
        // Exactly one new question is expected. None or several give a text that matches no
        // expected question and tells how many there were.
        if (script.MessageBoxes().size() != asked + 1)
            return "(asked " + std::to_string(script.MessageBoxes().size() - asked) + " questions)";
        // The count from before the close is the index of the first new entry: with 2 boxes asked
        // earlier, the new one is at index 2.
        return script.MessageBoxes()[asked].text.narrow();
    }

    TempDir folder{"storedchanges"};
    // Declared before the responder that refers to it. Members are destroyed in reverse order, so
    // the script outlives its user.
    ScriptedModalResponder script;

private:
    std::unique_ptr<ScopedModalResponder> mResponder = std::make_unique<ScopedModalResponder>(script);
};

TEST_F(StoredChangesTest, AValueWrittenStraightIntoTheShowIsAskedAboutAndSaved)
{
    for (const StoredValue &value : StoredValues())
    {
        const std::string path = folder.file(std::string(value.name) + ".ksshow");
        KestraneDocument *show = SavedShow(path);
        ASSERT_TRUE(show) << value.name;
        // Checked before the write; a show that already counted as modified would make the later
        // check meaningless.
        ASSERT_FALSE(show->IsModified()) << value.name << ": a saved show is unchanged";
        const std::string before = value.read(*show);
        // Guards the row itself: if the built show already held the changed value, the write would
        // change nothing.
        ASSERT_NE(before, value.changed) << value.name;
        value.write(*show, value.changed);
        EXPECT_TRUE(show->IsModified()) << value.name;
        EXPECT_EQ(CloseAnswering(IDYES), "Do you want to save the changes to " + path + "?") << value.name;
        ASSERT_TRUE(show->IsClosed()) << value.name;

        // A fresh read from disk, so the value found comes from the file and not from the object
        // that was written to.
        KestraneDocument *read = OpenShow(path);
        ASSERT_TRUE(read) << value.name;
        EXPECT_EQ(value.read(*read), value.changed) << value.name << ": the saved file keeps it";
        EXPECT_FALSE(read->IsModified()) << value.name << ": a show read is unchanged";
        // An unchanged show gets a different question, without an offer to save. This close also
        // leaves no show open for the next row.
        EXPECT_EQ(CloseAnswering(IDYES), "Are you sure you would like to close " + path) << value.name;
    }
}

TEST_F(StoredChangesTest, AValueSetBackLeavesTheShowUnchanged)
{
    for (const StoredValue &value : StoredValues())
    {
        const std::string path = folder.file(std::string(value.name) + ".ksshow");
        KestraneDocument *show = SavedShow(path);
        ASSERT_TRUE(show) << value.name;
        const std::string before = value.read(*show);
        value.write(*show, value.changed);
        // Shows that the change was noticed at all. Without it, a value that the comparison
        // overlooks would pass the check after setting back.
        ASSERT_TRUE(show->IsModified()) << value.name;
        value.write(*show, before);
        ASSERT_EQ(value.read(*show), before) << value.name;
        // The show compares content with its saved state and keeps no note that something was
        // written in between.
        EXPECT_FALSE(show->IsModified()) << value.name;
        EXPECT_EQ(CloseAnswering(IDYES), "Are you sure you would like to close " + path) << value.name;
    }
}

TEST_F(StoredChangesTest, TheMarkOfTheUndoHistoryStaysUntilTheShowIsSaved)
{
    const std::string path = folder.file("history.ksshow");
    KestraneDocument *show = SavedShow(path);
    ASSERT_TRUE(show);
    // An action run and undone again leaves what the show stores as it was, but the history's mark stays.
    ASSERT_EQ(show->AddToDoItem(ORX::String("focus")), S_OK);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    ASSERT_EQ(history->Undo(), S_OK);
    // Unlike a direct write set back, a step on the history leaves a mark of its own, and undoing
    // the step does not take it off. Modified thus means marked or different in content.
    EXPECT_TRUE(show->IsModified());
    ASSERT_EQ(show->Save(), S_OK);
    EXPECT_FALSE(show->IsModified());
    // The mark is gone after the save, so what makes the show modified here is the comparison with
    // the newly saved content.
    SetCueNotes(*show, "after the save");
    EXPECT_TRUE(show->IsModified()) << "the baseline is what the save wrote";
}

TEST_F(StoredChangesTest, TheViewsStateLeavesTheShowUnchanged)
{
    const std::string path = folder.file("view.ksshow");
    KestraneDocument *show = SavedShow(path);
    ASSERT_TRUE(show);
    const std::vector<const LayeredDrawing::Layer *> layers = show->Drawing()->LayerList();
    // Two layers are needed so that the one made active can be another than the first.
    ASSERT_GE(layers.size(), 2u);
    // The id is copied, as it is needed after this show has been closed and its layers are gone.
    const DWORD second = layers[1]->id;
    show->Drawing()->SetActiveLayer(second);
    show->Drawing()->SetLayerMode(3);
    WindowPositionEntry entry;
    entry.rect[2] = 640;
    entry.rect[3] = 480;
    COMPtr<IWindowPositions> positions = QueryAs<IWindowPositions>(show->GetDocument());
    ASSERT_TRUE(positions);
    ASSERT_EQ(positions->SetPosition(0x80000001, 0, &entry), S_OK);
    EXPECT_FALSE(show->IsModified());
    // The real save still keeps them.
    ASSERT_EQ(show->Save(), S_OK);
    // Set to another mode after the save, so the 3 found on reopening must come from the file.
    show->Drawing()->SetLayerMode(0);
    CloseShow(show);
    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Drawing()->GetLayerMode(), 3u);
    EXPECT_EQ(read->Drawing()->GetActiveLayer(), second);
}

TEST_F(StoredChangesTest, TwoComparisonsOfAnUnchangedShowAgreeAndChangeNothing)
{
    const std::string path = folder.file("large.ksshow");
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    LargeShowSize size;
    size.fixtures = 100;
    size.cues = 200;
    ASSERT_TRUE(BuildLargeShow(*show, size));
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                           ZAFFileStorageDocument::kSaveAsTakePath, 0),
              S_OK);
    // Reads seven streams of the saved file as raw bytes. Called before and after the second save,
    // it compares the file itself and not the show's opinion of it.
    const auto streams = [&] {
        std::vector<std::vector<BYTE>> all;
        for (const char *name :
             {"WindS", "DocSettings", "Macros", "Main", "LightLibrary", "ShowSettings", "ToDo"})
            all.push_back(GsfCat(path, name));
        return all;
    };
    const std::vector<std::vector<BYTE>> saved = streams();
    // Two digests one after the other would differ if taking one changed the show, or if the
    // stored form held something that varies from run to run.
    const std::optional<KestraneDocument::StoredDigest> first = show->StoredDigestNow();
    const std::optional<KestraneDocument::StoredDigest> second = show->StoredDigestNow();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_FALSE(show->IsModified());
    // Playing the cues is no change of the show.
    ICueManager *cues = show->GetCueManager();
    ASSERT_EQ(cues->LoadCue(0), S_OK);
    ASSERT_EQ(cues->Go(), S_OK);
    // Moves the test clock on by 10000 fifty times, 500000 in all, and runs an engine pass after
    // each step, so the fades of a cue move forward without real time passing.
    const auto passes = [&] {
        for (int i = 0; i < 50; ++i)
        {
            clock.Advance(10000);
            show->GetLightingEngine()->Pass().RunPass();
        }
    };
    passes();
    ASSERT_EQ(cues->Go(), S_OK);
    passes();
    EXPECT_FALSE(show->IsModified()) << "after two cues played";
    // Nothing a comparison does reaches the file: a save after it writes the same streams.
    ASSERT_EQ(show->Save(), S_OK);
    const std::vector<std::vector<BYTE>> again = streams();
    ASSERT_EQ(again.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
    {
        // Two missing streams would both be empty and compare equal, so emptiness is ruled out
        // first.
        EXPECT_FALSE(saved[i].empty()) << i;
        // Compared inside EXPECT_TRUE, so a failure prints the index of the stream and not the
        // bytes of a large show.
        EXPECT_TRUE(again[i] == saved[i]) << "stream " << i;
    }
    CloseShow(show);
    // The show read back compares equal to itself, and to what the show before it stored.
    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->IsModified());
    const std::optional<KestraneDocument::StoredDigest> reread = read->StoredDigestNow();
    ASSERT_TRUE(reread);
    // The digest of a show read from disk equals that of the show that wrote it, so it depends on
    // the stored content and not on the objects in memory.
    EXPECT_EQ(*reread, *first);
}

} // namespace
