#pragma once
// How the lighting engine uses the incoming DMX universe. The "DMX In Setup" dialog switches DMX input on
// or off; the "DMX In" page of the show's preferences sets the whole routing: input on or off, and the
// manual faders, the submasters and the channel controls each switched and placed on a run of input
// channels (starts shown counting from 1). Both write straight into the engine, under its refresh lock, so
// a pass reads the old routing or the new one whole; neither makes an undo step.

#include "kscore/dialogs/TwoStateCheckBox.h"
#include "kscore/engine/DMXInputRouting.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TPropertySheet.h"

struct IKSLightEngine;
class EnginePass;
class IntEdit;

namespace DMXInDialogId {
inline constexpr int Dialog = 198;
inline constexpr int Page = 210;
inline constexpr int Enable = 1139;

inline constexpr int InputEnabled = 1178;
inline constexpr int FadersEnabled = 1179;
inline constexpr int FadersStart = 103;
inline constexpr int SubmastersEnabled = 1180;
inline constexpr int SubmastersStart = 106;
inline constexpr int SubmasterCount = 1181;
inline constexpr int ControlsEnabled = 1182;
inline constexpr int ControlsStart = 107;
inline constexpr int ControlCount = 1183;
} // namespace DMXInDialogId

class DMXInSetupDialog : public TDialog
{
public:
    DMXInSetupDialog(TWindow *parent, IKSLightEngine *engine, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    IKSLightEngine *mEngine;
    TwoStateCheckBox *mEnable;
};

class DMXInSetupPage : public TPropertyPage
{
public:
    // Takes a copy of the engine's routing now.
    DMXInSetupPage(TPropertySheet *sheet, EnginePass &pass, TModule *module = nullptr);

    // Refuses (keeping the sheet open, with the field's message) while a field is out of its range;
    // otherwise hands the whole routing to the engine.
    int Apply() override;
    const DMXInputRouting &GetRouting() const { return mRouting; }

protected:
    void SetupWindow() override;

private:
    EnginePass &mPass;
    DMXInputRouting mRouting;
    TwoStateCheckBox *mInputEnabled;
    TwoStateCheckBox *mFadersEnabled;
    TwoStateCheckBox *mSubmastersEnabled;
    TwoStateCheckBox *mControlsEnabled;
    IntEdit *mFadersStart;
    IntEdit *mSubmastersStart;
    IntEdit *mSubmasterCount;
    IntEdit *mControlsStart;
    IntEdit *mControlCount;
};

// Runs the dialog over the engine; answers its result.
int RunDMXInSetupDialog(TWindow *parent, IKSLightEngine *engine, TModule *module = nullptr);
// A new page for the sheet, which owns it.
DMXInSetupPage *CreateDMXInSetupPage(TPropertySheet *sheet, EnginePass &pass, TModule *module = nullptr);
