#pragma once
// Small interfaces for the COM toolkit's tests: a base interface with one that derives from it, an
// unrelated one, an id nothing answers, and an object that counts how many of its kind are alive.

#include "platform/Unknown.h"

struct IShape : IUnknown
{
    static constexpr IID iid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-000000000001}");
    virtual int Corners() = 0;
};

struct IRoundShape : IShape
{
    static constexpr IID iid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-000000000002}");
    virtual int Radius() = 0;
};

struct IColour : IUnknown
{
    static constexpr IID iid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-000000000003}");
    virtual int Hue() = 0;
};

inline constexpr IID kUnansweredIid = MakeGuid("{6B1D2E10-4C3A-4F00-9A11-0000000000FF}");

// Counts the live instances of a test object, so a test sees exactly when one is deleted.
struct LiveCount
{
    int alive = 0;
};

class Tracked
{
public:
    explicit Tracked(LiveCount &count) : mCount(count) { ++mCount.alive; }
    Tracked(const Tracked &) = delete;
    Tracked &operator=(const Tracked &) = delete;
    ~Tracked() { --mCount.alive; }

private:
    LiveCount &mCount;
};
