#pragma once
// The show's references from plan items to its fixtures: a fixture is stored as its place in the engine's
// fixture container and that place negated (0xFFFFFFFF and 1 for none, or for a fixture the show does not
// hold), and read back as the fixture at that place. A place outside the container is damage: the read
// fails rather than hand the plan an item that belongs to nothing.

#include "kscore/model/IDrawingObjPtrStreamer.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IContainer.h"

class ShowItemRefStreamer final : public UnownedComObject<IDrawingObjPtrStreamer>
{
public:
    static constexpr DWORD kNoFixture = 0xFFFFFFFF;
    static constexpr DWORD kNoFixtureCheck = 1;

    // The show's fixture container, borrowed: the show outlives its plan's reads and writes. Null: every
    // reference is none.
    void SetFixtures(IContainer *fixtures) { mFixtures = fixtures; }

    HRESULT SaveItemRef(IBinOutStream *stream, IUnknown *owner) override;
    HRESULT LoadItemRef(IBinInStream *stream, IUnknown **owner) override;

private:
    IContainer *mFixtures = nullptr;
};
