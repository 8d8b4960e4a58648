/*
 * Keeps one control class for each kind number in a map, filled with the standard ones on
 * construction, so that a form can turn a row's kind into a control.
 */
#include "kscore/lib/windows/AdjusterControlClass.h"

AdjusterControlClasses::AdjusterControlClasses()
{
    Register(new AdjusterControlClass<AdjusterComboBox, kAdjusterComboBoxKind>);
    Register(new AdjusterControlClass<AdjusterSliderEdit, kAdjusterSliderEditKind>);
    Register(new AdjusterControlClass<AdjusterStatic, kAdjusterStaticKind>);
    Register(new AdjusterControlClass<HorzAdjusterSlider, kAdjusterHorzSliderKind>);
    Register(new AdjusterControlClass<AdjusterSpinner, kAdjusterSpinnerKind>);
    Register(new AdjusterControlClass<ADJEdit, kAdjusterEditKind>);
    Register(new AdjusterControlClass<AdjusterCheckBox, kAdjusterCheckBoxKind>);
}

bool AdjusterControlClasses::Register(AdjusterControlClassBase *controlClass)
{
    // Held before the tests, so a new class refused for a taken kind is released on return.
    UTIL::RefPtr<AdjusterControlClassBase> held(controlClass);
    if (!controlClass)
        return false;
    return mClasses.emplace(controlClass->GetKind(), held).second;
}

const AdjusterControlClassBase *AdjusterControlClasses::Find(DWORD kind) const
{
    auto found = mClasses.find(kind);
    // Borrowed: it stays valid while this map exists.
    return found == mClasses.end() ? nullptr : found->second.get();
}
