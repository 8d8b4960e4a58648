#pragma once
// "Fixture Properties": one light's name and dimmer ("Details") and its pan and tilt inversion and whether
// its fixture shows on the lighting plan ("Setup"). OK writes straight into the light and its fixture,
// without an undo step; Cancel changes nothing. The dimmer is typed as "universe:number" or as a plain
// number of the first universe; an empty field leaves the light unpatched, any other text is refused with
// a message and the sheet stays open.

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

// The dimmer index of the field's text: the unpatched -1 for an empty text, else as ParseDimmerNumber
// reads it; false for a text that names no dimmer.
bool ReadDimmerField(const ORX::String &text, LONG &index);

class CommonPropertiesPage final : public TPropertyPage
{
public:
    static constexpr const char *kBadDimmer = "The dimmer must be a number from 1 to 512, or a universe from "
                                              "1 to 8, a colon and a number from 1 to "
                                              "512 (2:1 is the first dimmer of the second universe)";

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
