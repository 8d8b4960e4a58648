#pragma once
// "Fixture Properties": one light's name and dimmer ("Details") and its pan and tilt inversion and whether
// its fixture shows on the lighting plan ("Setup"). OK writes straight into the light and its fixture,
// without an undo step; Cancel changes nothing. The dimmer is read as every typed dimmer is
// (ReadTypedDimmer): an empty field leaves the light unpatched, a text that names no dimmer is refused
// with a message that quotes it and the sheet stays open.

#include "kscore/dialogs/StringEdit.h"
#include "kscore/dialogs/TwoStateCheckBox.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPropertySheet.h"

class Light;

namespace FixturePropertiesId {
inline constexpr int LightName = 100;
inline constexpr int Dimmer = 101;
inline constexpr int InvertPan = 1155;
inline constexpr int InvertTilt = 1156;
inline constexpr int ShowOnPlan = 1187;
} // namespace FixturePropertiesId

class CommonPropertiesPage final : public TPropertyPage
{
public:
    CommonPropertiesPage(TPropertySheet *sheet, IFixtureComp *light, TModule *module = nullptr);

    int Apply() override;

protected:
    void SetupWindow() override;

private:
    COMPtr<IFixtureComp> mLight;
    StringEdit *mName;
    StringEdit *mDimmer;
};

class FixtureSetupPage final : public TPropertyPage
{
public:
    FixtureSetupPage(TPropertySheet *sheet, IFixtureComp *light, TModule *module = nullptr);

    int Apply() override;

protected:
    void SetupWindow() override;

private:
    COMPtr<IFixtureComp> mLight;
    TwoStateCheckBox *mInvertPan;
    TwoStateCheckBox *mInvertTilt;
    TwoStateCheckBox *mShowOnPlan;
};

class MyPropertySheet final : public TPropertySheet
{
public:
    MyPropertySheet(TWindow *parent, IFixtureComp *light, TModule *module = nullptr);

protected:
    // At the mouse cursor.
    void SetupWindow() override;
};

void RunFixturePropertySheet(TWindow *parent, IFixtureComp *light, TModule *module = nullptr);
