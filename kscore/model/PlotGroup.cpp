/*
 * Holds a group's attributes and levels and reads and writes its record. A group is filled either
 * from a selection and a view or by Load, which accepts the current form and three older ones.
 * Load builds the name, flag and level list in locals and moves them into the group only after the
 * last check. Save writes the current version alone, so an older record is upgraded the next time
 * it is saved.
 */
#include "kscore/model/PlotGroup.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/model/SceneData.h"
#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"

PlotGroup::PlotGroup() : ComObject(kNameId, 0x82000025, ORX::String())
{
    SetDiagnosticName("PlotGroup");
    AddAdjuster(&NameAdjuster());
}

PlotGroup::PlotGroup(const AttributeSelection &selection, const AttributeValues &view,
                     const ORX::String &name, bool withLevels)
    : PlotGroup()
{
    // The list has to be built from the selection first, as ReadLevels then fills in the levels of
    // the attributes it holds. The levels are read even without withLevels, so switching the flag
    // on later finds them there.
    mLevels = AttributeLevelList::FromSelection(selection);
    mWithLevels = withLevels;
    mLevels.ReadLevels(view);
    NameAdjuster().AssignSilently(name);
}

PlotGroup::PlotGroup(IBinInStream *stream) : PlotGroup()
{
    mReadResult = Load(stream);
}

const AttributeLevelList::Pair *PlotGroup::FirstLevel() const
{
    // Calling front on an empty list is undefined, hence the test.
    return mLevels.Empty() ? nullptr : &mLevels.Pairs().front();
}

namespace {

bool ReadGroupFlag(IBinInStream *stream)
{
    // Starts at 0 so that a failed read gives a defined false; the callers check the stream's
    // status afterwards. Any nonzero byte counts as set.
    BYTE value = 0;
    stream->ReadUInt8(&value);
    return value != 0;
}

} // namespace

HRESULT PlotGroup::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    const DWORD version = ReadVersion(reader, kVersion);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // No writer ever gave version 0.
    if (version == 0)
        return STG_E_DOCFILECORRUPT;
    // The present name and flag are the defaults for fields that an older record lacks: version 1
    // changes neither, version 2 brings a name but leaves the flag.
    ORX::String name = Name();
    bool withLevels = mWithLevels;
    AttributeLevelList levels;
    if (version == kVersion)
    {
        name = reader.ReadString();
        withLevels = ReadGroupFlag(stream);
        if (FAILED(stream->GetStatus()))
            return stream->GetStatus();
        const HRESULT read = levels.Read(reader);
        if (FAILED(read))
            return read;
    }
    else
    {
        // The older forms held a selection, which only the show's channel map can turn into attributes.
        COMPtr<IChannelMap> map = RegisteredChannelMap(reader);
        if (!map)
            return E_FAIL;
        AttributeSelection selection(map.get());
        HRESULT read = selection.Read(reader);
        if (FAILED(read))
            return read;
        levels = AttributeLevelList::FromSelection(selection);
        // The tests build on each other, as each version appended fields: a version 3 record
        // passes both and has its name read before the flag and block.
        if (version >= 2)
            name = reader.ReadString();
        if (version >= 3)
        {
            withLevels = ReadGroupFlag(stream);
            if (FAILED(stream->GetStatus()))
                return stream->GetStatus();
            SceneDataPtr block(SceneData::Create(map.get()));
            // Read even when the flag is off, because the block is part of the record: the stream
            // must end up behind it, and a damaged block must still fail the load.
            read = block->ReadRaw(reader);
            if (FAILED(read))
                return read;
            if (withLevels)
                levels.ReadLevels(AttributeValues(nullptr, block.get()));
        }
    }
    // Catches a failure in the version 2 name, which has no check of its own above.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mLevels = std::move(levels);
    mWithLevels = withLevels;
    NameAdjuster().SetText(name, true);
    return S_OK;
}

HRESULT PlotGroup::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteUInt32(stream, kVersion);
    WriteString(stream, Name());
    stream->WriteUInt8(mWithLevels ? 1 : 0);
    mLevels.Write(stream);
    return stream->GetStatus();
}

HRESULT PlotGroup::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = PlotGroupClassId();
    return S_OK;
}

ClassId PlotGroupClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // Category in the high word, index in the low: 0x1234 and 22 (0x16) give 0x12340016.
    return (static_cast<ClassId>(category) << 16) | PlotGroup::kClassIndex;
}
