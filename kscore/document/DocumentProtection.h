#pragma once
// The show's protection against editing, and the guards that the show's edit operations consult before
// they change anything. Level 0 refuses nothing; level 1 locks the rig (adding, removing, re-ordering,
// patching and placing fixtures); level 2 locks the show (the rig and every cue and clipboard edit), while
// cues can still be loaded and run. A level above 2 counts as 2. The level is the show's own setting,
// saved with the show; the document keeps this object.
//
// An edit operation asks Guard (or Refuses) with its own ProtectedEdit. A refused edit changes nothing and
// answers kRefusedByProtection; some refusals tell the user why in a message box ("This action can not
// be carried out ..."), others (the fixture edits that windows grey out themselves) stay silent.
//
// GUI thread only: the level is read without a lock.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

#include <functional>

// What a refused edit answers.
inline constexpr HRESULT kRefusedByProtection = 1;

// The guarded edits of the show document, each with the guard it uses.
enum class ProtectedEdit
{
    // Silent at level 1 and above.
    ReorderFixtures,
    RemoveCompartmentFixtures,
    RemoveFixtures,
    PositionFixtures,
    ChangeFixtureType,
    DeleteDrawingItems,
    AddFixtures,
    // With the message at level 1 and above.
    PatchFixtures,
    UnpatchFixtures,
    PatchDimmersOneToOne,
    UnpatchDimmers,
    // With the message at level 2.
    Record,
    AppendCue,
    InsertNewCue,
    InsertCue,
    DeleteCues,
    MoveCue,
    AddCueToPalette,
    RenumberCues,
    // Edits of recorded cues: a locked show keeps its looks as well as its list.
    ReRecordCues,
    UpdateCueAttributes,
    CopyCueAttributes,
    MinimiseMoves,
    RecordCopyCue,
    CopySceneToClipboard,
    CopyObjectToClipboard,
    PasteToScenes,
};

class DocumentProtection
{
public:
    // Shows the protection message to the user (a message box with OK, titled "Kestrane", over the show's
    // window); the document supplies it.
    using MessageShower = std::function<void(const ORX::String &text)>;

    static constexpr DWORD kUnprotected = 0;
    static constexpr DWORD kFixturesLocked = 1;
    static constexpr DWORD kShowLocked = 2;

    explicit DocumentProtection(MessageShower shower = {}) : mShower(std::move(shower)) {}
    void SetMessageShower(MessageShower shower) { mShower = std::move(shower); }

    DWORD GetLevel() const { return mLevel; }
    void SetLevel(DWORD level) { mLevel = level; }

    // The four guards: true when the edit is to be refused. The Check guards show the message first.
    bool IsFixtureEditLocked() const { return mLevel >= kFixturesLocked; }
    bool CheckFixtureEditLocked() const { return Check(kFixturesLocked); }
    bool CheckModifyLocked() const { return Check(kShowLocked); }
    bool CheckEditLocked() const { return Check(kShowLocked); }

    // The guard of the edit: true, after the message where the edit has one, when it is refused.
    bool Refuses(ProtectedEdit edit) const;
    // Runs the edit unless its guard refuses it: kRefusedByProtection without running it, else what the
    // edit answers. An edit that is carried out answers its own result, so a refusal is never mistaken for
    // success (0).
    HRESULT Guard(ProtectedEdit edit, const std::function<HRESULT()> &run) const
    {
        return Refuses(edit) ? kRefusedByProtection : run();
    }

    // The text the message guards show.
    static ORX::String Message();

private:
    bool Check(DWORD bound) const;

    DWORD mLevel = kUnprotected;
    MessageShower mShower;
};
