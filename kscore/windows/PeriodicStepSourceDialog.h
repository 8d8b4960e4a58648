#pragma once
// The period of a periodic step source, edited with a vertical slider and an edit that both change the
// source's period adjuster at once. OK and Cancel only close the dialog: a change made before Cancel stays.
// GUI thread.

#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

struct IPeriodicStepSource;
class ADJEdit;
class AdjusterSlider;

class PeriodicStepSourceDialog final : public TDialog
{
public:
    static constexpr int kPeriodEdit = 103;
    static constexpr int kPeriodSlider = 1085;

    PeriodicStepSourceDialog(TWindow *parent, IPeriodicStepSource *source, TModule *module = nullptr);
    ~PeriodicStepSourceDialog() override;

protected:
    void SetupWindow() override;

private:
    COMPtr<IPeriodicStepSource> mSource;
    ADJEdit *mEdit;
    AdjusterSlider *mSlider;
};

// Runs the dialog modally over the parent for the source (anything that answers IPeriodicStepSource);
// E_INVALIDARG, and nothing opens, for another object.
HRESULT RunPeriodicStepSourceDialog(TWindow *parent, IUnknown *source);
