// The base of the core's view classes against the framework's real view-class part.

#include "zaf/client/OwlDocViewClassBase.h"

#include "TstDocument.h"
#include "zaf/interfaces/IDocClassParts.h"

namespace {
using namespace tstdoc;

constexpr ClassId kPatchViewClassId = 0x70500001;

// The smallest concrete view class: it supplies the methods the tests need defined, creates no
// views, and reports its own destruction through a flag.
class PatchViewClass final : public OwlDocViewClassBase
{
public:
    PatchViewClass(bool *destroyed)
        : OwlDocViewClassBase("Patch", kTstClassId, ViewClassFlag::WindowMenu | ViewClassFlag::SingleView),
          mDestroyed(destroyed)
    {
    }

    HRESULT GetClassId(ClassId *id) override
    {
        *id = kPatchViewClassId;
        return S_OK;
    }
    HRESULT CreateView(IUnknown *, IDocView **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }

private:
    // Private, so a test can neither delete the object nor place it on the stack; its life ends
    // through reference counting. The flag is written here and must outlive the object.
    ~PatchViewClass() override { *mDestroyed = true; }
    bool *mDestroyed;
};

class OwlDocViewClassBaseTest : public DocumentTest
{
};

TEST_F(OwlDocViewClassBaseTest, TheFrameworkPartIsAggregatedAndAnswersForTheClass)
{
    bool destroyed = false;
    {
        COMPtr<PatchViewClass> patch(new PatchViewClass(&destroyed));
        ASSERT_NE(patch->Part(), nullptr);
        COMPtr<IViewClassAggBase> part(static_cast<IViewClass *>(patch.get()), IViewClassAggBase::iid);
        ASSERT_TRUE(part);
        // The part's faces lead back to the class as one object.
        COMPtr<IUnknown> identity(part.get(), IID_IUnknown);
        // COM demands one IUnknown pointer per object whichever interface is asked, so the part
        // must pass the question on to the class that aggregates it.
        EXPECT_EQ(identity.get(), static_cast<IUnknown *>(static_cast<IViewClass *>(patch.get())));
        COMPtr<IDocViewClass> viewClass(part.get(), IDocViewClass::iid);
        EXPECT_EQ(viewClass.get(), static_cast<IDocViewClass *>(patch.get()));
    }
    // With the pointers out of scope the class is gone, so class and part do not keep each other
    // alive in a cycle.
    EXPECT_TRUE(destroyed);
}

TEST_F(OwlDocViewClassBaseTest, NameFlagsAndDocumentClassAreThoseGiven)
{
    bool destroyed = false;
    COMPtr<PatchViewClass> patch(new PatchViewClass(&destroyed));
    ORX::String name;
    ASSERT_EQ(patch->GetName(&name), S_OK);
    EXPECT_EQ(name, "Patch");
    ASSERT_EQ(patch->GetClassName(&name), S_OK);
    EXPECT_EQ(name, "Patch");
    DWORD flags = 0;
    ASSERT_EQ(patch->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, ViewClassFlag::WindowMenu | ViewClassFlag::SingleView);
    EXPECT_EQ(patch->DocumentClassId(), kTstClassId);
    // Any non-null value will do: it shows that GetMenuInfo clears the handle even though it
    // returns E_NOTIMPL.
    HMODULE module = reinterpret_cast<HMODULE>(&flags);
    ViewMenuInfo info;
    EXPECT_EQ(patch->GetMenuInfo(&module, &info), E_NOTIMPL);
    EXPECT_EQ(module, nullptr);
    // Starts non-null for the same reason: success with a null category means that the class has
    // none.
    const GUID *category = &kTstGuid;
    ASSERT_EQ(patch->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);
}
} // namespace
