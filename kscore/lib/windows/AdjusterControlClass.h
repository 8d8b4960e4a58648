#pragma once
// The adjuster control classes by kind number, through which forms of adjusters make a row's control at
// run time. A form starts with the seven classes of the standard kinds; callers may register classes of
// further kinds.

#include "kscore/lib/adjust/RefCountBase.h"
#include "kscore/lib/windows/AdjusterCheckBox.h"
#include "kscore/lib/windows/AdjusterComboBox.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "kscore/lib/windows/AdjusterStatic.h"

#include <map>
#include <new>
#include <type_traits>

// The kinds of control that property descriptions name.
enum AdjusterControlKind : DWORD
{
    kAdjusterEditKind = 1,
    kAdjusterSpinnerKind = 2,
    kAdjusterHorzSliderKind = 3,
    kAdjusterStaticKind = 4,
    kAdjusterSliderEditKind = 5,
    kAdjusterCheckBoxKind = 6,
    kAdjusterComboBoxKind = 7,
};

class AdjusterControlClassBase : public UTIL::RefCountBase
{
public:
    virtual DWORD GetKind() const = 0;
    // A new control, a child of the parent with the id, placed nowhere yet and not created; null when it
    // could not be made.
    virtual AdjusterControl *CreateControl(TWindow *parent, int id) const = 0;
};

template <class T, DWORD Kind> class AdjusterControlClass final : public AdjusterControlClassBase
{
public:
    DWORD GetKind() const override { return Kind; }
    AdjusterControl *CreateControl(TWindow *parent, int id) const override
    {
        if constexpr (std::is_same_v<T, AdjusterCheckBox>)
            return new (std::nothrow) T(parent, id, ORX::String(), 0, 0, 0, 0);
        else
            return new (std::nothrow) T(parent, id, 0, 0, 0, 0);
    }
};

class AdjusterControlClasses
{
public:
    // The standard kinds 1 to 7.
    AdjusterControlClasses();

    // Adds the class for its kind; false, and the class for that kind stays, when the kind has one.
    bool Register(AdjusterControlClassBase *controlClass);
    // Null when no class has the kind.
    const AdjusterControlClassBase *Find(DWORD kind) const;

private:
    std::map<DWORD, UTIL::RefPtr<AdjusterControlClassBase>> mClasses;
};
