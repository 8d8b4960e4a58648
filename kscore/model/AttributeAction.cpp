/*
 * Swaps one packed value in place: doing writes the new one, undoing the old.
 */
#include "kscore/model/AttributeAction.h"

AttributeAction::AttributeAction(const AttributeValueRef &value, DWORD oldPacked, DWORD newPacked)
    : ActionBase("Modify Attribute"), mValue(value), mOldPacked(oldPacked), mNewPacked(newPacked)
{
    SetDiagnosticName("AttributeAction");
}

AttributeAction::~AttributeAction() = default;

bool AttributeAction::DoIt()
{
    // Must precede the write, which destroys the value that UndoIt puts back.
    mOldPacked = mValue.GetNormalised();
    mValue.SetNormalised(mNewPacked);
    return true;
}

void AttributeAction::UndoIt()
{
    mValue.SetNormalised(mOldPacked);
}
