#pragma once
// The shape shared by the show's pages: a named show object of one type whose container holds exactly 32
// slots, slot i belonging to position i of what the page feeds (submaster i, button i). The container
// always has all 32 positions, empty ones included, so a slot index is a position. IPage is the page's
// own face; it names the slots (entries, buttons) and hands them out through Slots. More lists further
// interfaces and mix-ins of the page's own.

#include "kscore/lib/naming/NameableObject.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IKSObject.h"

template <class IPage, LONG ObjectType, class... More>
class NamedPage : public ComObject<NameableObject, IPage, IKSObject, More...>
{
public:
    static constexpr LONG kObjectType = ObjectType;
    static constexpr DWORD kSlotCount = 32;

    using NameableObject::GetName;
    HRESULT GetName(ORX::String *out) override
    {
        if (!out)
            return E_POINTER;
        *out = this->Name();
        return S_OK;
    }

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

protected:
    // A page of that name with 32 empty slots. Without a framework to make the container the page has no
    // slots (Slots answers E_FAIL).
    explicit NamedPage(const ORX::String &name) : ComObject<NameableObject, IPage, IKSObject, More...>(name)
    {
        if (CreateContainer(mSlots.put()) && mSlots && FAILED(mSlots->SetCount(kSlotCount)))
            mSlots.reset();
    }
    ~NamedPage() override = default;

    // Puts the object into slot i; a failure leaves the page without slots, as a page is whole or has none.
    void FillSlot(DWORD i, IUnknown *object)
    {
        if (mSlots && FAILED(mSlots->Replace(i, object)))
            mSlots.reset();
    }

    // The slots' container with one reference; E_FAIL for a page without slots.
    HRESULT Slots(IContainer **out)
    {
        if (!out)
            return E_POINTER;
        *out = COMPtr<IContainer>(mSlots).detach();
        return mSlots ? S_OK : E_FAIL;
    }

private:
    COMPtr<IContainer> mSlots;
};
