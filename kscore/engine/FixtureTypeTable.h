#pragma once
// The fixture types in use in a show, each with the channels of its fixtures: one record per type, the
// records with the most channels first, the channels of a record ascending. The engine rebuilds it when
// fixtures are added, deleted or reorganised; the views that group channels by type read it.

#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

#include <vector>

class FixtureTypeTable
{
public:
    struct Record
    {
        COMPtr<IFixtureClass> type;
        std::vector<DWORD> channels;
    };

    // Empties the table and fills it from the fixtures in container order: each fixture with a type
    // adds the channel of its first compartment to its type's record. A null container leaves it empty.
    void Rebuild(IIndex *fixtures);
    void Clear() { mRecords.clear(); }

    const std::vector<Record> &Records() const { return mRecords; }
    std::size_t Count() const { return mRecords.size(); }
    // The records whose type implements more than one attribute (the groups of moving lights), in the
    // table's order; borrowed until the next rebuild.
    std::vector<const Record *> MoverGroups() const;

private:
    std::vector<Record> mRecords;
};
