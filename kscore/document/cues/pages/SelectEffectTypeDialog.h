#pragma once
// "Create Effect": the kinds of effect the framework knows (its class objects of the effect category, in
// the order it lists them) by name in a list, the first one chosen. OK gives the chosen kind; Cancel, or a
// list with nothing chosen (no kind registered), gives none.

#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

#include <vector>

struct IEffectClass;
class TListBox;

namespace SelectEffectTypeId {
inline constexpr int Resource = 240;
inline constexpr int Kinds = 1236;
} // namespace SelectEffectTypeId

class SelectEffectTypeDialog : public TDialog
{
public:
    // The registered kinds; chosen is cleared now and written on OK.
    SelectEffectTypeDialog(TWindow *parent, COMPtr<IEffectClass> &chosen, TModule *module = nullptr);
    // The given kinds, in their order.
    SelectEffectTypeDialog(TWindow *parent, COMPtr<IEffectClass> &chosen,
                           std::vector<COMPtr<IEffectClass>> kinds, TModule *module = nullptr);

    void CmOk() override;
    const std::vector<COMPtr<IEffectClass>> &Kinds() const { return mKinds; }

    // The framework's effect kinds, in the order it lists them.
    static std::vector<COMPtr<IEffectClass>> RegisteredKinds();

protected:
    void SetupWindow() override;

private:
    COMPtr<IEffectClass> &mChosen;
    std::vector<COMPtr<IEffectClass>> mKinds;
    TListBox *mList;
};
