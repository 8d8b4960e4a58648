#pragma once
// How an index adjuster class turns the items of a container into choices: a text and a data value
// for the item at each position. The default adapter shows the item's name and gives its position.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

class ObjectStringAdapter
{
public:
    ObjectStringAdapter() = default;
    ObjectStringAdapter(const ObjectStringAdapter &) = delete;
    ObjectStringAdapter &operator=(const ObjectStringAdapter &) = delete;
    virtual ~ObjectStringAdapter() = default;

    virtual ORX::String ItemText(DWORD index, IUnknown *item) = 0;
    virtual DWORD ItemData(DWORD index, IUnknown *item) = 0;
};

class NamedObjectStringAdapter final : public ObjectStringAdapter
{
public:
    // The item's name; the empty text for an item that has no name.
    ORX::String ItemText(DWORD index, IUnknown *item) override;
    // The position.
    DWORD ItemData(DWORD index, IUnknown *) override { return index; }
};
