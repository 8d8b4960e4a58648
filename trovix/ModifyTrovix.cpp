/*
 * Switches a media cue between two stored file names; the plain cue pointer stays valid because
 * the counted reference beside it lives as long.
 */
#include "trovix/ModifyTrovix.h"

#include "trovix/Trovix.h"

ModifyTrovix::ModifyTrovix(Trovix *cue, ORX::String oldFile, ORX::String newFile)
    : ActionBase(ORX::String()), mHeld(static_cast<ICue *>(cue)), mCue(cue), mOldFile(std::move(oldFile)),
      mNewFile(std::move(newFile))
{
}

ModifyTrovix::~ModifyTrovix() = default;

bool ModifyTrovix::DoIt()
{
    mCue->SetFileName(mNewFile);
    return true;
}

void ModifyTrovix::UndoIt()
{
    mCue->SetFileName(mOldFile);
}
