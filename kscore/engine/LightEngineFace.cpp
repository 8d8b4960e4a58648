/*
 * Turns calls on the engine's outer interface into calls on the parts held in mParts, mostly one
 * line each. The face keeps no state beyond those references. Where it checks arguments itself, a
 * null copy buffer gives 0, a null out pointer gives E_POINTER, and an index past the end gives
 * E_INVALIDARG or 0. Names and sizes of profiles, fixture types and mover groups are looked up
 * anew in the patch edits on each call.
 */
#include "kscore/engine/LightEngineFace.h"

#include "zaf/interfaces/INameableObject.h"

DWORD LightEngineFace::GetOutputLevels(BYTE *copy, DWORD size)
{
    // A null buffer is answered 0 here and never reaches the pass; the other level and fade copies
    // below do the same.
    return copy ? mParts.pass.CopyOutputLevels(copy, size) : 0;
}

DWORD LightEngineFace::GetDMXInLevels(BYTE *copy, DWORD size)
{
    return copy ? mParts.pass.CopyDMXInLevels(copy, size) : 0;
}

DWORD LightEngineFace::GetSubmasterFaderLevels(BYTE *copy, DWORD size)
{
    return copy ? mParts.tree.CopySubmasterFaderLevels(copy, size) : 0;
}

COMPtr<IAction> LightEngineFace::CreateAddEffectAction(IUnknown *effect)
{
    return mParts.containers.CreateAddEffectAction(effect);
}

IAdjuster *LightEngineFace::GetSubPages()
{
    return mParts.pages.GetSubPages();
}

bool LightEngineFace::LoadSubmasterPage(const ORX::String &name)
{
    return mParts.pages.LoadSubmasterPage(name);
}

LONG LightEngineFace::GetCurrentSubmasterPageIndex()
{
    return mParts.pages.GetCurrentSubmasterPageIndex();
}

HRESULT LightEngineFace::GetCurrentSubmasterPageName(ORX::String *out)
{
    return mParts.pages.GetCurrentSubmasterPageName(out);
}

ISubMasterPage *LightEngineFace::GetCurrentSubmasterPage()
{
    return mParts.pages.GetCurrentSubmasterPage();
}

IAdjuster *LightEngineFace::GetButtonPages()
{
    // Button pages have their own holder inside the pages part, so button calls take one step more
    // than the submaster page calls.
    return mParts.pages.Buttons().Chooser();
}

IKSButton *LightEngineFace::GetButton(DWORD number)
{
    return mParts.pages.Buttons().GetButton(number);
}

bool LightEngineFace::LoadButtonPage(const ORX::String &name)
{
    return mParts.pages.Buttons().LoadPage(name);
}

DWORD LightEngineFace::GetCurrentButtonPage()
{
    return mParts.pages.Buttons().CurrentPage();
}

void LightEngineFace::SetDMXInEnabled(BYTE enabled)
{
    // Any nonzero byte turns the input on, 1 and 255 alike, while IsDMXInEnabled answers just 0 or
    // 1.
    mParts.pass.SetDMXInEnabled(enabled != 0);
}

BYTE LightEngineFace::IsDMXInEnabled()
{
    return mParts.pass.IsDMXInEnabled() ? 1 : 0;
}

HRESULT LightEngineFace::GetDimmerProfileName(DWORD dimmer, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    // Cleared before the range check, so a caller that gets E_INVALIDARG is not left with the
    // previous dimmer's name.
    out->clear();
    if (dimmer >= GetDimmerCount())
        return E_INVALIDARG;
    IProfile *profile = mParts.edits.GetDimmerProfile(dimmer);
    // A dimmer without a profile is a normal case: it gets readable text and S_OK, unlike a dimmer
    // out of range.
    if (!profile)
    {
        *out = "No profile";
        return S_OK;
    }
    // A profile without the naming interface, or with a null name, still answers S_OK, and the
    // string stays empty from the clear above.
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(profile))
        if (const IAutoORXString *name = named->GetName())
            *out = *name;
    return S_OK;
}

HRESULT LightEngineFace::RecordPosition(DWORD channel, const ORX::String &location)
{
    return mParts.recorder.RecordPosition(channel, location);
}

HRESULT LightEngineFace::ExecuteCommand(IAutoORXString *line, BYTE record)
{
    return mParts.commands.ExecuteCommand(line, record);
}

HRESULT LightEngineFace::PostCommand(IAutoORXString *line, BYTE record)
{
    return mParts.commands.PostCommand(line, record);
}

IContainer *LightEngineFace::GetCommandHistory()
{
    return mParts.commands.GetCommandHistory();
}

BYTE LightEngineFace::IsRecordEnabled(DWORD channel)
{
    return mParts.recorder.IsRecordEnabled(channel);
}

void LightEngineFace::SetRecordEnabled(DWORD channel, BYTE enabled)
{
    mParts.recorder.SetRecordEnabled(channel, enabled);
}

HRESULT LightEngineFace::GetFixtureTypeName(DWORD record, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    const FixtureTypeTable &types = mParts.edits.FixtureTypes();
    // Records count from 0: with three types, 2 is the last good record and 3 is refused, with the
    // string left untouched.
    if (record >= types.Count())
        return E_INVALIDARG;
    return types.Records()[record].type->GetName(out);
}

DWORD LightEngineFace::GetFixtureTypeCount()
{
    return static_cast<DWORD>(mParts.edits.FixtureTypes().Count());
}

DWORD LightEngineFace::GetFixtureTypeChannelCount(DWORD record)
{
    const FixtureTypeTable &types = mParts.edits.FixtureTypes();
    // The same 0 also stands for a type without channels; a caller that must tell the two apart
    // compares the record with GetFixtureTypeCount first.
    if (record >= types.Count())
        return 0;
    return static_cast<DWORD>(types.Records()[record].channels.size());
}

DWORD LightEngineFace::GetMoverGroupCount()
{
    return static_cast<DWORD>(mParts.edits.FixtureTypes().MoverGroups().size());
}

HRESULT LightEngineFace::GetMoverGroupName(DWORD group, ORX::String *out)
{
    if (!out)
        return E_POINTER;
    // Kept in a local so that the size check and the indexing below use the same list. The group
    // number is a position in this list, not a record number of the fixture type table.
    const auto groups = mParts.edits.FixtureTypes().MoverGroups();
    if (group >= groups.size())
    {
        *out = ORX::String();
        return E_INVALIDARG;
    }
    return groups[group]->type->GetName(out);
}

DWORD LightEngineFace::GetMoverGroupSize(DWORD group)
{
    const auto groups = mParts.edits.FixtureTypes().MoverGroups();
    return group < groups.size() ? static_cast<DWORD>(groups[group]->channels.size()) : 0;
}

HRESULT LightEngineFace::StartChannelFades(const TimedFadeList::Target *targets, DWORD count)
{
    return mParts.pass.Fades().Add(targets, count);
}

DWORD LightEngineFace::GetFadeLevels(BYTE *copy, DWORD size)
{
    return copy ? mParts.pass.Fades().CopyLevels(copy, size) : 0;
}

DWORD LightEngineFace::GetFadeTargets(BYTE *copy, DWORD size)
{
    return copy ? mParts.pass.Fades().CopyTargets(copy, size) : 0;
}

// The new scene's reference is detached into the out pointer, so the caller owns it and must
// release it.
HRESULT LightEngineFace::CreateRecordedScene(DWORD options, IScene **out)
{
    if (!out)
        return E_POINTER;
    *out = mParts.recorder.RecordScene(options).detach();
    return S_OK;
}

ILightSource *LightEngineFace::GetRootLightSource()
{
    // The address of the tree's own root, with no reference added: the caller must not release it.
    return static_cast<ILightSource *>(&mParts.tree.Root());
}
