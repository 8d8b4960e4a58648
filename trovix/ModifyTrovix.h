#pragma once
// The undoable change of a media cue's file: doing it sets the new file name, undoing it puts the old one
// back. It keeps the cue alive. It has no name of its own: it is one part of the cue sheet's step.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

class Trovix;

class ModifyTrovix final : public ActionBase
{
public:
    ModifyTrovix(Trovix *cue, ORX::String oldFile, ORX::String newFile);

    const ORX::String &OldFile() const { return mOldFile; }
    const ORX::String &NewFile() const { return mNewFile; }

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~ModifyTrovix() override;

    COMPtr<IUnknown> mHeld;
    Trovix *mCue;
    ORX::String mOldFile;
    ORX::String mNewFile;
};
