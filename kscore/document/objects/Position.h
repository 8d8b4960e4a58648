#pragma once
// A named rigging position of the venue (a bar, a boom, a truss) that fixtures are assigned to. It lives
// in the engine's "Position" collection (type 7) and is saved with the engine's part of the show; it
// holds nothing but its name, a text adjuster on its own site.
//
// Record: u32 version 1, the name in the stream's string form. A newer version throws XORX 0x80048205
// (the show reader reports it); a record cut short fails the read and leaves the name as it was.
//
// Its one command of its own (0) renames it through the "Rename Position" prompt that the dialogs install
// (SetPositionNamePrompt); the object lists run it on a double click and on each new position. Its class
// object carries the positions' category, so the lists offer it when the user adds a position.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "kscore/lib/naming/IObjectCommands.h"
#include "kscore/model/IPosition.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IPersistObject.h"

// The one-line text prompt over the parent (caption, prompt, the text in and out, at most width
// characters): 1 for OK, 2 for Cancel.
using PositionNamePrompt = int (*)(HWND parent, const ORX::String &caption, const ORX::String &prompt,
                                   ORX::String &text, DWORD width);
// Installed by the dialogs at start; without one the rename command answers E_NOTIMPL.
void SetPositionNamePrompt(PositionNamePrompt prompt);

class Position final : public ComObject<AdjusterNamedObject, IPosition, IPersistObject, IObjectLifeTime,
                                        IObjectCommands, IKSObject, AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    // The class id category of the positions (what the object lists add).
    static constexpr GUID kCategory = MakeGuid("{04C986B2-3DE2-473A-9F72-60DEE06B2473}");
    static constexpr DWORD kRenameCommand = 0;
    static constexpr DWORD kNameWidth = 32;
    static constexpr DWORD kVersion = 1;
    static constexpr LONG kObjectType = 7;
    static constexpr WORD kClassIndex = 7;
    static constexpr DWORD kNameId = 0x80118018;
    static constexpr DWORD kNameMessageId = 0x82000018;
    // The code of the XORX a newer record throws.
    static constexpr HRESULT kNewerVersion = static_cast<HRESULT>(0x80048205);

    // Named "<Un-named>".
    Position();
    explicit Position(const ORX::String &name);
    // "<Un-named>", then Load (see ReadResult).
    explicit Position(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }

    // IPosition (and INameableObject's GetName)
    HRESULT GetName(IAutoORXString *out) override;
    IAutoORXString *GetName() override { return AdjusterNamedObject::GetName(); }
    // INameableObject: stored as it is, without telling anyone; MakeRenameAction is the undoable rename.
    HRESULT SetName(IAutoORXString *name) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 7.
    HRESULT GetClassId(ClassId *id) override;

    // IObjectLifeTime: a position holds nothing to let go of.
    HRESULT ReleaseReferences() override { return S_OK; }

    // IObjectCommands: command 0 asks for a new name ("Rename Position", "Position Name:") and takes it on
    // OK: S_OK when renamed, S_FALSE on Cancel. Command 0 is available, command 1 unavailable, no other is
    // answered.
    HRESULT ExecuteCommand(DWORD command, HWND parent) override;
    HRESULT GetCommandState(DWORD command, DWORD *state) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

    static ClassId PositionClassId();

private:
    ~Position() override = default;

    HRESULT mReadResult = S_OK;
};
