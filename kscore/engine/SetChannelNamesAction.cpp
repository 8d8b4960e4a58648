/*
 * Snapshots the names of the channels and of their lights on construction, so that doing applies
 * the new channel names and undoing writes the snapshot back.
 */
#include "kscore/engine/SetChannelNamesAction.h"

SetChannelNamesAction::SetChannelNamesAction(PatchEdits &edits, Mimic &mimic,
                                             const std::vector<DWORD> &channels,
                                             const std::vector<ORX::String> &names)
    : ActionBase("Set channel names"), mEdits(edits), mMimic(mimic), mChannels(channels), mNames(names)
{
    SetDiagnosticName("SetChannelNamesAction");
    for (DWORD channel : mChannels)
    {
        ORX::String name;
        if (IChannel *found = mEdits.GetChannelMap()->GetChannel(channel))
            found->GetName(&name);
        // Pushed even when no channel was found: skipping it would shift every later name onto the
        // wrong channel at undo.
        mOldNames.push_back(name);
    }
    const InterfaceArray<IFixtureComp> lights = mEdits.GetChannelsCompartments(mChannels);
    for (DWORD i = 0; i < lights.GetSize(); ++i)
    {
        ORX::String name;
        lights[i]->GetName(&name);
        mOldLightNames.push_back(name);
    }
    mMimic.NotifyReset();
}

SetChannelNamesAction::~SetChannelNamesAction() = default;

bool SetChannelNamesAction::DoIt()
{
    mEdits.SetChannelNames(mChannels, mNames);
    return true;
}

void SetChannelNamesAction::UndoIt()
{
    // The channels go first: naming one can rename its lights, which would overwrite light names
    // restored before it.
    mEdits.SetChannelNames(mChannels, mOldNames);
    // Lights added to the channels since keep their names: only as many as were saved are named.
    const InterfaceArray<IFixtureComp> lights = mEdits.GetChannelsCompartments(mChannels);
    for (DWORD i = 0; i < lights.GetSize() && i < mOldLightNames.size(); ++i)
        lights[i]->SetName(mOldLightNames[i]);
    mMimic.NotifyReset();
}
