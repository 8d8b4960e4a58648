#pragma once
// A show for the tests of the cue-list edits and of recording, made as the program makes it, whose own cue
// manager holds scene cues of the show's registered scene-cue class: a dimmer on channel 0 and three
// movers after it (intensity first in each run), the show's undo history cleared, the protection message
// shown in a message box as the program shows it.

#include "kscore/document/cues/SceneCue.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <vector>

class RecordingShow : public ShowTest
{
public:
    // The dimmer: one 8-bit intensity.
    static constexpr DWORD kDimmer = 0;
    // Movers of an 8-bit intensity, an 8-bit red and 16-bit pan and tilt.
    static constexpr DWORD kMoverA = 1;
    static constexpr DWORD kMoverB = 2;
    // A mover of a 16-bit intensity and 16-bit pan and tilt.
    static constexpr DWORD kWideMover = 3;

    void SetUp() override;
    void TearDown() override;

    // A scene cue of the number made by the show's scene-cue class, not in the list.
    COMPtr<SceneCue> MakeCue(LONG number);
    // The same appended to the show's cue list.
    COMPtr<SceneCue> AddCue(LONG number);
    void AddCues(std::initializer_list<LONG> numbers);
    // The numbers of the show's cue list, in its order.
    std::vector<LONG> CueNumbers();
    ICue *CueAt(LONG position) { return document->CueManagerReference().GetCue(position); }
    // A raw value of the scene of the scene cue at the position (0 for none).
    DWORD Raw(LONG position, DWORD channel, DWORD type);
    static DWORD RawOf(IScene *scene, DWORD channel, DWORD type);
    // Sets raw values of the scene of the scene cue at the position.
    struct Value
    {
        DWORD channel;
        DWORD type;
        DWORD raw;
    };
    void SetRaw(LONG position, const std::vector<Value> &values);
    static void SetRawOf(IScene *scene, const std::vector<Value> &values);
    // Steps the undo history holds (undone and redone to count them).
    int HistoryLength();
    std::string UndoName();

    KestraneDocument *document = NewShow();
    COMPtr<IKestraneDocument> show{document};
    LightingEngine &engine = *document->GetLightingEngine();
    COMPtr<IUndoHistory> history;
    std::vector<COMPtr<IFixtureComp>> lights;
    // The messages shown to the user through the window layer.
    std::vector<std::string> notices;
};
