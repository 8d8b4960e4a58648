/*
 * Shows one light in a property sheet with two pages and writes the user's changes back to it.
 * Each page fills its controls from the light in SetupWindow and stores them in Apply; the pages
 * share only the light and can be changed independently. Without a light both pages leave their
 * controls unfilled, and Apply goes straight to the base class.
 */
#include "kscore/dialogs/FixturePropertySheet.h"

#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/model/Light.h"

namespace LightId = FixturePropertiesId;

namespace {

const DialogItem kLightDetailsItems[] = {
    {"static", -1, "Light &Name:", 7, 9, 50, 8, SS_LEFT},
    {"edit", LightId::LightName, "", 60, 7, 130, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Dimmer:", 7, 27, 50, 8, SS_LEFT},
    {"edit", LightId::Dimmer, "", 60, 25, 60, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
};
const DialogResource kLightDetailsPage{"Details", 0, 0, 200, 80, WS_CHILD, 8, kLightDetailsItems};

const DialogItem kLightSetupItems[] = {
    {"button", LightId::InvertPan, "Invert Pan", 7, 7, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", LightId::InvertTilt, "Invert Tilt", 7, 23, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", LightId::ShowOnPlan, "Show On Lighting Plan", 7, 39, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
};
const DialogResource kLightSetupPage{"Setup", 0, 0, 200, 80, WS_CHILD, 8, kLightSetupItems};

} // namespace

CommonPropertiesPage::CommonPropertiesPage(TPropertySheet *sheet, IFixtureComp *light, TModule *module)
    : TPropertyPage(sheet, kLightDetailsPage, ORX::String("Details"), module), mLight(light),
      mName(new StringEdit(this, LightId::LightName)), mDimmer(new StringEdit(this, LightId::Dimmer))
{
}

void CommonPropertiesPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    if (!mLight)
        return;
    ORX::String name;
    mLight->GetName(&name);
    mName->SetText(name);
    // Preset to -1 so that a call that stores nothing shows an empty field. The unsigned value is
    // tested as signed: 0xFFFFFFFF becomes -1 and gives no text, while 0 is a real dimmer and goes
    // through DimmerNumberText.
    DWORD dimmer = static_cast<DWORD>(-1);
    mLight->GetDimmer(&dimmer);
    mDimmer->SetText(static_cast<LONG>(dimmer) < 0 ? ORX::String()
                                                   : DimmerNumberText(static_cast<LONG>(dimmer)));
}

int CommonPropertiesPage::Apply()
{
    if (!mLight)
        return TPropertyPage::Apply();
    LONG index = kNoDimmer;
    const ORX::String typed = mDimmer->GetText();
    // Checked before anything is written, so a refused dimmer leaves the light's name unchanged
    // too. PSNRET_INVALID keeps the sheet open for the user to correct the text.
    if (!ReadTypedDimmer(typed, index))
    {
        MessageBox(TypedDimmerRefusal(typed), "Kestrane", MB_OK | MB_ICONEXCLAMATION);
        return PSNRET_INVALID;
    }
    mLight->SetDimmer(static_cast<DWORD>(index));
    mLight->SetName(mName->GetText());
    return TPropertyPage::Apply();
}

FixtureSetupPage::FixtureSetupPage(TPropertySheet *sheet, IFixtureComp *light, TModule *module)
    : TPropertyPage(sheet, kLightSetupPage, ORX::String("Setup"), module), mLight(light),
      mInvertPan(new TwoStateCheckBox(this, LightId::InvertPan)),
      mInvertTilt(new TwoStateCheckBox(this, LightId::InvertTilt)),
      mShowOnPlan(new TwoStateCheckBox(this, LightId::ShowOnPlan))
{
}

void FixtureSetupPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    if (!mLight)
        return;
    BYTE flags[3] = {};
    mLight->GetOrientationFlags(flags);
    mInvertPan->SetCheck(flags[0] != 0);
    mInvertTilt->SetCheck(flags[1] != 0);
    COMPtr<IFixture> fixture;
    mLight->GetFixture(fixture.put());
    // A light without a fixture shows the box unchecked, and Apply then has nothing to store it
    // in.
    mShowOnPlan->SetCheck(fixture && fixture->IsShownOnPlan());
}

int FixtureSetupPage::Apply()
{
    if (!mLight)
        return TPropertyPage::Apply();
    // The third flag has no box on this page, so the current flags are read first to hand it back
    // unchanged. With flags 1, 0, 1 and Invert Pan cleared, the light gets false, false, true.
    BYTE flags[3] = {};
    mLight->GetOrientationFlags(flags);
    if (auto *light = dynamic_cast<Light *>(mLight.get()))
        light->SetOrientationFlags(mInvertPan->IsChecked(), mInvertTilt->IsChecked(), flags[2] != 0);
    COMPtr<IFixture> fixture;
    mLight->GetFixture(fixture.put());
    if (fixture)
        fixture->SetShownOnPlan(mShowOnPlan->IsChecked());
    return TPropertyPage::Apply();
}

// PSH_NOAPPLYNOW leaves out the Apply button, so the pages are applied through OK.
MyPropertySheet::MyPropertySheet(TWindow *parent, IFixtureComp *light, TModule *module)
    : TPropertySheet(parent, ORX::String("Fixture Properties"), 0, false, PSH_NOAPPLYNOW, module)
{
    // The pointers are not kept: each page attaches itself to the sheet passed as its parent,
    // which owns it from then on.
    new CommonPropertiesPage(this, light, module);
    new FixtureSetupPage(this, light, module);
}

void MyPropertySheet::SetupWindow()
{
    TPropertySheet::SetupWindow();
    // Moved after the base set-up, so that this position is the one that stays.
    OWLUtil::MoveWindowToCursor(*this);
}

void RunFixturePropertySheet(TWindow *parent, IFixtureComp *light, TModule *module)
{
    MyPropertySheet sheet(parent, light, module);
    sheet.Execute();
}
