// Recording on the show: the live look recorded into a new cue, a submaster entry, a cue pallete entry, a
// sub-scene or a sequence step; existing scene cues re-recorded and updated from the mimic; cues copied
// by number. Each change is one step of the show's undo history. A locked show refuses every one of them
// with the protection message and answers 1; an operation that finds nothing to do answers 1 as well.

#include "kscore/document/KestraneDocument.h"

#include "kscore/document/DocumentActions.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/RecordSequenceStepAction.h"
#include "kscore/document/RecordSettings.h"
#include "kscore/document/ShowDialogOpeners.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "zaf/client/CompositeAction.h"

namespace {

// S_FALSE passes SUCCEEDED, so a caller that needs to know whether anything was recorded must
// compare with S_OK.
constexpr HRESULT kNothingRecorded = S_FALSE;

// The window layer's message-box flags for OK and Cancel, and the answer of OK.
constexpr UINT kOkCancel = 0x1;
constexpr int kOk = 1;

// What a recording records: bit 0 lets the mimic's values over what the light sources give.
constexpr DWORD kRecordForCue = 3;
// Without bit 1, but still with bit 0, so the mimic's values go over the light sources here too.
constexpr DWORD kRecordForLook = 1;

// The scene cue of the show's list at the position; null past the end and for a cue of another type.
COMPtr<SceneCue> SceneCueAt(CueManagerRef &cues, LONG position)
{
    // dynamic_cast of a null pointer gives null, so a missing cue and a cue of another type look
    // the same to the callers, which test once for both.
    return COMPtr<SceneCue>(dynamic_cast<SceneCue *>(cues.GetCue(position)));
}

} // namespace

// Null once the show is closed or when it has no class. Callers test this pointer first and then
// the one opener they need, since a set of openers may lack it.
const ShowDialogOpeners *KestraneDocument::dialogOpeners()
{
    return mClass && !mClosed ? mClass->GetDialogOpeners() : nullptr;
}

// Null without an engine. Callers test the scene, not the engine, before they build an action from
// it.
COMPtr<IScene> KestraneDocument::recordScene(DWORD flags)
{
    return mEngine ? mEngine->Recorder().RecordScene(flags) : COMPtr<IScene>();
}

// The dialog runs inside the guard, so a locked show is refused before the operator has chosen
// anything.
HRESULT KestraneDocument::Record()
{
    return mProtection.Guard(ProtectedEdit::Record, [&]() -> HRESULT {
        const ShowDialogOpeners *openers = dialogOpeners();
        if (!openers || !openers->record || !mEngine)
            return E_NOTIMPL;
        // The settings start with the next cue number as a proposal. The dialog writes the
        // operator's choices over it, and RecordFromSettings sees only the result.
        RecordSettings settings{CueNumber(static_cast<LONG>(NextCueNumber()))};
        if (!openers->record(parentWindow(), this, LightSourceTree::kSubmasterCount, settings, false))
            return kNothingRecorded;
        return RecordFromSettings(settings);
    });
}

// Builds one composite action out of everything the recording needs and executes it at the end, so
// that a single undo takes back the new pages, the new sequences and the recorded item together.
HRESULT KestraneDocument::RecordFromSettings(const RecordSettings &settings)
{
    if (!mEngine)
        return E_UNEXPECTED;
    // The mode is a plain LONG, so it is checked before anything is built: 0 to 4 pass, while -1
    // and 5 (kRecordModeCount) are refused.
    if (settings.mode < 0 || settings.mode >= kRecordModeCount)
        return E_INVALIDARG;
    // New pages and sequences go in first because the recorded item may refer to them. The places
    // count the show's own entries and then the new ones: with 3 sequences in the show and 2 new
    // ones, index 4 is the second new one, which exists only after this part has been done.
    COMPtr<CompositeAction> recording(new CompositeAction(settings.GetActionName()));
    recording->Add(mEngine->Pages().CreateSubmasterPagesAction(settings.newPages).get());
    recording->Add(mEngine->Containers().CreateSequencesAction(settings.newSequences).get());

    // Modes 3 and 4 keep the look as a light source and record with flags 1. The other three wrap
    // it in a scene cue and record with flags 3.
    const bool look = settings.mode == kRecordSubScene || settings.mode == kRecordSequenceStep;
    // The look is taken before the collected actions are executed, so it is the look the operator
    // had at the moment of recording.
    COMPtr<IScene> scene = recordScene(look ? kRecordForLook : kRecordForCue);
    if (!scene)
        return E_OUTOFMEMORY;
    if (settings.mode == kRecordSubScene)
    {
        scene->SetName(settings.name);
        COMPtr<Scene> effect(CreateSceneEffect(&mEngine->Channels(), scene.get()));
        if (effect)
        {
            // The effect is a separate object from the scene it was made from, so it is given the
            // name as well.
            effect->SetName(settings.name);
            recording->Add(
                mEngine->Containers()
                    .CreateAddEffectAction(QueryAs<ILightSource>(static_cast<IScene *>(effect.get())).get())
                    .get());
        }
    }
    else if (settings.mode == kRecordSequenceStep)
    {
        // The index is only stored here. The action looks the sequence up when it is first done,
        // after the sequences added above have been made.
        recording->Add(COMPtr<IAction>(new RecordSequenceStepAction(
                                           mEngine->Containers(), static_cast<DWORD>(settings.index),
                                           settings.name, QueryAs<ILightSource>(scene.get()).get()))
                           .get());
    }
    else if (COMPtr<SceneCue> cue(dynamic_cast<SceneCue *>(
                 settings.CreateSceneCue(static_cast<IKestraneDocument *>(this)).get()));
             cue)
    {
        // Replaces the scene the cue was created with by the recorded one.
        cue->SetScene(scene.get());
        // The cue also takes the mimic's fade profiles, key by key. A null profile in the mimic
        // erases the cue's entry for that key instead of storing a null.
        for (const auto &[key, profile] : mEngine->Tree().GetMimic().GetProfiles())
            cue->SetFadeProfile(key, profile.get());
        // The range check and the branches above leave three modes here: a cue goes into the list
        // by its number, a submaster entry by submaster and page, and the last branch is the cue
        // pallete entry.
        if (settings.mode == kRecordCue)
            recording->Add(mCueManager->MakeInsertCueByNumberAction(cue.get()).get());
        else if (settings.mode == kRecordSubmaster)
            recording->Add(mEngine->Pages()
                               .CreateRecordSubMasterAction(settings.index, settings.pageIndex, cue.get())
                               .get());
        else if (mCuePalette)
            recording->Add(
                COMPtr<IAction>(new AddToCuePallete(mCuePalette.get(), static_cast<ICue *>(cue.get())))
                    .get());
    }
    // The collected actions run here, as one step of the undo history.
    ExecuteAction(recording.get());
    return S_OK;
}

// Hands a newly recorded scene cue to the caller instead of putting it into the show: no action is
// executed, so there is nothing to undo. The mode chosen in the dialog is not read, as the result
// is a scene cue in each case.
HRESULT KestraneDocument::CreateRecordedCue(ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const ShowDialogOpeners *openers = dialogOpeners();
    if (!openers || !openers->record || !mEngine)
        return E_NOTIMPL;
    RecordSettings settings{CueNumber(static_cast<LONG>(NextCueNumber()))};
    if (!openers->record(parentWindow(), this, LightSourceTree::kSubmasterCount, settings, true))
        return kNothingRecorded;
    // The cue is made from the settings after the dialog has closed, so it carries the operator's
    // number, name, times and fade type.
    COMPtr<SceneCue> cue(
        dynamic_cast<SceneCue *>(settings.CreateSceneCue(static_cast<IKestraneDocument *>(this)).get()));
    COMPtr<IScene> scene = recordScene(kRecordForCue);
    if (!cue || !scene)
        return E_FAIL;
    // The recorded scene must be in place before the cue is handed out. The detach that follows
    // passes one reference to the caller, who has to release it.
    cue->SetScene(scene.get());
    *out = COMPtr<ICue>(static_cast<ICue *>(cue.get())).detach();
    return S_OK;
}

// Puts the given cue itself, not a copy, at the next cue number. A null cue, or one without
// information, answers 1.
HRESULT KestraneDocument::AppendCue(ICue *cue)
{
    return mProtection.Guard(ProtectedEdit::AppendCue, [&]() -> HRESULT {
        COMPtr<ICueInformation> information;
        if (!cue || FAILED(cue->GetCueInformation(information.put())) || !information)
            return kNothingRecorded;
        // The number must be set before the action is made, because the cue is inserted by the
        // number it carries.
        information->SetNumber(static_cast<LONG>(NextCueNumber()));
        ExecuteAction(mCueManager->MakeInsertCueByNumberAction(cue).get());
        return S_OK;
    });
}

// Takes no guard of its own: ReRecordLiveCue and ReRecordCueByNumber call it from inside theirs,
// and a new caller must do the same.
HRESULT KestraneDocument::reRecordCueAt(LONG position)
{
    COMPtr<SceneCue> cue = SceneCueAt(*mCueManager, position);
    COMPtr<IScene> scene = recordScene(kRecordForCue);
    if (!cue || !scene)
        return kNothingRecorded;
    ExecuteAction(COMPtr<IAction>(new ReRecordScenes({cue}, scene.get())).get());
    return S_OK;
}

// Asks before it records over the live cue. Without a live cue it answers 1 before the guard is
// reached, so neither the question nor the protection message appears.
HRESULT KestraneDocument::ReRecordLiveCue()
{
    ICueManager *manager = GetCueManager();
    // Read once and used for both the question and the recording, so a cue that goes live while
    // the question is open does not change which position is recorded over.
    const LONG live = manager ? manager->GetLiveCueIndex() : -1;
    ICue *cue = mCueManager->GetCue(live);
    COMPtr<ICueInformation> information;
    if (!cue || FAILED(cue->GetCueInformation(information.put())) || !information)
        return kNothingRecorded;
    return mProtection.Guard(ProtectedEdit::ReRecordCues, [&]() -> HRESULT {
        const OperatorWindowOpeners *openers = GetWindowOpeners();
        if (!openers || !openers->ask)
            return E_NOTIMPL;
        const ORX::String question =
            ORX::String("Please confirm record over ") + CueNumber(information->GetNumber()).GetQText();
        if (openers->ask(parentWindow(), question, kOkCancel) != kOk)
            return kNothingRecorded;
        return reRecordCueAt(live);
    });
}

// Takes a cue number, not a list position. A number that is not in the list gives -1 and answers 1
// without recording a scene.
HRESULT KestraneDocument::ReRecordCueByNumber(LONG number)
{
    return mProtection.Guard(ProtectedEdit::ReRecordCues, [&]() -> HRESULT {
        CueManager *manager = mCueManager->Impl();
        const LONG position = manager ? manager->IndexOfNumber(number) : -1;
        return position < 0 ? kNothingRecorded : reRecordCueAt(position);
    });
}

// Positions without a scene cue are passed over, and the rest are re-recorded in one action, so
// one undo restores them all. A position given twice puts its cue into the list twice.
HRESULT KestraneDocument::ReRecordCues(const std::vector<LONG> &positions)
{
    return mProtection.Guard(ProtectedEdit::ReRecordCues, [&]() -> HRESULT {
        std::vector<COMPtr<SceneCue>> cues;
        for (LONG position : positions)
            if (COMPtr<SceneCue> cue = SceneCueAt(*mCueManager, position))
                cues.push_back(cue);
        // Recorded once for the whole selection, so each of the cues receives the same look.
        COMPtr<IScene> scene = recordScene(kRecordForCue);
        if (cues.empty() || !scene)
            return kNothingRecorded;
        ExecuteAction(COMPtr<IAction>(new ReRecordScenes(cues, scene.get())).get());
        return S_OK;
    });
}

// Changes the scenes the cues already have rather than recording a new one. SceneCue::GetScene
// hands out the cue's own scene, not a copy, so the edit reaches the cue without a SetScene.
HRESULT KestraneDocument::UpdateCueAttributes(const std::vector<LONG> &positions)
{
    return mProtection.Guard(ProtectedEdit::UpdateCueAttributes, [&]() -> HRESULT {
        InterfaceArray<IScene> scenes;
        for (LONG position : positions)
        {
            COMPtr<IScene> scene;
            if (COMPtr<SceneCue> cue = SceneCueAt(*mCueManager, position);
                cue && SUCCEEDED(cue->GetScene(scene.put())) && scene)
                scenes.Add(scene.get());
        }
        // Reached with an empty selection, and also when none of the positions holds a scene cue.
        if (scenes.GetSize() == 0 || !mEngine)
            return kNothingRecorded;
        ExecuteAction(
            mEngine->Edits().CreateUpdateAttributesFromMimic(mEngine->Tree().GetMimic(), scenes).get());
        return S_OK;
    });
}

// Places the copy by list position and sets no number on it, unlike RecordCopyCue, which numbers
// the copy and lets the number decide the place.
HRESULT KestraneDocument::InsertCueCopy(LONG position, LONG number)
{
    CueManager *manager = mCueManager->Impl();
    ICue *source = manager ? manager->FindCue(number) : nullptr;
    COMPtr<ICue> copy;
    if (!source || FAILED(source->Clone(copy.put())) || !copy)
        return kNothingRecorded;
    return InsertCue(position, copy.get());
}

// Works on a clone throughout, so the source cue keeps its number and its place.
HRESULT KestraneDocument::RecordCopyCue(LONG source, LONG target)
{
    return mProtection.Guard(ProtectedEdit::RecordCopyCue, [&]() -> HRESULT {
        CueManager *manager = mCueManager->Impl();
        ICue *original = manager ? manager->FindCue(source) : nullptr;
        COMPtr<ICue> copy;
        COMPtr<ICueInformation> information;
        if (!original || FAILED(original->Clone(copy.put())) || !copy ||
            FAILED(copy->GetCueInformation(information.put())) || !information)
            return kNothingRecorded;
        // Set on the clone before the action is made: the insert goes by this number, which would
        // otherwise not be the target.
        information->SetNumber(target);
        ExecuteAction(mCueManager->MakeInsertCueByNumberAction(copy.get()).get());
        return S_OK;
    });
}

// Makes the same test as RunRecordCopyCue, so false here means that the command would answer
// E_NOTIMPL.
bool KestraneDocument::OffersRecordCopyCue()
{
    const ShowDialogOpeners *openers = dialogOpeners();
    return openers && openers->recordCopyCue;
}

HRESULT KestraneDocument::RunRecordCopyCue()
{
    const ShowDialogOpeners *openers = dialogOpeners();
    if (!openers || !openers->recordCopyCue)
        return E_NOTIMPL;
    // The source starts as kInvalid, so no cue is proposed for copying, while the target proposes
    // the next cue number.
    CueNumber copy(CueNumber::kInvalid);
    CueNumber recordAs(static_cast<LONG>(NextCueNumber()));
    if (!openers->recordCopyCue(parentWindow(), this, copy, recordAs))
        return kNothingRecorded;
    // RecordCopyCue takes the guard itself, so none is taken around this call.
    return RecordCopyCue(copy.value, recordAs.value);
}
