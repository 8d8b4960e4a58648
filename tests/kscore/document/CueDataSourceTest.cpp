// The cue list as a grid: what each column shows of the cue at a row (scene cues and a cue of another
// kind), the loaded cue's marker, the scene's power in kW, and what typing into a cell changes.

#include "kscore/document/cues/grid/CueDataSource.h"
#include "kscore/model/FixtureClass.h"
#include "latticor/CellData.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/interfaces/ICustomDocument.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// A cue of another kind than a scene cue, as an extension library plays: a number, a name and nothing to
// play.
class MediaCue final : public ComObject<ICue>
{
public:
    // The information object is created with this cue as its outer object. mInformation adopts its
    // inner unknown and so holds the object, while mInfo is a plain pointer to the same object for
    // direct calls and counts no reference.
    MediaCue(LONG number, const char *name)
    {
        mInfo = CueInformation::Create(static_cast<ICue *>(this));
        mInformation = COMPtr<IUnknown>::adopt(mInfo->InnerUnknown());
        mInfo->SetNumber(number);
        mInfo->SetName(ORX::String(name));
    }
    HRESULT GetState(DWORD *flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT Load(IContainer *) override { return S_OK; }
    // With nothing to play, Start, Hold, Resume, Stop and GetBackMode fail, while Load and the
    // started and ended notices succeed, so the cue can still be in a list and be loaded.
    HRESULT Start(bool, bool) override { return E_FAIL; }
    HRESULT Hold() override { return E_FAIL; }
    HRESULT Resume() override { return E_FAIL; }
    HRESULT Stop() override { return E_FAIL; }
    HRESULT GetBackMode() override { return E_FAIL; }
    HRESULT OnStarted(IUnknown *) override { return S_OK; }
    HRESULT OnEnded(IUnknown *) override { return S_OK; }
    HRESULT GetFollowTimeAdjuster(IAdjuster **) override { return E_NOTIMPL; }
    HRESULT GetFollowAction(CueFollowAction *action) override
    {
        *action = CueFollowAction{};
        return S_OK;
    }
    HRESULT GetMacros(IUnknown **start, IUnknown **end) override
    {
        *start = nullptr;
        *end = nullptr;
        return S_OK;
    }
    // The temporary pointer is detached, not destroyed, so its reference passes to the caller, who
    // has to release it.
    HRESULT GetCueInformation(ICueInformation **out) override
    {
        *out = COMPtr<ICueInformation>(mInfo).detach();
        return S_OK;
    }
    HRESULT GetTypeName(ORX::String *out) override
    {
        *out = u"Media Cue";
        return S_OK;
    }
    // The out pointer is cleared before the failure is returned, as COM callers expect. Clone does
    // the same.
    HRESULT GetCueClass(ICueClass **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Clone(ICue **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ShowProperties(HWND, IUnknown *) override { return E_NOTIMPL; }
    HRESULT SetSubPage(const ORX::String &) override { return E_NOTIMPL; }
    HRESULT GetSubPage(ORX::String *) override { return E_NOTIMPL; }
    LONG GetLinkTime() override { return 0; }
    HRESULT SetFollowAction(const CueFollowAction &) override { return S_OK; }
    HRESULT SetMacros(IMacro *, IMacro *) override { return E_NOTIMPL; }
    DWORD GetWarnings() override { return 0; }

protected:
    // Passes the request to the inner unknown of the information object. That is how a query for
    // ICueInformation on this cue finds it, although the class itself derives from ICue.
    HRESULT QueryMore(REFIID iid, void **out) override { return mInformation->QueryInterface(iid, out); }

private:
    // Private, so code outside cannot delete the cue or put one on the stack. Its life goes by its
    // reference count.
    ~MediaCue() override = default;

    COMPtr<IUnknown> mInformation;
    CueInformation *mInfo = nullptr;
};

// The C library's numbers as a German user has them: a decimal comma.
class GermanNumbers
{
public:
    // setlocale with a null name asks for the current locale without changing it. The answer is
    // copied into a string first, because the next setlocale call may overwrite the C library's
    // buffer. If the German locale is missing, the second call returns null, the old locale stays
    // in force and mSet is false.
    GermanNumbers() : mOld(std::setlocale(LC_ALL, nullptr)) { mSet = std::setlocale(LC_ALL, "de_DE.UTF-8"); }
    ~GermanNumbers() { std::setlocale(LC_ALL, mOld.c_str()); }
    // A copy would put the old locale back a second time, perhaps while another object still
    // counts on the German one.
    GermanNumbers(const GermanNumbers &) = delete;
    GermanNumbers &operator=(const GermanNumbers &) = delete;
    bool Set() const { return mSet; }

private:
    std::string mOld;
    bool mSet;
};

// Both ids have the top bit set, so as a 32-bit int they are negative. Column -1 has no cell while
// these do, so a negative column cannot simply be turned away by its sign.
constexpr int kUpTimeColumn = 0x80118019;
constexpr int kDownWaitColumn = 0x8011801C;

// Each test starts with three cues at rows 0 to 2: a scene cue, a MediaCue and a scene cue faded
// by hand. The expected rows in the tests depend on that order.
class CueDataSourceTest : public CueShow
{
protected:
    void SetUp() override
    {
        CueShow::SetUp();
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
        // Drops whatever the base set-up recorded, so the history starts empty.
        history->Clear();
        ASSERT_EQ(document->GetCueManager()->GetCues(list.put()), S_OK);
        // Q1 "Open" fading by itself, Q2 "Video" of another kind, Q2.5 faded by hand.
        first = MakeScene(100, 255, 3000, 4000);
        first->Information()->SetName(ORX::String("Open"));
        first->Information()->SetPrompt(ORX::String("Standby"));
        first->Information()->SetNotes(ORX::String("Warm"));
        media = COMPtr<MediaCue>(new MediaCue(200, "Video"));
        // Cue numbers are held in hundredths: 250 is the cue shown as Q2.5.
        third = MakeScene(250, 128);
        third->SetManualFade(true);
        // The casts give the three pointers one common type, without which the braced list could
        // not be deduced.
        for (ICue *cue : {static_cast<ICue *>(first.get()), static_cast<ICue *>(media.get()),
                          static_cast<ICue *>(third.get())})
            ASSERT_EQ(list->Append(cue), S_OK);
        source = COMPtr<CueDataSource>(new CueDataSource(show.get()));
        type = static_cast<FixtureClass *>(FixtureTypeOf(lights[0].get()).get());
        // The power test changes the wattage of the fixture type itself, so the original value is
        // kept here for TearDown to put back.
        ratedWatts = type->GetPower();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp failed, in which case type may still be null.
        if (type)
            type->SetPower(ratedWatts);
        // The source was made on the show, so it is let go before the base class takes the show
        // down.
        source.reset();
        CueShow::TearDown();
    }
    static COMPtr<IFixtureClass> FixtureTypeOf(IFixtureComp *compartment)
    {
        COMPtr<IFixtureClass> fixtureType;
        compartment->GetFixtureClass(fixtureType.put());
        return fixtureType;
    }

    // The cell's text, or "<no cell>"; the cell is released as the grid releases it.
    std::string Text(int column, int row)
    {
        NKGrid::CellData *cell = source->GetCellData(column, row);
        if (!cell)
            return "<no cell>";
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    void Type(int column, int row, const char *text)
    {
        // The ASSERT below returns from this helper alone. The test that called it goes on with
        // its own checks after the failure is recorded.
        NKGrid::CellData *cell = source->GetCellData(column, row);
        ASSERT_TRUE(cell) << "column " << column << " row " << row;
        cell->AddRef();
        cell->SetString(ORX::String(text));
        cell->Release();
    }
    // Counts the steps by undoing them, so the document is back at its state before those steps
    // when this returns. The limit of 10 ends the loop even if the history kept saying that it can
    // undo.
    int UndoSteps()
    {
        int steps = 0;
        for (; history->CanUndo() == S_OK && steps < 10; ++steps)
            history->Undo();
        return steps;
    }

    COMPtr<IUndoHistory> history;
    COMPtr<IContainer> list;
    COMPtr<SceneCue> first;
    COMPtr<MediaCue> media;
    COMPtr<SceneCue> third;
    COMPtr<CueDataSource> source;
    FixtureClass *type = nullptr;
    DWORD ratedWatts = 0;
};

TEST_F(CueDataSourceTest, EachColumnShowsItsPartOfTheCueAtTheRow)
{
    ASSERT_EQ(source->GetNumRows(), 3);
    ORX::String upTime;
    // The expected time is asked of the cue's own adjuster, so the test does not depend on how a
    // time is written. What it checks is that the column shows that adjuster's text.
    first->GetTimeAdjuster(SceneCue::kUpTime)->GetText(&upTime);
    struct Case
    {
        int column, row;
        std::string text;
    };
    const Case cases[] = {
        {1, 0, "Q1"},
        {1, 1, "Q2"},
        {1, 2, "Q2.5"},
        {3, 0, "Scene Cue"},
        {3, 1, "Media Cue"},
        {4, 0, "0"},
        {4, 2, "1"},
        {5, 0, "Open"},
        {6, 0, "Standby"},
        {7, 0, "Warm"},
        {5, 1, "Video"},
        {6, 1, ""},
        {kUpTimeColumn, 0, upTime.narrow()},
        // A cue of another kind has no fade type, power or times; nothing past the list has a cell.
        {4, 1, "<no cell>"},
        {8, 1, "<no cell>"},
        {kUpTimeColumn, 1, "<no cell>"},
        {1, 3, "<no cell>"},
        {5, -1, "<no cell>"},
        // No adjuster of the cue has the id.
        {2, 0, "<no cell>"},
        {-1, 0, "<no cell>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.column, c.row), c.text) << "column " << c.column << " row " << c.row;

    // Row lookups are checked on both sides of the list: 3 is one past the last row and -1 is
    // before the first, and both must give null.
    EXPECT_EQ(source->GetCue(0), static_cast<ICue *>(first.get()));
    EXPECT_EQ(source->GetCue(1), static_cast<ICue *>(media.get()));
    EXPECT_EQ(source->GetCue(3), nullptr);
    EXPECT_EQ(source->GetCue(-1), nullptr);
}

TEST_F(CueDataSourceTest, OnlyTheLoadedCuesRowIsMarked)
{
    ICueManager *manager = document->GetCueManager();
    // The order goes from no loaded cue to the first, on to the last and back to the middle. Each
    // pass checks all three rows, so a marker left behind on the row loaded before would be found.
    for (LONG loaded : {-1L, 0L, 2L, 1L})
    {
        ASSERT_TRUE(SUCCEEDED(manager->LoadCue(loaded))) << loaded;
        ASSERT_EQ(manager->GetLoadedCueIndex(), loaded);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Text(CueDataSource::kLoadedColumn, row), row == loaded ? ">" : "<no cell>")
                << "loaded " << loaded << " row " << row;
    }
}

TEST_F(CueDataSourceTest, ThePowerIsTheScenesLoadInKilowattsRoundedToTwoDecimalsInTheUsersForm)
{
    COMPtr<IScene> scene;
    first->GetScene(scene.put());
    // The light at index 1 is put to zero so that the scene's load comes from the light at index 0
    // alone and can be worked out from one wattage and one level.
    ASSERT_EQ(scene->SetLevelByIndex(1, 0), S_OK);
    struct Case
    {
        DWORD watts;
        BYTE level;
        bool german;
        const char *shown;
    };
    // 999 W is 0.999 kW and rounds up to 1.00, while 994 W rounds down to 0.99. 1000 W at level
    // 128 is 128000 / 255, cut to 501 W by the integer division, and is shown as 0.50.
    const Case cases[] = {
        {999, 255, false, "1.00"}, {994, 255, false, "0.99"},  {1500, 255, false, "1.50"},
        {0, 255, false, "0.00"},   {1000, 128, false, "0.50"}, {123456, 255, false, "123.46"},
        {999, 255, true, "1,00"},  {1500, 255, true, "1,50"},  {1000, 0, true, "0,00"},
    };
    for (const Case &c : cases)
    {
        const std::string name =
            std::to_string(c.watts) + " W at " + std::to_string(c.level) + (c.german ? ", German" : "");
        type->SetPower(c.watts);
        ASSERT_EQ(scene->SetLevelByIndex(0, c.level), S_OK) << name;
        // Checks the scene's own figure in watts first, so that a failure further down points at
        // the conversion or the formatting and not at the load.
        ASSERT_EQ(scene->GetPower(), c.watts * c.level / 255) << name;
        // Lives for one pass of the loop. Its destructor restores the old locale before the next
        // case, so a German case cannot change the decimal sign of a later one.
        std::unique_ptr<GermanNumbers> german;
        if (c.german)
        {
            german = std::make_unique<GermanNumbers>();
            ASSERT_TRUE(german->Set()) << "the de_DE.UTF-8 locale is not installed";
        }
        EXPECT_EQ(Text(CueDataSource::kPowerColumn, 0), c.shown) << name;
    }
}

TEST_F(CueDataSourceTest, TypingChangesNamePromptNotesFadeTypeAndTimesButNeverTheNumberOrThePower)
{
    // A null shown means the exact text is not pinned: with no undo steps the cell must read as
    // before, with steps it must read differently. Name, prompt and notes change without leaving
    // an undo step, while a new fade type or time leaves one.
    struct Case
    {
        const char *name;
        int column, row;
        const char *typed;
        // The cell afterwards, and the undo steps the typing left.
        const char *shown;
        int steps;
    };
    const Case cases[] = {
        {"name", 5, 0, "Blackout", "Blackout", 0},
        {"prompt", 6, 0, "Go on the bang", "Go on the bang", 0},
        {"notes", 7, 1, "Projector 2", "Projector 2", 0},
        {"fade type by hand", 4, 0, "1", "1", 1},
        {"fade type automatic", 4, 2, "0", "0", 1},
        {"fade type as it was", 4, 0, "0", "0", 0},
        {"number", 1, 0, "7", "Q1", 0},
        {"number of another kind of cue", 1, 1, "Q9", "Q2", 0},
        {"power", 8, 0, "5", nullptr, 0},
        {"down wait", kDownWaitColumn, 2, "2", nullptr, 1},
    };
    for (const Case &c : cases)
    {
        // Cleared for each case, so that the count below holds the steps of this typing and no
        // others.
        history->Clear();
        const std::string before = Text(c.column, c.row);
        // Read before the typing and compared after it, because no edit in the table, not even one
        // in the number column itself, may change the cue's number.
        const std::string number = Text(CueDataSource::kNumberColumn, c.row);
        Type(c.column, c.row, c.typed);
        const std::string after = Text(c.column, c.row);
        if (c.shown)
        {
            EXPECT_EQ(after, c.shown) << c.name;
        }
        else if (c.steps == 0)
        {
            EXPECT_EQ(after, before) << c.name;
        }
        else
        {
            EXPECT_NE(after, before) << c.name;
        }
        EXPECT_EQ(Text(CueDataSource::kNumberColumn, c.row), number) << c.name;
        // This undoes the edit as well as counting it, so the changed text had to be read before.
        // Later rows build on that: "fade type as it was" types 0 and expects no step because the
        // earlier change to 1 has been undone.
        EXPECT_EQ(UndoSteps(), c.steps) << c.name;
        if (c.steps > 0)
        {
            EXPECT_EQ(Text(c.column, c.row), before) << c.name << ": undone";
        }
    }
    ORX::String name;
    first->Information()->GetName(&name);
    // The typed name is still there after all the undoing, since it never was a step in the
    // history.
    EXPECT_EQ(name, "Blackout");
    // The fade types were undone.
    EXPECT_FALSE(first->IsManualFade());
    EXPECT_TRUE(third->IsManualFade());
    EXPECT_EQ(first->Information()->GetNumber(), 100);
}

TEST_F(CueDataSourceTest, ACellFindsTheCueAtItsRowAgainAfterTheListChanges)
{
    // The cell is held across the edits of the list. It must look its cue up by row at each call:
    // once the first cue is deleted, row 0 is the media cue, and the same cell reads and renames
    // that one.
    NKGrid::CellData *cell = source->GetCellData(CueDataSource::kNameColumn, 0);
    ASSERT_TRUE(cell);
    cell->AddRef();
    EXPECT_EQ(cell->GetString().narrow(), "Open");
    ASSERT_EQ(list->Delete(0), S_OK);
    EXPECT_EQ(source->GetNumRows(), 2);
    EXPECT_EQ(cell->GetString().narrow(), "Video");
    cell->SetString(ORX::String("Film"));
    ORX::String name;
    QueryAs<ICueInformation>(static_cast<ICue *>(media.get()))->GetName(&name);
    EXPECT_EQ(name, "Film");
    ASSERT_EQ(list->Delete(0), S_OK);
    ASSERT_EQ(list->Delete(0), S_OK);
    EXPECT_EQ(cell->GetString().narrow(), "") << "no cue at the row";
    // With the list empty there is no cue to write to. The call has to return without doing
    // anything, and a crash here would fail the test.
    cell->SetString(ORX::String("Nothing"));
    cell->Release();
}

} // namespace
