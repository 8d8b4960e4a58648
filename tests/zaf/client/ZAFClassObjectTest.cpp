/*
 * Tests how a module's static registration records become registered class objects. Each record
 * links itself into one list when it is constructed, and RegisterStaticClassObjects walks that
 * list, makes the class objects and offers them to the factory, here a fake that notes each
 * attempt. The list and the static counters outlive a single test, so the tests compare with
 * counts read beforehand or reset them first.
 */
#include "zaf/client/ZAFClassObject.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

namespace {
int gSelfRecordsCreated = 0;

// A class object that reports a fixed class id and counts itself.
template <ClassId Id, int Tag> class TestClassObject final : public IZAFClassObject
{
public:
    TestClassObject() { ++made; }
    ~TestClassObject() { ++freed; }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // Anything but the two known interfaces is refused, with the out pointer already null.
        if (iid != IID_IUnknown && iid != IZAFClassObject::iid)
            return E_NOINTERFACE;
        *out = static_cast<IZAFClassObject *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // The count is copied first, because the member is gone once the object has deleted
        // itself.
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetClassId(ClassId *id) override { return *id = Id, S_OK; }
    HRESULT GetCategory(const GUID **category) override { return *category = nullptr, S_OK; }
    HRESULT GetClassName(ORX::String *name) override { return *name = "Test", S_OK; }
    // Starts at 0: the first holder's AddRef makes it 1, and that holder's Release frees the
    // object.
    ULONG refs = 0;
    static inline int made = 0;
    static inline int freed = 0;
};

using Older = TestClassObject<0x7001, 1>;
using Newer = TestClassObject<0x7001, 2>;
using Other = TestClassObject<0x7002, 0>;

// A class object that carries a registration record of its own, as the library's class-object
// templates do: making it links it into the module's list.
class SelfRecordingClassObject final : public IZAFClassObject, public ZAFClassObject
{
public:
    SelfRecordingClassObject() { ++gSelfRecordsCreated; }
    ~SelfRecordingClassObject() override = default;
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IZAFClassObject::iid)
            return E_NOINTERFACE;
        *out = static_cast<IZAFClassObject *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetClassId(ClassId *id) override { return *id = 0x7003, S_OK; }
    HRESULT GetCategory(const GUID **category) override { return *category = nullptr, S_OK; }
    HRESULT GetClassName(ORX::String *name) override { return *name = "SelfRecording", S_OK; }
    IUnknown *CreateClassObject() override
    {
        // Counts the times the walk reaches the record inside this object, which should never
        // happen.
        ++walked;
        return static_cast<IZAFClassObject *>(this);
    }
    ULONG refs = 0;
    static inline int walked = 0;
};

// The module's static records, constructed in this order.
RegisterClassObject<Other> gOther;
RegisterClassObject<Older> gOlder;
RegisterClassObject<SelfRecordingClassObject> gSelfRecording;
RegisterClassObject<Newer> gNewer;
} // namespace

class ZAFClassObjectTest : public FrameworkTest
{
};

TEST_F(ZAFClassObjectTest, RecordsAreWalkedNewestFirstAndADuplicateClassIdIsRefused)
{
    const int olderBefore = Older::made;
    const int olderFreedBefore = Older::freed;
    RegisterStaticClassObjects();
    // 0x7001 stands here twice because the fake notes the refused attempt as well.
    const std::vector<ClassId> expected = {0x7001, 0x7003, 0x7001, 0x7002};
    EXPECT_EQ(fw.factory.registrations, expected);
    EXPECT_EQ(Older::made, olderBefore + 1) << "the refused class object was made all the same";
    EXPECT_EQ(Older::freed, olderFreedBefore + 1) << "and freed again";
    COMPtr<IZAFClassObject> registered;
    ASSERT_EQ(fw.factory.GetClassObject(0x7001, IZAFClassObject::iid, registered.putVoid()), S_OK);
    // Both classes report the same id, so only the dynamic type tells which one was kept.
    EXPECT_NE(dynamic_cast<Newer *>(registered.get()), nullptr) << "the newer record won";
}

TEST_F(ZAFClassObjectTest, ClassObjectsLinkedDuringTheWalkAreNotWalked)
{
    SelfRecordingClassObject::walked = 0;
    RegisterStaticClassObjects();
    // The object made during the walk links itself in at the head, behind the point the walk has
    // already passed, so its own record is not reached.
    EXPECT_EQ(SelfRecordingClassObject::walked, 0);
    ASSERT_NE(ZAFClassObject::Head(), nullptr);
    EXPECT_NE(dynamic_cast<SelfRecordingClassObject *>(ZAFClassObject::Head()), nullptr)
        << "the class object made during the walk heads the list";
}

TEST_F(ZAFClassObjectTest, AClassObjectThatGoesLeavesTheList)
{
    const int createdBefore = gSelfRecordsCreated;
    RegisterStaticClassObjects();
    EXPECT_EQ(gSelfRecordsCreated, createdBefore + 1);
    // Clearing the factory drops its references, which destroys the class objects and takes the
    // self-recording one off the list.
    fw.factory.Clear();
    EXPECT_EQ(dynamic_cast<SelfRecordingClassObject *>(ZAFClassObject::Head()), nullptr)
        << "released by the registry, it unlinked itself";
    SelfRecordingClassObject::walked = 0;
    RegisterStaticClassObjects();
    EXPECT_EQ(SelfRecordingClassObject::walked, 0) << "a second walk meets no destroyed record";
    // Just one walk's four attempts are noted: Clear emptied the earlier notes, and the second
    // walk repeats the first exactly.
    EXPECT_EQ(fw.factory.registrations, (std::vector<ClassId>{0x7001, 0x7003, 0x7001, 0x7002}));
}
