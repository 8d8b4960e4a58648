/*
 * Turns the protection level into a yes or no for an edit: Refuses picks the guard, which compares
 * the level with a bound. The silent guard compares directly; the others go through Check, which
 * may also call the shower.
 */
#include "kscore/document/DocumentProtection.h"

ORX::String DocumentProtection::Message()
{
    return "This action can not be carried out because it is disabled by document protection";
}

bool DocumentProtection::Check(DWORD bound) const
{
    // Levels are ordered: at level 1, a bound of 1 refuses and a bound of 2 lets the edit pass.
    const bool refused = mLevel >= bound;
    // Without a shower the edit is still refused, just silently.
    if (refused && mShower)
        mShower(Message());
    return refused;
}

bool DocumentProtection::Refuses(ProtectedEdit edit) const
{
    switch (edit)
    {
    case ProtectedEdit::ReorderFixtures:
    case ProtectedEdit::RemoveCompartmentFixtures:
    case ProtectedEdit::RemoveFixtures:
    case ProtectedEdit::PositionFixtures:
    case ProtectedEdit::ChangeFixtureType:
    case ProtectedEdit::DeleteDrawingItems:
    case ProtectedEdit::AddFixtures:
        return IsFixtureEditLocked();
    case ProtectedEdit::PatchFixtures:
    case ProtectedEdit::UnpatchFixtures:
    case ProtectedEdit::PatchDimmersOneToOne:
    case ProtectedEdit::UnpatchDimmers:
        return CheckFixtureEditLocked();
    case ProtectedEdit::Record:
    case ProtectedEdit::AppendCue:
    case ProtectedEdit::InsertNewCue:
    case ProtectedEdit::InsertCue:
    case ProtectedEdit::DeleteCues:
    case ProtectedEdit::MoveCue:
    case ProtectedEdit::AddCueToPalette:
    case ProtectedEdit::RenumberCues:
    case ProtectedEdit::ReRecordCues:
    case ProtectedEdit::UpdateCueAttributes:
    case ProtectedEdit::CopyCueAttributes:
    case ProtectedEdit::MinimiseMoves:
    case ProtectedEdit::RecordCopyCue:
        return CheckModifyLocked();
    case ProtectedEdit::CopySceneToClipboard:
    case ProtectedEdit::CopyObjectToClipboard:
    case ProtectedEdit::PasteToScenes:
        return CheckEditLocked();
    }
    // Every enumerator returns above; one added without a case would end here and be allowed at
    // any level.
    return false;
}
