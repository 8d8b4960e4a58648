#pragma once
// Asks which of the classes registered for a category a new object is to be: one radio button per class,
// labelled with the class's name, none checked at first. OK makes an object of the first checked class
// (none checked: no object); Cancel makes none.

#include "platform/com/COMPtr.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <vector>

namespace NewObjectDialogId {
// The radio buttons: this id plus the class's place in the list.
inline constexpr int FirstClass = 100;
} // namespace NewObjectDialogId

class NewObjectDialog : public TDialog
{
public:
    // result is set to null at once and holds the new object (one reference) after OK.
    NewObjectDialog(TWindow *parent, const GUID &category, IUnknown *context, COMPtr<IUnknown> &result,
                    TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    std::vector<COMPtr<IZAFClassObject>> mClasses;
    std::vector<TRadioButton *> mButtons;
    IUnknown *mContext;
    COMPtr<IUnknown> &mResult;
};

int RunNewObjectDialog(TWindow *parent, const GUID &category, IUnknown *context, COMPtr<IUnknown> &result,
                       TModule *module = nullptr);
