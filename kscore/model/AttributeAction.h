#pragma once
// The undo step of an attribute adjuster's edit ("Modify Attribute"): one value of a scene-data block,
// carried in normalised (packed) form so that one action serves every width. Doing it takes the value
// present at that moment as the value to return to, so an undo restores what the edit replaced even
// when something else wrote the value between the action's making and its doing. Neither doing nor
// undoing tells the block's or the adjuster's observers.

#include "kscore/model/AttributeValueRef.h"
#include "zaf/client/ActionBase.h"

class AttributeAction final : public ActionBase
{
public:
    AttributeAction(const AttributeValueRef &value, DWORD oldPacked, DWORD newPacked);

    DWORD OldPacked() const { return mOldPacked; }
    DWORD NewPacked() const { return mNewPacked; }

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~AttributeAction() override;

    AttributeValueRef mValue;
    DWORD mOldPacked;
    DWORD mNewPacked;
};
