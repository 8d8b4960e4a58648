#pragma once
// The object chooser: picks one object of a container from a drop-down list of the objects' names, in
// container order, nothing chosen at first. OK gives the object at the chosen place, or none when nothing
// is chosen. A name typed into the box chooses the entry of that name (case aside): the window layer's
// combo box picks that entry when the box loses the focus, as it does to a click on OK; a name of no
// entry chooses nothing.

#include "platform/com/COMPtr.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TStatic.h"
#include "zaf/interfaces/IContainer.h"

namespace ChooseObjectDialogId {
inline constexpr int Resource = 201;
inline constexpr int Label = 1143;
inline constexpr int Objects = 1144;
} // namespace ChooseObjectDialogId

class ChooseObjectDialog : public TDialog
{
public:
    // chosen is written on OK only.
    ChooseObjectDialog(TWindow *parent, const ORX::String &caption, const ORX::String &label,
                       IContainer *container, COMPtr<IUnknown> &chosen, TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ORX::String mCaptionText;
    ORX::String mLabelText;
    COMPtr<IContainer> mContainer;
    COMPtr<IUnknown> &mChosen;
    TStatic *mLabel;
    TComboBox *mObjects;
};

// True when the chooser closed with OK.
bool RunChooseObjectDialog(TWindow *parent, const ORX::String &caption, const ORX::String &label,
                           IContainer *container, COMPtr<IUnknown> &chosen, TModule *module = nullptr);
