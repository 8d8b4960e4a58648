#pragma once
// A named, saved set of attributes, optionally with a level for each: the operator records one from the
// mimic's selection, and selecting it later selects the same attributes again and, when it was recorded
// with levels, sets them back. Attributes are held by unique attribute id, so a group survives
// renumbering and re-layout. A named object of the show's "Plot Group" container.
//
// Record: u32 version 4, the name, the with-levels byte, the level list (AttributeLevelList.h). Older
// records held a selection of the channel map that the show's reader registered in the stream's object
// map (ChannelMap::kObjectId): version 1 the selection, 2 and 3 then the name, 3 also the flag and a
// scene-data block whose levels the group takes when the flag is set. The record is read whole before
// the group changes: a newer version throws NeedAppUpdate; a damaged record, or an older one without the
// channel map, fails the read and leaves the group as it was.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "kscore/model/AttributeLevelList.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IPersistObject.h"

class AttributeValues;

class PlotGroup final
    : public ComObject<AdjusterNamedObject, IPersistObject, AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    static constexpr DWORD kVersion = 4;
    static constexpr WORD kClassIndex = 22;
    static constexpr DWORD kNameId = 0x80118025;

    // No attributes, no name, without levels.
    PlotGroup();
    // The selected attributes with the view's levels of them; withLevels says whether selecting the group
    // sets the levels back.
    PlotGroup(const AttributeSelection &selection, const AttributeValues &view, const ORX::String &name,
              bool withLevels);
    // Empty, then Load (see ReadResult).
    explicit PlotGroup(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }
    const AttributeLevelList &Levels() const { return mLevels; }
    AttributeLevelList &Levels() { return mLevels; }
    // The first pair; null for an empty group.
    const AttributeLevelList::Pair *FirstLevel() const;
    bool WithLevels() const { return mWithLevels; }
    void SetWithLevels(bool withLevels) { mWithLevels = withLevels; }

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 22.
    HRESULT GetClassId(ClassId *id) override;

private:
    ~PlotGroup() override = default;

    AttributeLevelList mLevels;
    bool mWithLevels = false;
    HRESULT mReadResult = S_OK;
};

// (the core's id category << 16) | 22.
ClassId PlotGroupClassId();
