#pragma once
// Builds the undoable action of each mimic command from the mimic's present state; the caller executes
// it through its undo history. Null where the command has nothing to do (a channel out of range, no
// channel allocated). The adjust commands fade over one second; set levels and homing act at once.

#include "kscore/engine/ILightSource.h"
#include "kscore/engine/Mimic.h"
#include "kscore/model/AttributeSelection.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelExpression.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"

#include <utility>
#include <vector>

class MimicCommands
{
public:
    static constexpr DWORD kAdjustFadeMs = 1000;

    explicit MimicCommands(Mimic &mimic) : mMimic(mimic) {}

    // "Change Mimic Selection".
    COMPtr<IAction> SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                                bool select);
    // The attribute (channel << 16 | type) set or cleared in the present selection, or in an empty one.
    COMPtr<IAction> SelectAttribute(DWORD attributeKey, bool select, bool keepOthers);
    // The intensities lit in the last output.
    COMPtr<IAction> SelectNonZero();
    COMPtr<IAction> UnselectAll();
    // Every channel's intensity.
    COMPtr<IAction> SelectAll();
    COMPtr<IAction> SelectChannel(DWORD channel);
    COMPtr<IAction> SelectChannels(const std::vector<DWORD> &channels);
    // "Change Mimic Selection": the group's attributes, added to the present selection or alone.
    COMPtr<IAction> SelectGroup(const AttributeSelection &group, bool keepSelection);
    // A plot group's attributes the map has: with its levels "Set selected mimic levels", else
    // SelectGroup; added to the present selection or alone.
    COMPtr<IAction> SelectPlotGroup(const PlotGroup &group, bool keepSelection);
    COMPtr<IAction> SelectNext();
    COMPtr<IAction> SelectPrevious();

    // "Revert", "Revert Selected".
    COMPtr<IAction> ReleaseAll();
    COMPtr<IAction> ReleaseSelected();

    // "Adjust Mimic" of the selected attributes, which are taken now.
    COMPtr<IAction> AdjustFixed(LONG amount, bool dmx);
    COMPtr<IAction> AdjustRelative(LONG factorPercent);
    COMPtr<IAction> SetToValue(DWORD value, bool dmx);
    // Every selected attribute takes the view's value, at once; with resetGroup doing it makes the next
    // group step take new bases.
    COMPtr<IAction> SetLevels(const SceneData &levels, bool resetGroup = true);
    // "Adjust Mimic", at once: the selected attributes moved together by delta (percent, or with dmx raw
    // values) from the bases of the group's first step, each keeping its offset (see Mimic::StepGroup).
    COMPtr<IAction> AdjustGroup(LONG delta, bool dmx);

    // "Copy attributes": the types of the source channel onto each target, which join the selection.
    COMPtr<IAction> CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                                   const std::vector<DWORD> &types);
    // "Set selected mimic levels": the attributes join the selection (or become it) and fade to the
    // levels' values.
    COMPtr<IAction> SetSelectedLevels(const AttributeSelection &attributes, const SceneData &levels,
                                      bool keepSelection);
    // The same for {global attribute index, normalised value} pairs; indices the map lacks are skipped.
    COMPtr<IAction> SetLevelsFromPairs(const std::vector<std::pair<DWORD, DWORD>> &pairs, bool keepSelection);
    // A parsed channel expression: its channels' intensities become the selection and, when it gives a
    // level, fade to that percentage (above 100 is 100).
    COMPtr<IAction> ApplyExpression(const ChannelExpression &expression);
    // "Set selected mimic levels": every laid-out attribute but the intensities joins the selection and
    // fades to 0.
    COMPtr<IAction> ClearAttributes();
    // "Rem Dim": the channel selected alone at the DMX level; unless keepOthers, every intensity lit in the
    // output or held above 0 by the mimic (still fading up) to 0. A channel without an intensity only
    // darkens the others; none past the channel count makes no action.
    COMPtr<IAction> RemDim(DWORD channel, BYTE level, bool keepOthers);

    // "Black out": lit intensities held at 0, every other attribute released.
    COMPtr<IAction> Blackout();
    // "Home Movers": every allocated channel's attributes but the intensity to home (pan and tilt to the
    // fixture type's home, others to 0), held along with the selected attributes.
    COMPtr<IAction> HomeMovers();
    // "Home Selected Movers": pan and tilt of channels whose intensity is selected.
    COMPtr<IAction> HomeSelectedMovers();
    // "Home channel N" (N counted from 1); null for a channel without pan and tilt.
    COMPtr<IAction> HomeChannel(DWORD channel);

    // "Change mimic": every selected intensity's channel with pan and tilt for which the location holds a
    // position takes it and holds it; null for no location.
    COMPtr<IAction> ApplyPosition(const Location *location);

    // "Change Channel/Attribute profiles": the profile under every selected attribute (or every selected
    // intensity), under one attribute (channel << 16 | type), or none at all. A null profile takes the
    // attribute's away.
    COMPtr<IAction> SetSelectedProfiles(IProfile *profile, bool intensitiesOnly);
    COMPtr<IAction> SetAttributeProfile(DWORD attributeKey, IProfile *profile);
    COMPtr<IAction> ClearProfiles();
    // The same with the mimic's current profile under every selected intensity; none when no intensity is
    // selected.
    COMPtr<IAction> SetSelectedChannelsProfile();

    // "Show Effect", "Hide Effect": the effect as a child of the composite.
    COMPtr<IAction> ShowEffect(ICompositeLightSource *composite, ILightSource *effect);
    COMPtr<IAction> HideEffect(ICompositeLightSource *composite, ILightSource *effect);
    // The same on the mimic's effect scene.
    COMPtr<IAction> ShowEffect(ILightSource *effect);
    COMPtr<IAction> HideEffect(ILightSource *effect);

private:
    DWORD attributeCount() const;
    COMPtr<IAction> adjust(IChannelOperator &op);
    COMPtr<IAction> select(const AttributeSelection &selection);
    // The profile map's key of the attribute (the channel's stable id << 16 | type); kNoIndex when the
    // map lacks it.
    DWORD profileKey(DWORD channel, DWORD type) const;
    COMPtr<IAction> home(const ORX::String &name, const std::vector<DWORD> &channels, bool panTiltOnly);

    Mimic &mMimic;
};
