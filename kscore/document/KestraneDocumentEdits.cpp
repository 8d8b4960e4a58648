// The show's edits that the document answers through IKestraneDocument. An edit whose action or window
// is not there yet answers E_NOTIMPL, so a caller can tell the user why nothing happened.

#include "kscore/document/KestraneDocument.h"

// Fixture and drawing edits.

HRESULT KestraneDocument::ReorderFixtures(const std::vector<DWORD> &, DWORD)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::RemoveCompartmentFixtures(const std::vector<DWORD> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::AddFixtures(DWORD, bool, DWORD, IFixtureClass *,
                                      const std::vector<std::pair<double, double>> &, const ORX::String &,
                                      DWORD)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::PatchFixtures(IContainer *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::UnpatchFixtures(IContainer *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::PositionFixtures(IContainer *, IUnknown *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::PatchDimmersOneToOne(IContainer *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::UnpatchDimmers(IContainer *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::ChangeFixtureType(IFixture *, IFixtureClass *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::DeleteDrawingItems(IContainer *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::SoftPatchFixtures(DWORD, const DWORD *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::RemoveFixtures(const std::vector<IFixture *> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::RenumberUnits(IContainer *, DWORD, DWORD, DWORD)
{
    return E_NOTIMPL;
}

// Channel edits.

HRESULT KestraneDocument::OrganizeChannels(const std::vector<DWORD> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::MoveChannel(DWORD, DWORD)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::SetChannelName(DWORD, const ORX::String &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::SetChannelNames(const std::vector<DWORD> &, const std::vector<ORX::String> &)
{
    return E_NOTIMPL;
}

// Cue-list edits and recording.

HRESULT KestraneDocument::InsertNewCue(LONG, DWORD)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::InsertCue(LONG, ICue *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::DeleteCues(const std::vector<LONG> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::MoveCue(LONG, LONG)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::AppendCue(ICue *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::CopyCueAttributes(LONG, LONG)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::Record()
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::CreateRecordedCue(ICue **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT KestraneDocument::ReRecordCueByNumber(LONG)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::ReRecordCues(const std::vector<LONG> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::UpdateCueAttributes(const std::vector<LONG> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::MinimiseMoves(const std::vector<LONG> &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::InsertCueCopy(LONG, LONG)
{
    return E_NOTIMPL;
}

// The show's clipboard and palette.

HRESULT KestraneDocument::AddCueToPalette(ICue *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::CopySceneToClipboard(IScene *, bool, bool)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::CopyObjectToClipboard(IUnknown *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::PasteToScenes(IContainer *)
{
    return E_NOTIMPL;
}

// Engine edits.

HRESULT KestraneDocument::AddEffect(IUnknown *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::DeleteEffect(IUnknown *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::CreateSubmasterPage(const ORX::String &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::RemoveSubmasterPage(const ORX::String &)
{
    return E_NOTIMPL;
}

bool KestraneDocument::HasSubmasterPage(const ORX::String &)
{
    return false;
}

HRESULT KestraneDocument::SetAttributeProfile(DWORD, IProfile *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::SetSelectionProfile(IProfile *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::ClearAttributes()
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::SetCurrentObject(IUnknown *)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::SetPreview(SHORT)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::GetMimicLevels(const BYTE **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

// Objects, windows and dialogs.

HRESULT KestraneDocument::AddToDoItem(const ORX::String &)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::RenameObject(LONG, LONG)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::NewEffectFromSelection(HWND)
{
    return E_NOTIMPL;
}

HRESULT KestraneDocument::ShowChannelProperties(HWND, DWORD)
{
    return E_NOTIMPL;
}
