/*
 * Groups fixtures by type, then orders the groups by size. Rebuild does all the gathering and
 * sorting; MoverGroups only filters the result, and its pointers lead into mRecords, so Clear
 * invalidates them as well as Rebuild.
 */
#include "kscore/engine/FixtureTypeTable.h"

#include <algorithm>

void FixtureTypeTable::Rebuild(IIndex *fixtures)
{
    mRecords.clear();
    DWORD count = 0;
    if (!fixtures || FAILED(fixtures->GetCount(&count)))
        return;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixture> fixture;
        if (FAILED(fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid())) || !fixture)
            continue;
        IFixtureClass *type = fixture->GetFixtureClass();
        if (!type)
            continue;
        COMPtr<IFixtureComp> first;
        DWORD channel = kNoIndex;
        // A fixture skipped here creates no record, so no record is ever without channels.
        if (FAILED(fixture->GetCompartment(0, first.put())) || !first ||
            FAILED(first->GetChannelNumber(&channel)))
            continue;
        // Types match by pointer identity, not by content.
        auto record = std::find_if(mRecords.begin(), mRecords.end(),
                                   [&](const Record &r) { return r.type.get() == type; });
        if (record == mRecords.end())
            record = mRecords.insert(mRecords.end(), Record{COMPtr<IFixtureClass>(type), {}});
        // Inserting after equals keeps duplicates: 5 into {5, 9} gives {5, 5, 9}, so a record's
        // size counts fixtures, not distinct channels.
        auto at = std::upper_bound(record->channels.begin(), record->channels.end(), channel);
        record->channels.insert(at, channel);
    }
    // Equal sizes keep the order in which their types first appeared.
    std::stable_sort(mRecords.begin(), mRecords.end(),
                     [](const Record &a, const Record &b) { return a.channels.size() > b.channels.size(); });
}

std::vector<const FixtureTypeTable::Record *> FixtureTypeTable::MoverGroups() const
{
    std::vector<const Record *> groups;
    for (const Record &record : mRecords)
        if (record.type && record.type->IsMultiAttribute())
            groups.push_back(&record);
    return groups;
}
