#pragma once
// "Multiple Fixture Properties": the group, gel colour, template, rigging position and plan visibility of
// several lights at once. A field opens with the text (or position, or state) the lights share, empty (or
// unselected, or the mixed state) where they differ; changing a field ticks its "Modify" box, and OK sets
// every ticked property on every light as one undoable step, "Modify fixtures".

#include "kscore/dialogs/StringEdit.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "zaf/client/InterfaceArray.h"

struct IKestraneDocument;

namespace MultipleFixtureId {
inline constexpr int Group = 1147;
inline constexpr int Gel = 103;
inline constexpr int Template = 106;
inline constexpr int Position = 1146;
inline constexpr int ShowOnPlan = 1187;
inline constexpr int ModifyGroup = 1148;
inline constexpr int ModifyGel = 1149;
inline constexpr int ModifyTemplate = 1151;
inline constexpr int ModifyPosition = 1152;
inline constexpr int ModifyShow = 1269;
} // namespace MultipleFixtureId

class MultipleFixtureProperties final : public TDialog
{
public:
    static constexpr const char *kUndoName = "Modify fixtures";
    // The property ids of the light's properties edited here.
    static constexpr DWORD kGroupId = 0x80118006;
    static constexpr DWORD kGelId = 0x80118005;
    static constexpr DWORD kTemplateId = 0x8011800B;
    static constexpr DWORD kPositionId = 0x8011802A;
    static constexpr DWORD kShowOnPlanId = 0x80118043;

    MultipleFixtureProperties(TWindow *parent, IKestraneDocument *show,
                              const InterfaceArray<IFixtureComp> &lights, TModule *module = nullptr);

    void CmOk() override;
    void EvGroupChange();
    void EvGelChange();
    void EvTemplateChange();
    void EvPositionChange();
    void EvShowClicked();

    DECLARE_RESPONSE_TABLE(MultipleFixtureProperties);

protected:
    void SetupWindow() override;

private:
    void tick(int id);
    ORX::String commonText(DWORD propertyId) const;

    COMPtr<IKestraneDocument> mShow;
    InterfaceArray<IFixtureComp> mLights;
    bool mReady = false;
    StringEdit *mGroup;
    StringEdit *mGel;
    StringEdit *mTemplate;
    TComboBox *mPosition;
    TCheckBox *mShowOnPlan;
};

void RunMultipleFixtureProperties(TWindow *parent, IKestraneDocument *show,
                                  const InterfaceArray<IFixtureComp> &lights, TModule *module = nullptr);
// Every compartment of every fixture, in order.
void RunPlanMultipleFixtureProperties(TWindow *parent, IKestraneDocument *show,
                                      const InterfaceArray<IFixture> &fixtures, TModule *module = nullptr);
