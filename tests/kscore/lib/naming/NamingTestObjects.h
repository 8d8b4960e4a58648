#pragma once
// Named show objects for the naming tests, kept in the framework's real master container.

#include "kscore/lib/naming/NameableObject.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IClonable.h"
#include "zaf/interfaces/IKSObject.h"
#include "zafcore/containers/COMMasterIndex.h"

#include <string>
#include <vector>

namespace naming_test {
// A nameable object of one type that copies itself when it is clonable.
class TestNamed final : public ComObject<NameableObject, IKSObject, Mixin<IClonable>>
{
public:
    // Default: a clonable profile (type 4) without a name, as the object factory makes it.
    explicit TestNamed(const std::string &name = "", LONG type = 4, bool clonable = true)
        : ComObject(ORX::String(name)), mType(type), mClonable(clonable)
    {
    }

    LONG GetObjectType() override { return mType; }
    HRESULT Clone(IUnknown **out) override
    {
        *out = static_cast<INameableObject *>(new TestNamed(Name().narrow(), mType, mClonable));
        (*out)->AddRef();
        return S_OK;
    }
    std::string Text() const { return Name().narrow(); }

private:
    ~TestNamed() override = default;
    // IClonable only when it was made clonable.
    HRESULT QueryMore(REFIID iid, void **out) override
    {
        if (mClonable && iid == IClonable::iid)
            return HandOut(static_cast<IClonable *>(this), out);
        return E_NOINTERFACE;
    }
    LONG mType;
    bool mClonable;
};

inline COMPtr<TestNamed> MakeNamed(const std::string &name, LONG type, bool clonable = true)
{
    return COMPtr<TestNamed>(new TestNamed(name, type, clonable));
}

inline IUnknown *Identity(TestNamed *item)
{
    return static_cast<INameableObject *>(item);
}

inline COMPtr<IContainer> NewContainer()
{
    return COMPtr<IContainer>(new COMMasterIndex);
}

inline void Fill(IContainer *container, const std::vector<std::string> &names, LONG type)
{
    for (const std::string &name : names)
        container->Append(Identity(MakeNamed(name, type).get()));
}

// The names of the container's items in position order.
inline std::vector<std::string> NamesIn(IIndex *container)
{
    std::vector<std::string> names;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> item;
        container->GetItemAs(i, INameableObject::iid, item.putVoid());
        names.push_back(item ? item->GetName()->narrow() : "-");
    }
    return names;
}
} // namespace naming_test
