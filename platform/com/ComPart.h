#pragma once
// A part of a composite framework object: it answers one interface of the object and hands
// QueryInterface, AddRef and Release to the controlling object, so that every part shares the one
// reference count and any part answers for the whole object.

#include "platform/com/ComObject.h"

template <class I> class ComPart : public I
{
public:
    explicit ComPart(IUnknown *controller) : mController(controller) {}
    ComPart(const ComPart &) = delete;
    ComPart &operator=(const ComPart &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override { return mController->QueryInterface(iid, out); }
    ULONG AddRef() override { return mController->AddRef(); }
    ULONG Release() override { return mController->Release(); }

protected:
    ~ComPart() = default;
    IUnknown *controller() const { return mController; }

private:
    IUnknown *mController;
};
