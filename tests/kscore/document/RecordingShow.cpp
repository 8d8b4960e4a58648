/*
 * Builds the show that the cue-list and recording tests share and gives them short ways to fill
 * and inspect it. SetUp patches one light of each registered type to channels 0 to 3, fetches the
 * undo history and collects message-box texts in notices. The cue helpers work on the show's own
 * cue list by position, so a test adds cues first and then addresses them by index. Scene values
 * go through a temporary block: it is loaded from the scene, read or altered, and stored back only
 * by the setters.
 */
#include "tests/kscore/document/RecordingShow.h"

#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "tests/kscore/document/LargeShow.h"

namespace {
DWORD RecordingDimmer()
{
    // The static registers the type on the first call only, so later tests in the same process
    // reuse its id instead of registering the name again.
    static const DWORD type =
        RegisterPatchType("Recording dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

DWORD RecordingMover()
{
    // Red and the two 16-bit attributes follow the intensity without gaps: bytes 2 and 3 hold pan,
    // 4 and 5 tilt, so a run is six bytes long.
    static const DWORD type =
        RegisterPatchType("Recording mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                              {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                              {kAttributePan, kImpl16, {2, 3, 0, 0}},
                                              {kAttributeTilt, kImpl16, {4, 5, 0, 0}}});
    return type;
}

// Mover B's type of its own, whose home position a test may change.
DWORD RecordingMoverB()
{
    static const DWORD type =
        RegisterPatchType("Recording mover B", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                                {kAttributePan, kImpl16, {2, 3, 0, 0}},
                                                {kAttributeTilt, kImpl16, {4, 5, 0, 0}}});
    return type;
}

DWORD RecordingWideMover()
{
    static const DWORD type =
        RegisterPatchType("Recording wide mover", {{kAttributeIntensity, kImpl16, {0, 1, 0, 0}},
                                                   {kAttributePan, kImpl16, {2, 3, 0, 0}},
                                                   {kAttributeTilt, kImpl16, {4, 5, 0, 0}}});
    return type;
}
} // namespace

void RecordingShow::SetUp()
{
    ASSERT_NE(document, nullptr);
    RegisterSceneCueClass();
    const std::pair<DWORD, DWORD> patch[] = {
        {RecordingDimmer(), 0}, {RecordingMover(), 10}, {RecordingMoverB(), 20}, {RecordingWideMover(), 30}};
    // The row index becomes the channel number, so the order of the rows must match kDimmer,
    // kMoverA, kMoverB and kWideMover: the third row lands on channel 2, which is kMoverB.
    for (DWORD channel = 0; channel < std::size(patch); ++channel)
    {
        lights.emplace_back(new PatchedCompartment(patch[channel].first, patch[channel].second));
        ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
    }
    engine.Edits().RebuildChannelLayout();
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    ASSERT_TRUE(history);
    // The handler captures this and writes to the fixture's notices, so it must not be called once
    // the fixture is gone.
    showClass->windowOpeners.notice = [this](HWND, const ORX::String &text) {
        notices.push_back(text.narrow());
    };
}

void RecordingShow::TearDown()
{
    document->SetProtectionLevel(0);
    history->Clear();
    ShowTest::TearDown();
}

// The downcast holds because the show's scene-cue class makes SceneCue objects. The cue stays
// outside the list, and so out of reach of CueAt, until it is appended.
COMPtr<SceneCue> RecordingShow::MakeCue(LONG number)
{
    COMPtr<ICue> cue;
    EXPECT_EQ(RegisterSceneCueClass()->CreateCue(show.get(), cue.put()), S_OK);
    COMPtr<ICueInformation> information;
    cue->GetCueInformation(information.put());
    information->SetNumber(number);
    return COMPtr<SceneCue>(static_cast<SceneCue *>(cue.get()));
}

COMPtr<SceneCue> RecordingShow::AddCue(LONG number)
{
    COMPtr<SceneCue> cue = MakeCue(number);
    COMPtr<IContainer> cues;
    document->GetCueManager()->GetCues(cues.put());
    cues->Append(static_cast<ICue *>(cue.get()));
    return cue;
}

void RecordingShow::AddCues(std::initializer_list<LONG> numbers)
{
    for (LONG number : numbers)
        AddCue(number);
}

std::vector<LONG> RecordingShow::CueNumbers()
{
    std::vector<LONG> numbers;
    // The first position without a cue ends the walk. A cue that gives no information is listed as
    // -1, so the result keeps one entry for each position.
    for (LONG i = 0; ICue *cue = CueAt(i); ++i)
    {
        COMPtr<ICueInformation> information;
        cue->GetCueInformation(information.put());
        numbers.push_back(information ? information->GetNumber() : -1);
    }
    return numbers;
}

DWORD RecordingShow::RawOf(IScene *scene, DWORD channel, DWORD type)
{
    // A missing scene reads as 0, just as a stored 0 does, so a test that expects 0 does not prove
    // that the scene exists.
    if (!scene)
        return 0;
    SceneDataPtr values(SceneData::Create(scene->GetChannelMap()));
    scene->GetValues(*values);
    return AttributeValues(nullptr, values.get()).GetAttributeRef(channel, type).Stored();
}

DWORD RecordingShow::Raw(LONG position, DWORD channel, DWORD type)
{
    COMPtr<ISceneCue> cue = QueryAs<ISceneCue>(CueAt(position));
    COMPtr<IScene> scene;
    if (cue)
        cue->GetScene(scene.put());
    return RawOf(scene.get(), channel, type);
}

void RecordingShow::SetRawOf(IScene *scene, const std::vector<Value> &values)
{
    // The block is filled with the scene's present values before the named ones change, because
    // SetValues stores the whole block; starting from a blank one would lose the other channels.
    SceneDataPtr block(SceneData::Create(scene->GetChannelMap()));
    scene->GetValues(*block);
    AttributeValues view(nullptr, block.get());
    for (const Value &value : values)
        view.GetAttributeRef(value.channel, value.type).SetRaw(value.raw);
    scene->SetValues(*block);
}

void RecordingShow::SetRaw(LONG position, const std::vector<Value> &values)
{
    COMPtr<ISceneCue> cue = QueryAs<ISceneCue>(CueAt(position));
    ASSERT_TRUE(cue) << "no scene cue at " << position;
    COMPtr<IScene> scene;
    cue->GetScene(scene.put());
    SetRawOf(scene.get(), values);
}

int RecordingShow::HistoryLength()
{
    // Counts by undoing until the history refuses, then redoes the same number of steps: with
    // three edits, three undos and three redos. The show passes through its earlier states
    // meanwhile, so cue pointers taken before the call may no longer be the ones in the list.
    int length = 0;
    while (history->CanUndo() == S_OK && history->Undo() == S_OK)
        ++length;
    for (int i = 0; i < length; ++i)
        history->Redo();
    return length;
}

std::string RecordingShow::UndoName()
{
    ORX::String name;
    history->GetUndoName(&name);
    return name.narrow();
}
