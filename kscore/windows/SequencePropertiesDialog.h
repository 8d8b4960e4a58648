#pragma once
// How a sequence runs: what steps it (its own rate, or one of the show's common step sources with a
// divisor), its direction, whether it repeats and the up and down times of its steps. Every change goes to
// the sequence at once (not undoable); the window has no OK button and closes with its close box. At most
// one exists in the process: asking for it for another sequence of its show loads that sequence into it and
// brings it to the top, asking for a sequence of another show makes it anew for that show. Loading a
// sequence only reads it: nothing of the previous sequence is written into the new one. The window hides
// while the view that asked for it is hidden (its tab left), and while a view of another show is in front,
// and comes back with them. The window goes when its show closes, and when its sequence leaves the show's
// effects (an undo of its adding, a removal), so that nothing it sets reaches a sequence the show no longer
// holds. GUI thread.

#include "kscore/document/ShowWindows.h"
#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/windows/WindowHiding.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

#include <memory>

struct IContainer;
struct IKestraneDocument;
struct ISequence;
class ADJEdit;
class AdjusterSlider;
class TCheckBox;
class TComboBox;
class TRadioButton;
class TStatic;

class SequencePropertiesDialog final : public TDialog
{
public:
    enum Control : int
    {
        Rate = 1230,
        Common = 1231,
        RateSlider = 1232,
        RateEdit = 1233,
        StepSource = 1015,
        Divisor = 1016,
        Direction = 1017,
        UpSlider = 1038,
        UpEdit = 103,
        DownSlider = 1039,
        DownEdit = 106,
        StepSourceLabel = 1234,
        DivisorLabel = 1235,
        Repeat = 1137,
    };

    // The open window loaded with the sequence and brought to the top, or a new one made.
    static SequencePropertiesDialog *Show(TWindow *parent, ISequence *sequence, IKestraneDocument *show,
                                          TModule *module = nullptr);
    // The one window, null when none exists.
    static SequencePropertiesDialog *Instance() { return sInstance; }
    // The window that asked for it last (the steps of a sequence view) was hidden, its tab left, or shown
    // again: the window hides with it and comes back with it. Another window's showing changes nothing.
    static void OwnerShown(TWindow *owner, bool shown);
    // The window that asked for it last is going: nothing more follows it.
    static void OwnerGone(TWindow *owner);

    ~SequencePropertiesDialog() override;

    // Shows the sequence's settings and edits it from now on.
    void Load(ISequence *sequence);
    ISequence *GetSequence() const { return mSequence.get(); }

    DECLARE_RESPONSE_TABLE(SequencePropertiesDialog);

protected:
    void SetupWindow() override;

private:
    class TimeListener;
    class EffectsWatch;
    class PeriodExecutor;

    SequencePropertiesDialog(TWindow *parent, ISequence *sequence, IKestraneDocument *show, TModule *module);

    void CmRate();
    void CmCommon();
    void CmDivisor();
    void CmDirection();
    void CmStepSource();
    void CmRepeat();
    void SetMode(bool rate);
    void ChooseStepSource();
    // An operator's change of a time: the sequence takes both.
    void TimesChanged();
    // A setting of the sequence changed: the show has something new to save.
    void ShowChanged();
    // The show's effects changed: the window goes when its sequence was among them and is no more.
    void EffectsChanged();
    // Watches the show's effects for the sequence, which is among them or not.
    void WatchEffects();

    static SequencePropertiesDialog *sInstance;

    COMPtr<ISequence> mSequence;
    COMPtr<IKestraneDocument> mShow;
    WindowHiding mHiding{*this};
    ShowWindowLink mShowLink;
    COMPtr<EffectsWatch> mEffectsWatch;
    // Whether the sequence shown is one of the show's effects: only then does its leaving them close the
    // window (a sequence of no list has nothing to leave).
    bool mSequenceListed = false;
    COMPtr<IContainer> mStepSources;
    ADJ::Double mUpTime;
    ADJ::Double mDownTime;
    TComboBox *mStepSourceCombo;
    TComboBox *mDivisorCombo;
    TComboBox *mDirectionCombo;
    AdjusterSlider *mRateSlider;
    ADJEdit *mRateEdit;
    AdjusterSlider *mUpSlider;
    AdjusterSlider *mDownSlider;
    ADJEdit *mUpEdit;
    ADJEdit *mDownEdit;
    TCheckBox *mRepeat;
    TRadioButton *mRateButton;
    TRadioButton *mCommonButton;
    TStatic *mStepSourceLabel;
    TStatic *mDivisorLabel;
    // While a sequence is read into the controls, the times' changes are the load's, not the operator's.
    bool mLoading = true;
    // The window that asked for this one last.
    TWindow *mOwner = nullptr;
    std::unique_ptr<TimeListener> mTimeListener;
    // Carries out the period's changes from the rate field and slider, and marks the show changed.
    std::unique_ptr<PeriodExecutor> mPeriodExecutor;
};

// The window for the sequence (anything that answers ISequence) of the show; E_INVALIDARG for another
// object.
HRESULT ShowSequencePropertiesWindow(TWindow *parent, IUnknown *sequence, IKestraneDocument *show,
                                     TModule *module = nullptr);
