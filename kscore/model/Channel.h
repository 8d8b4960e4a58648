#pragma once
// One numbered control channel: compartments of one fixture type patched together, set with one
// channel number, whose values share one block of every scene-data block. The channel map makes, owns,
// orders and deletes channels.
//
// Record (u32 numbers): version 6, scene-data offset, byte size, channel index, compartment count N,
// N shared compartment references, name, ChannelId, persistent attribute index count M, M indices, key.
// Version 1 holds offset, size and one compartment; 2 adds index and the list; 3 the name; 4 the id;
// 5 the indices; 6 the key.

#include "kscore/model/ChannelLayout.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

#include <memory>
#include <vector>

class ChannelMap;

class Channel final : public IChannel
{
public:
    static constexpr DWORD kVersion = 6;

    // A new channel for a compartment: named "Un-named", the map's next key, its type's table and one
    // persistent attribute index from the map for each laid-out type. The compartment is attached by the
    // map afterwards.
    Channel(ChannelMap &map, IFixtureComp *compartment, DWORD channelId, DWORD offset, DWORD size,
            DWORD index);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    // A channel read from its record, checked before anything uses it: a block inside the value area,
    // a channel index, ChannelId and persistent attribute indices inside their tables, compartments that
    // are compartments. Null (and the failure in hr) for a damaged record. Fields an older record lacks
    // stay unset (kNoIndex, no indices) for the map to fill; compartments are not yet attached.
    static std::unique_ptr<Channel> Read(ChannelMap &map, const BinInStreamReader &reader, HRESULT *hr);
    HRESULT Write(IBinOutStream *stream) const;

    // IUnknown by hand: it answers IChannel's id alone, not IUnknown's, which every toolkit object answers.
    // The map deletes its channels and holders of IChannel never do, so this count only counts.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }

    // IChannel
    ORX::String *GetName(ORX::String *out) override;
    void SetName(const ORX::String &name) override;
    DWORD GetId() override { return mDefn.channelId; }
    void GetCompartments(IContainer **out) override;
    DWORD GetPower() override;
    ORX::String *GetDescription(ORX::String *out) override;
    IFixtureClass *GetFixtureClass() override;

    const ChannelsDefnStruct &Definition() const { return mDefn; }
    ChannelsDefnStruct &Definition() { return mDefn; }
    DWORD Key() const { return mDefn.key; }
    DWORD Index() const { return mDefn.channelIndex; }
    DWORD Offset() const { return mDefn.sceneDataOffset; }
    DWORD Size() const { return mDefn.byteSize; }
    DWORD EndOffset() const { return mDefn.sceneDataOffset + mDefn.byteSize; }
    const ORX::String &StoredName() const { return mName; }

    // Stores the index and tells every compartment its channel index and channel.
    void SetChannelIndex(DWORD index);
    void SetChannelId(DWORD id) { mDefn.channelId = id; }
    void SetKey(DWORD key) { mDefn.key = key; }

    const std::vector<COMPtr<IFixtureComp>> &Compartments() const { return mCompartments; }
    DWORD CompartmentCount() const { return static_cast<DWORD>(mCompartments.size()); }
    bool HasCompartment(IFixtureComp *compartment) const;
    // Tells the compartment its channel and offset and keeps it (one reference).
    void Attach(IFixtureComp *compartment);
    // Tells the compartment offset -1 and lets it go; false when the channel does not hold it.
    bool Detach(IFixtureComp *compartment);
    // The compartments a record named, not yet attached.
    const std::vector<COMPtr<IFixtureComp>> &ReadCompartments() const { return mReadCompartments; }
    // Attaches the compartments read with the record.
    void AttachReadCompartments();
    // The indices a record listed are now marked taken in the map; the channel frees them when it goes.
    void TakeReadIndices() { mOwnsIndices = true; }

    const std::vector<DWORD> &AttributeIndices() const { return mAttributeIndices; }
    // One index from the map for each laid-out type that the list does not yet cover; false (the list
    // as it was) when the map has too few left. Indices beyond the laid-out types (the type changed to
    // one with fewer) go back to the map, so the record never lists more than the type lays out.
    bool AllocateAttributeIndices();

    void SetExcluded(bool excluded) { mExcluded = excluded ? 1 : 0; }
    BYTE IsExcluded() const { return mExcluded; }

    // The laid-out types of a table in ascending order (FixtureAttributes::IsLaidOut).
    static std::vector<DWORD> LaidOutTypes(const FixtureAttributes *table);

    // Takes the compartment's fixture type's table (and the intensity's place in it) and holds the type,
    // so the table stays readable until the next one is taken; none for a compartment without a type.
    // The layout calls it with the first compartment, so a changed type is taken then. A recorded type
    // (below) stays while the type keeps its id and lays out otherwise; it goes once they agree again or
    // the compartment has a type of another id.
    void TakeTable(IFixtureComp *compartment);
    // The type whose table drives the DMX offsets (the compartment's; null for none); no reference added.
    IFixtureClass *TableType() const { return mType.get(); }

    // The copy of the fixture type the channel's values were recorded with, when the type has changed its
    // attribute types or widths since (the show's own copy of a type the library now defines otherwise, or
    // the type as it was before it was changed in place): the block keeps that copy's layout, so no
    // recorded value is ever read as another attribute, and the type gives only the DMX offsets of the
    // attributes the two share. Null while the block follows the type itself.
    IFixtureClass *RecordedType() const { return mRecorded.get(); }
    // The type whose table the block follows: the recorded copy, else the type itself; no reference added.
    IFixtureClass *LayoutType() const { return mRecorded ? mRecorded.get() : mType.get(); }
    // Lays the block out by that copy from the next TakeTable on (null: by the type itself).
    void SetRecordedType(IFixtureClass *type) { mRecorded = COMPtr<IFixtureClass>(type); }
    // Whether two tables lay values out alike: the same laid-out types with the same widths.
    static bool SameLayout(const FixtureAttributes *a, const FixtureAttributes *b);

private:
    explicit Channel(ChannelMap &map);
    // A channel read: the table its block follows, as the show's file names it (ChannelMap::LayoutRecord),
    // else told from the block (the show's copy of its type, ChannelMap::RecordedCopy, when the block fits
    // it); hasIndices when the record listed its persistent attribute indices. A block whose table cannot
    // be known is named in the boot log.
    void takeRecordedCopy(bool hasIndices);

    ChannelsDefnStruct mDefn;
    // Holds the table mDefn.dmxAttributes points into (and mDefn.attributes, without a recorded type).
    COMPtr<IFixtureClass> mType;
    // Holds the table mDefn.attributes points into when the block keeps a recorded layout.
    COMPtr<IFixtureClass> mRecorded;
    ULONG mRefs = 0;
    ORX::String mName;
    std::vector<COMPtr<IFixtureComp>> mCompartments;
    // Compartments of a record, attached once the whole map has been checked.
    std::vector<COMPtr<IFixtureComp>> mReadCompartments;
    std::vector<DWORD> mAttributeIndices;
    ChannelMap &mMap;
    BYTE mExcluded = 0;
    // False while the indices of a record are not yet marked in the map: a refused record frees nothing.
    bool mOwnsIndices = true;
};
