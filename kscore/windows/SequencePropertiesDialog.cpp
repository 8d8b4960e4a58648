/*
 * Edits how one sequence runs, in a single modeless window that writes each choice to the sequence
 * at once. Show reuses the existing window or makes one; SetupWindow fills the lists and ends in
 * Load, which reads the sequence into the controls. From then on each handler reads the old
 * setting, stores the new one and calls ShowChanged only when the two differ. The up and down
 * times live in two adjusters of the window, whose messages reach TimesChanged through
 * TimeListener, while the period is an adjuster of the sequence's own source and runs through
 * PeriodExecutor. EffectsWatch deletes the window when the sequence leaves the show's effects.
 */
#include "kscore/windows/SequencePropertiesDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/IStepSource.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "platform/com/ComObject.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TStatic.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {
using Id = SequencePropertiesDialog::Control;
constexpr DWORD kSequenceEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kSequenceListStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Rate and Common stand next to each other in one group, so checking one unchecks the other.
// Labels that no code addresses have the id -1; the two with ids of their own are disabled and
// enabled by SetMode.
const DialogItem kSequenceItems[] = {
    {"button", Id::Rate, "Rate", 19, 17, 31, 10, WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP},
    {"button", Id::Common, "Common", 19, 53, 43, 10, BS_AUTORADIOBUTTON},
    {kTrackbarClass, Id::RateSlider, "", 82, 15, 120, 15, WS_TABSTOP | TBS_BOTH | TBS_NOTICKS},
    {"edit", Id::RateEdit, "", 207, 16, 46, 14, kSequenceEditStyle},
    {"static", Id::StepSourceLabel, "Step &Source:", 86, 40, 82, 8, SS_LEFT},
    {"combobox", Id::StepSource, "", 86, 51, 110, 86, kSequenceListStyle},
    {"static", Id::DivisorLabel, "&Divisor:", 208, 40, 32, 8, SS_LEFT},
    {"combobox", Id::Divisor, "", 207, 51, 46, 162, kSequenceListStyle},
    {"static", -1, "Di&rection:", 80, 85, 36, 8, SS_LEFT},
    {"combobox", Id::Direction, "", 118, 83, 80, 60, kSequenceListStyle},
    {"static", -1, "Repeat:", 206, 96, 28, 8, SS_LEFT},
    {"button", Id::Repeat, "", 236, 96, 18, 8, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Up Time:", 47, 120, 32, 8, SS_RIGHT},
    {kTrackbarClass, Id::UpSlider, "", 81, 118, 120, 17, WS_TABSTOP | TBS_BOTH | TBS_NOTICKS},
    {"edit", Id::UpEdit, "", 207, 119, 46, 12, kSequenceEditStyle},
    {"static", -1, "Down Time:", 39, 140, 39, 8, SS_RIGHT},
    {kTrackbarClass, Id::DownSlider, "", 81, 137, 120, 17, WS_TABSTOP | TBS_BOTH | TBS_NOTICKS},
    {"edit", Id::DownEdit, "", 207, 139, 46, 12, kSequenceEditStyle},
};
const DialogResource kSequenceDialog{
    "Sequence Properties", 0, 0, 285, 169, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kSequenceItems};
// The times' adjusters and their value messages.
constexpr DWORD kUpTimeId = 1;
constexpr DWORD kDownTimeId = 3;
constexpr DWORD kUpTimeMessage = 1000;
constexpr DWORD kDownTimeMessage = 1001;
constexpr double kLongestTime = 20.0;
constexpr double kTimeStep = 0.1;
// The list offers "1" to "8", but the sequence's number is the list index: "4" is read and stored
// as 3.
constexpr int kDivisors = 8;

// The cast drops any fraction of a millisecond: 2.5 s gives 2500, 0.0006 s gives 0. The seconds
// must not be negative, since the result is unsigned.
DWORD Milliseconds(double seconds)
{
    return static_cast<DWORD>(seconds * 1000);
}
} // namespace

// The operator's changes of the two times.
class SequencePropertiesDialog::TimeListener final : public UnownedComObject<IObserver>
{
public:
    explicit TimeListener(SequencePropertiesDialog &dialog) : mDialog(dialog) {}
    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
        {
            // Both codes are asked of whichever subject comes, so one listener serves the up and
            // the down adjuster.
            face->Subscribe(this, kUpTimeMessage, 0);
            face->Subscribe(this, kDownTimeMessage, 0);
        }
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        // Which of the two times changed does not matter: the sequence takes both in one call.
        if (eventId == kUpTimeMessage || eventId == kDownTimeMessage)
            mDialog.TimesChanged();
        return S_OK;
    }

private:
    SequencePropertiesDialog &mDialog;
};

// The period of the sequence's own source is an adjuster of the source, changed at once and on no undo
// history: its changes are carried out here, and the show is marked changed.
class SequencePropertiesDialog::PeriodExecutor final : public UnownedComObject<IExecutor>
{
public:
    explicit PeriodExecutor(SequencePropertiesDialog &dialog) : mDialog(dialog) {}
    HRESULT Execute(IAction *action) override
    {
        if (!action)
            return E_POINTER;
        SHORT flags = 0;
        const HRESULT hr = action->Execute(&flags);
        // As the controls do when they carry out an action themselves: both show the value it left.
        mDialog.mRateEdit->ShowValue();
        mDialog.mRateSlider->ShowValue();
        // The controls are refreshed even after a failure, so they show the value that stands;
        // only a success marks the show.
        if (SUCCEEDED(hr))
            mDialog.ShowChanged();
        return hr;
    }

private:
    SequencePropertiesDialog &mDialog;
};

// Hears the show's effects change, until stopped.
class SequencePropertiesDialog::EffectsWatch final : public ComObject<IContainerObserver>
{
public:
    // The container must not be null, as it is used at once; WatchEffects makes a watch only when
    // there is one.
    EffectsWatch(SequencePropertiesDialog &dialog, IContainer *effects) : mDialog(&dialog), mEffects(effects)
    {
        mEffects->AddObserver(this);
    }
    IContainer *Effects() const { return mEffects.get(); }
    void Stop()
    {
        // The dialog pointer goes first, so a notification that still arrives, even during
        // RemoveObserver, finds no dialog to call. The local reference holds the container until
        // that call has returned.
        mDialog = nullptr;
        if (COMPtr<IContainer> effects = std::move(mEffects))
            effects->RemoveObserver(this);
    }

    // An insertion takes nothing out of the list and needs no check; after each of the other three
    // events the sequence may be gone.
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return S_OK; }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return Tell(); }
    HRESULT OnReset(IContainer *) override { return Tell(); }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return Tell(); }

private:
    HRESULT Tell()
    {
        // EffectsChanged may delete the dialog, whose destructor calls Stop on this same object,
        // so nothing here touches a member after the call.
        if (mDialog)
            mDialog->EffectsChanged();
        return S_OK;
    }

    // Not owned; null once Stop has run.
    SequencePropertiesDialog *mDialog;
    COMPtr<IContainer> mEffects;
};

// Set by the constructor and cleared by the destructor, so Show can use it straight after the new
// expression.
SequencePropertiesDialog *SequencePropertiesDialog::sInstance = nullptr;

// clang-format off
DEFINE_RESPONSE_TABLE1(SequencePropertiesDialog, TDialog)
    EV_COMMAND(SequencePropertiesDialog::Rate, CmRate),
    EV_COMMAND(SequencePropertiesDialog::Common, CmCommon),
    EV_COMMAND(SequencePropertiesDialog::Repeat, CmRepeat),
    EV_CBN_SELCHANGE(SequencePropertiesDialog::Divisor, CmDivisor),
    EV_CBN_SELCHANGE(SequencePropertiesDialog::Direction, CmDirection),
    EV_CBN_SELCHANGE(SequencePropertiesDialog::StepSource, CmStepSource),
END_RESPONSE_TABLE;
// clang-format on

SequencePropertiesDialog *SequencePropertiesDialog::Show(TWindow *parent, ISequence *sequence,
                                                         IKestraneDocument *show, TModule *module)
{
    // The one window works on one show: asked for a sequence of another, it is made anew for that show.
    if (sInstance && !sInstance->mShowLink.IsFor(show))
        delete sInstance;
    if (sInstance)
    {
        // Asked for from a view in sight, of the show in front.
        sInstance->mOwner = parent;
        sInstance->mHiding.Clear();
    }
    // With a handle the controls exist and the sequence can be loaded now. Without one it is only
    // stored below, and SetupWindow loads it when the window is created.
    if (sInstance && sInstance->GetHandle())
    {
        sInstance->Load(sequence);
        // Shown and given the keyboard: the window layer has no call that only raises a window.
        sInstance->TWindow::Show(SW_SHOW);
        sInstance->SetFocus();
        return sInstance;
    }
    if (!sInstance)
    {
        new SequencePropertiesDialog(parent, sequence, show, module);
        sInstance->mOwner = parent;
    }
    else
        sInstance->mSequence = COMPtr<ISequence>(sequence);
    // When creation fails the object stays as sInstance without a handle, and the next Show for
    // the same show tries to create it again.
    if (!sInstance->GetHandle() && !sInstance->Create())
        return nullptr;
    sInstance->TWindow::Show(SW_SHOW);
    return sInstance;
}

// The link to the show gets two callbacks: the first deletes this window, the second sets or lifts
// the ShowBehind reason as the show goes behind or comes to the front. Without a show there are no
// step sources, and their list stays empty.
SequencePropertiesDialog::SequencePropertiesDialog(TWindow *parent, ISequence *sequence,
                                                   IKestraneDocument *show, TModule *module)
    : TDialog(parent, kSequenceDialog, module), mSequence(sequence), mShow(show),
      mShowLink(
          show, [this] { delete this; },
          [this](bool front) { mHiding.Set(WindowHiding::ShowBehind, !front); }),
      mStepSources(show ? show->GetStepSources() : nullptr),
      mUpTime(Adjuster::StaticLifetime, kUpTimeId, kUpTimeMessage),
      mDownTime(Adjuster::StaticLifetime, kDownTimeId, kDownTimeMessage),
      mStepSourceCombo(new TComboBox(this, StepSource)), mDivisorCombo(new TComboBox(this, Divisor)),
      mDirectionCombo(new TComboBox(this, Direction)),
      mRateSlider(new AdjusterSlider(this, RateSlider, true, module)), mRateEdit(new ADJEdit(this, RateEdit)),
      mUpSlider(new AdjusterSlider(this, UpSlider, true, module)),
      mDownSlider(new AdjusterSlider(this, DownSlider, true, module)), mUpEdit(new ADJEdit(this, UpEdit)),
      mDownEdit(new ADJEdit(this, DownEdit)), mRepeat(new TCheckBox(this, Repeat)),
      mRateButton(new TRadioButton(this, Rate)), mCommonButton(new TRadioButton(this, Common)),
      mStepSourceLabel(new TStatic(this, StepSourceLabel)), mDivisorLabel(new TStatic(this, DivisorLabel)),
      mTimeListener(std::make_unique<TimeListener>(*this)),
      mPeriodExecutor(std::make_unique<PeriodExecutor>(*this))
{
    // Only the two rate controls get the executor, because their adjuster belongs to the
    // sequence's source. The time controls work on adjusters of this window, which the listener
    // below covers.
    mRateSlider->SetExecutor(mPeriodExecutor.get());
    mRateEdit->SetExecutor(mPeriodExecutor.get());
    sInstance = this;
    // From here each change of a time is reported, including those made while the window is set
    // up. mLoading starts as true, so TimesChanged ignores them until the first Load has finished.
    mUpTime.Attach(mTimeListener.get());
    mDownTime.Attach(mTimeListener.get());
    WatchEffects();
}

void SequencePropertiesDialog::OwnerShown(TWindow *owner, bool shown)
{
    SequencePropertiesDialog *window = sInstance;
    // Only the window that asked last counts, and before creation there is nothing to hide.
    if (!window || !owner || window->mOwner != owner || !window->GetHandle())
        return;
    window->mHiding.Set(WindowHiding::OwnerHidden, !shown);
}

// Runs in the constructor and on each Load: moves the watch to the show's present effects
// container if that is another one, then notes whether the sequence is in it.
void SequencePropertiesDialog::WatchEffects()
{
    IContainer *effects = mShow ? mShow->GetEffects() : nullptr;
    if (mEffectsWatch && mEffectsWatch->Effects() != effects)
    {
        mEffectsWatch->Stop();
        mEffectsWatch.reset();
    }
    if (!mEffectsWatch && effects)
        mEffectsWatch = COMPtr<EffectsWatch>(new EffectsWatch(*this, effects));
    // The position starts at -1 and must end at 0 or more, so a failed search and a search that
    // finds nothing both count as not listed.
    LONG position = -1;
    mSequenceListed =
        effects && mSequence && SUCCEEDED(effects->IndexOf(mSequence.get(), &position)) && position >= 0;
}

void SequencePropertiesDialog::EffectsChanged()
{
    IContainer *effects = mEffectsWatch ? mEffectsWatch->Effects() : nullptr;
    LONG position = -1;
    // Goes on only when the sequence was listed before and is not found now, so a reset that keeps
    // it leaves the window open. mSequenceListed is true only while a sequence is held, so the
    // search has one to look for.
    if (!mSequenceListed || !effects ||
        (SUCCEEDED(effects->IndexOf(mSequence.get(), &position)) && position >= 0))
        return;
    // Its sequence has left the show: the window goes, and with it every way to change that sequence.
    delete this;
}

void SequencePropertiesDialog::OwnerGone(TWindow *owner)
{
    // The window stays open; only the pointer is dropped, which would otherwise outlast the window
    // it names.
    if (sInstance && owner && sInstance->mOwner == owner)
        sInstance->mOwner = nullptr;
}

SequencePropertiesDialog::~SequencePropertiesDialog()
{
    // The controls must let go of the adjusters first: the two times are members of this object
    // and end with it. The cast names the pointer type, as SetAdjuster is also called with an
    // IAdjuster pointer in Load.
    for (ADJEdit *edit : {mRateEdit, mUpEdit, mDownEdit})
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
    for (AdjusterSlider *slider : {mRateSlider, mUpSlider, mDownSlider})
        slider->SetAdjuster(static_cast<Adjuster *>(nullptr));
    // The controls outlive this object's members.
    mRateSlider->SetExecutor(nullptr);
    mRateEdit->SetExecutor(nullptr);
    // Members are destroyed in reverse order of declaration, so the listener would go before the
    // two adjusters that still refer to it.
    mUpTime.Detach(mTimeListener.get());
    mDownTime.Detach(mTimeListener.get());
    // The effects container may still refer to the watch, so dropping the member alone would not
    // end the notifications.
    if (mEffectsWatch)
        mEffectsWatch->Stop();
    if (sInstance == this)
        sInstance = nullptr;
}

void SequencePropertiesDialog::SetupWindow()
{
    TDialog::SetupWindow();
    for (ADJ::Double *time : {&mUpTime, &mDownTime})
    {
        // The range is set before a control is attached: 0 to 20 s in steps of 0.1 s.
        time->SetRange(0, kLongestTime, kTimeStep);
        time->SetUnits(ORX::String("s"));
    }
    // Slider and edit share one adjuster, so both work on the same value.
    mUpSlider->SetAdjuster(&mUpTime);
    mUpEdit->SetAdjuster(&mUpTime);
    mDownSlider->SetAdjuster(&mDownTime);
    mDownEdit->SetAdjuster(&mDownTime);
    // The lists store into the sequence as a choice is reported: a key on a closed list waits for Return or
    // the focus leaving, and Escape takes it back.
    for (TComboBox *list : {mStepSourceCombo, mDivisorCombo, mDirectionCombo})
        list->ReportKeysOnAccept();
    for (int divisor = 1; divisor <= kDivisors; ++divisor)
        mDivisorCombo->AddString(ORX::String(std::to_string(divisor)));
    // The order is the sequence's own numbering, as the index is stored unchanged: Backwards is 1,
    // Random is 2.
    for (const char *direction : {"Forwards", "Backwards", "Random"})
        mDirectionCombo->AddString(ORX::String(direction));
    DWORD count = 0;
    if (mStepSources)
        mStepSources->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        // Each item gets an entry, even one that cannot be fetched, so that the list index stays
        // equal to the position in the show's step sources. If item 1 fails, "None" stands at
        // index 1 and item 2 is still at index 2.
        ORX::String name("None");
        COMPtr<IStepSource> source;
        if (SUCCEEDED(mStepSources->GetItemAs(i, IStepSource::iid, source.putVoid())) && source)
            source->GetName(&name);
        mStepSourceCombo->AddString(name);
    }
    // Comes last, because Load picks entries by index and needs the lists filled.
    Load(mSequence.get());
}

void SequencePropertiesDialog::Load(ISequence *sequence)
{
    // Setting the up time below is reported at once, while the down time still holds the previous
    // sequence's value. Without this flag TimesChanged would write that old value into the new
    // sequence.
    mLoading = true;
    mSequence = COMPtr<ISequence>(sequence);
    // Needs the new mSequence, since it also works out mSequenceListed for it.
    WatchEffects();
    if (mSequence)
    {
        DWORD divisor = 0;
        DWORD direction = 0;
        mSequence->GetDivisor(&divisor);
        mSequence->GetDirection(&direction);
        mDivisorCombo->SetSelIndex(static_cast<int>(divisor));
        mDirectionCombo->SetSelIndex(static_cast<int>(direction));
        COMPtr<IStepSource> source;
        mSequence->GetStepSource(source.put());
        // Stays -1 when the source is not one of the show's, which leaves the list with no entry
        // chosen.
        LONG index = -1;
        if (source && mStepSources)
            mStepSources->IndexOf(source.get(), &index);
        // A null step source means that the sequence runs at its own rate; CmRate sets the same
        // null.
        const bool rate = !source;
        mRateButton->SetCheck(rate ? BST_CHECKED : BST_UNCHECKED);
        mCommonButton->SetCheck(rate ? BST_UNCHECKED : BST_CHECKED);
        // In rate mode the first entry is chosen beforehand, so that a later click on Common has a
        // source to take.
        mStepSourceCombo->SetSelIndex(rate ? 0 : static_cast<int>(index));
        SetMode(rate);
        DWORD first = 0;
        DWORD up = 0;
        DWORD down = 0;
        mSequence->GetTiming(&first, &up, &down);
        // The sequence keeps milliseconds and the adjusters seconds: 1500 becomes 1.5.
        mUpTime.SetDouble(up / 1000.0, true);
        mDownTime.SetDouble(down / 1000.0, true);
        mRepeat->SetCheck(mSequence->GetLoop() ? BST_CHECKED : BST_UNCHECKED);
        // The sequence's own source is asked for whichever source is in use, so the rate stays
        // visible, though disabled, in common mode. A source without a period leaves both rate
        // controls without an adjuster.
        COMPtr<IStepSource> own;
        mSequence->GetDefaultStepSource(own.put());
        COMPtr<IPeriodicStepSource> periodic = QueryAs<IPeriodicStepSource>(own.get());
        IAdjuster *period = periodic ? periodic->GetPeriodAdjuster() : nullptr;
        mRateSlider->SetAdjuster(period);
        mRateEdit->SetAdjuster(period);
    }
    mLoading = false;
}

// Only enables and disables controls and writes nothing to the sequence. Direction, repeat and the
// two times work in both modes.
void SequencePropertiesDialog::SetMode(bool rate)
{
    mRateSlider->EnableWindow(rate);
    mRateEdit->EnableWindow(rate);
    for (TWindow *control :
         std::initializer_list<TWindow *>{mStepSourceCombo, mDivisorCombo, mStepSourceLabel, mDivisorLabel})
        control->EnableWindow(!rate);
}

void SequencePropertiesDialog::CmRate()
{
    SetMode(true);
    if (!mSequence)
        return;
    // Read before the change: the show is marked only if a common source was in use, so clicking
    // Rate twice marks it once at most.
    COMPtr<IStepSource> before;
    mSequence->GetStepSource(before.put());
    mSequence->SetStepSource(nullptr);
    if (before)
        ShowChanged();
}

void SequencePropertiesDialog::CmCommon()
{
    // The entry already shown in the list takes effect at once, without a new choice in it.
    SetMode(false);
    ChooseStepSource();
}

void SequencePropertiesDialog::CmStepSource()
{
    ChooseStepSource();
}

void SequencePropertiesDialog::ChooseStepSource()
{
    if (!mSequence)
        return;
    const int chosen = mStepSourceCombo->GetSelIndex();
    COMPtr<IStepSource> source;
    if (chosen >= 0 && mStepSources)
        mStepSources->GetItemAs(static_cast<DWORD>(chosen), IStepSource::iid, source.putVoid());
    // The old source is compared by pointer, so choosing the same entry again does not mark the
    // show.
    COMPtr<IStepSource> before;
    mSequence->GetStepSource(before.put());
    mSequence->SetStepSource(source.get());
    if (before.get() != source.get())
        ShowChanged();
}

void SequencePropertiesDialog::CmDivisor()
{
    // No selection is -1, which as a DWORD would become 4294967295.
    if (!mSequence || mDivisorCombo->GetSelIndex() < 0)
        return;
    const auto chosen = static_cast<DWORD>(mDivisorCombo->GetSelIndex());
    DWORD before = 0;
    mSequence->GetDivisor(&before);
    mSequence->SetDivisor(chosen);
    if (before != chosen)
        ShowChanged();
}

void SequencePropertiesDialog::CmDirection()
{
    if (!mSequence || mDirectionCombo->GetSelIndex() < 0)
        return;
    const auto chosen = static_cast<DWORD>(mDirectionCombo->GetSelIndex());
    DWORD before = 0;
    mSequence->GetDirection(&before);
    mSequence->SetDirection(chosen);
    if (before != chosen)
        ShowChanged();
}

void SequencePropertiesDialog::CmRepeat()
{
    if (!mSequence)
        return;
    // The box is an automatic one and has already flipped when the command arrives, so this is the
    // new state.
    const bool loop = mRepeat->GetCheck() == BST_CHECKED;
    const bool before = mSequence->GetLoop();
    mSequence->SetLoop(loop);
    if (before != loop)
        ShowChanged();
}

void SequencePropertiesDialog::TimesChanged()
{
    if (mLoading || !mSequence)
        return;
    DWORD first = 0, up = 0, down = 0;
    mSequence->GetTiming(&first, &up, &down);
    // The first value is sent as 1 each time, whatever it was. Up 0.5 s and down 2 s go out as 1,
    // 500, 2000.
    mSequence->SetTiming(1, Milliseconds(mUpTime.Value()), Milliseconds(mDownTime.Value()));
    DWORD firstAfter = 0, upAfter = 0, downAfter = 0;
    // The timing is read back rather than compared with what was sent, so the show is marked only
    // for what the sequence really took over.
    mSequence->GetTiming(&firstAfter, &upAfter, &downAfter);
    if (first != firstAfter || up != upAfter || down != downAfter)
        ShowChanged();
}

// 0xFFFF as a SHORT is -1, the COM value for true. A show that does not answer IDocument is left
// unmarked.
void SequencePropertiesDialog::ShowChanged()
{
    // The settings go to the sequence at once and on no undo history, which would have marked the show: the
    // show is marked here, so Save is offered and closing asks to save them.
    if (COMPtr<IDocument> document = QueryAs<IDocument>(mShow.get()))
        document->SetModified(static_cast<SHORT>(0xFFFF));
}

HRESULT ShowSequencePropertiesWindow(TWindow *parent, IUnknown *sequence, IKestraneDocument *show,
                                     TModule *module)
{
    // Checked before Show runs, so a wrong object leaves an open window and its sequence as they
    // are.
    COMPtr<ISequence> face = QueryAs<ISequence>(sequence);
    if (!face)
        return E_INVALIDARG;
    return SequencePropertiesDialog::Show(parent, face.get(), show, module) ? S_OK : E_FAIL;
}
