/*
 * Keeps a position's name, renames it on command and stores it in a stream. Renaming needs a
 * prompt function installed beforehand through SetPositionNamePrompt; that one pointer serves
 * every position. The constructors all end in the one that takes a name, where the name's adjuster
 * is registered.
 */
#include "kscore/document/objects/Position.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"

namespace {
// While this is null, the rename command answers E_NOTIMPL.
PositionNamePrompt gNamePrompt = nullptr;
} // namespace

void SetPositionNamePrompt(PositionNamePrompt prompt)
{
    gNamePrompt = prompt;
}

Position::Position() : Position(ORX::String("<Un-named>")) {}

Position::Position(const ORX::String &name) : ComObject(kNameId, kNameMessageId, name)
{
    AddAdjuster(&NameAdjuster());
}

Position::Position(IBinInStream *stream) : Position()
{
    // The delegated constructor has already set "<Un-named>", which stays as the name if the read
    // fails; ReadResult data comes from here.
    mReadResult = Load(stream);
}

HRESULT Position::GetName(IAutoORXString *out)
{
    if (!out)
        return E_POINTER;
    *out = Name();
    return S_OK;
}

HRESULT Position::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    NameAdjuster().AssignSilently(*name);
    return S_OK;
}

HRESULT Position::ExecuteCommand(DWORD command, HWND parent)
{
    if (command != kRenameCommand)
        return S_FALSE;
    if (!gNamePrompt)
        return E_NOTIMPL;
    // The prompt gets a copy, so the position keeps its name unless the answer is 1. Any other
    // answer gives S_FALSE, the same as an unknown command.
    ORX::String name = Name();
    if (gNamePrompt(parent, ORX::String("Rename Position"), ORX::String("Position Name:"), name,
                    kNameWidth) != 1)
        return S_FALSE;
    NameAdjuster().AssignSilently(name);
    return S_OK;
}

HRESULT Position::GetCommandState(DWORD command, DWORD *state)
{
    if (!state)
        return E_POINTER;
    // For a command other than these two, *state keeps what the caller put there, and the result
    // is still S_OK.
    if (command == kRenameCommand)
        *state = kAvailable;
    else if (command == 1)
        *state = kUnavailable;
    return S_OK;
}

HRESULT Position::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    const DWORD version = ReadUInt32(reader);
    // Checked before the version is compared, so a failed read is reported as such and not taken
    // for a newer version.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    if (version > kVersion)
        throw XORX(kNewerVersion, nullptr);
    const ORX::String name = reader.ReadString();
    // The name is replaced only after this check, so a record cut short leaves the old one.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    NameAdjuster().SetText(name, true);
    return S_OK;
}

HRESULT Position::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteUInt32(stream, kVersion);
    WriteString(stream, Name());
    return stream->GetStatus();
}

HRESULT Position::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = PositionClassId();
    return S_OK;
}

ClassId Position::PositionClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    return (static_cast<ClassId>(category) << 16) | kClassIndex;
}
