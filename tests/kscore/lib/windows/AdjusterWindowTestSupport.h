#pragma once
// The world of the adjuster window tests: the real framework (for the event map the controls observe
// through and the undo history they record in), a shown window to put controls in, a lamp of the show
// whose properties are adjusters on its own site, and the metrics the forms are laid out by.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/DiscreteAdjuster.h"
#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/lib/windows/AdjusterControl.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "zaf/interfaces/IAction.h"

#include <QPoint>

#include <vector>

// A lamp: a counted model object with a name, a level, a fade time, an on-off switch and a colour.
class Lamp final : public AdjusterSite
{
public:
    enum : DWORD
    {
        kNameId = 1,
        kLevelId,
        kFadeId,
        kEnabledId,
        kColourId,
    };

    Lamp();
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // The ids of the adjusters that reported a change to the lamp, in order.
    std::vector<DWORD> reports;

    UTIL::RefPtr<ADJ::DiscreteData> colours;
    ADJ::StringAdjuster name{Adjuster::StaticLifetime, kNameId, kNameId};
    ADJ::Int level{Adjuster::StaticLifetime, kLevelId, kLevelId};
    ADJ::Double fade{Adjuster::StaticLifetime, kFadeId, kFadeId};
    ADJ::Bool enabled{Adjuster::StaticLifetime, kEnabledId, kEnabledId, false};
    ADJ::Discrete colour;

private:
    ~Lamp() override = default;
    ULONG mRefs = 0;
};

class AdjusterDialogBase;

// The lamp's five rows: the name in a field, the level on a slider, the fade time in a field, the switch in a
// check box and the colour in a list.
void AddLampRows(AdjusterDialogBase &dialog, Lamp &lamp);
// Shows the window and makes it the active one; false when the window system did not.
bool ShowAndActivate(TWindow &window);

// Clicks a check box where its box is.
void ClickCheckBox(TWindow &box);

// Average character width 7, character height 13, scroll-bar arrows 16 pixels high.
inline constexpr AdjusterFormMetrics kFormMetrics{7, 13, 16, 16};

class AdjusterWindowTest : public OwlTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives the window the keyboard focus as a click or Tab would; false when it did not get it.
    static bool Focus(TWindow &window);
    // The window's rectangle in its parent's client area.
    static TRect PlaceInParent(const TWindow &window);
    // The number of steps the undo history can undo (it undoes them and does them again to count).
    int UndoSteps();

    COMPtr<Lamp> lamp;
    COMPtr<IUndoHistory> history;
    // A shown, active window to put controls in.
    TWindow frame;
};
