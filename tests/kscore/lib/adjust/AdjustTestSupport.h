#pragma once
// The world the adjuster tests run in: the real framework, loaded once per process by path and
// published as the host publishes it (the client library caches its services for the life of the
// process), an observer that records what an adjuster's subject face sends, a site that records what
// its adjusters report, and a private undo history.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/PropertyDescriptions.h"
#include "platform/com/COMPtr.h"
#include "tests/common/EventIdRecorder.h"
#include "tests/common/RealFramework.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Tests that need the framework's event map or undo history.
class RealFrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(EnsureRealFramework()); }
};

// A counted model object that is nothing but an adjuster site, recording each change report.
class RecordingSite : public AdjusterSite
{
public:
    RecordingSite() = default;
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    struct Report
    {
        DWORD adjusterId;
        bool final;
    };
    std::vector<Report> reports;
    // Set to true by the destructor when given.
    bool *destroyed = nullptr;

protected:
    ~RecordingSite() override;

private:
    ULONG mRefs = 0;
};

// Tests of adjusters on a recording site: site (borrowed) is held by siteRef.
class AdjusterOnSiteTest : public RealFrameworkTest
{
protected:
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        site = new RecordingSite;
        siteRef = COMPtr<IAdjusterSite>(site);
    }
    RecordingSite *site = nullptr;
    COMPtr<IAdjusterSite> siteRef;
};

// A private undo history of the framework (class 0x8000001E).
COMPtr<IUndoHistory> NewUndoHistory();
ORX::String UndoName(IUndoHistory *history);

// One property of a PropertyObject: its value and its description.
struct DescribedProperty
{
    DWORD id;
    PropertyValue value;
    const char *name;
    DWORD adjusterClassId;
    DWORD controlKind;
    // Null: none; kept alive by the caller.
    const ORX::String *parameters = nullptr;
};

// An object of the show with properties by id, its description and a log of every SetProperty ("label id").
class PropertyObject final : public ComObject<IProperties>
{
public:
    // Each property described as "Property <id>", an integer edited in a field.
    PropertyObject(std::string label, std::vector<std::pair<DWORD, PropertyValue>> values,
                   std::vector<std::string> *log = nullptr);
    // Without properties until they are added.
    explicit PropertyObject(std::string label);

    void Add(const DescribedProperty &property);

    // An object that describes none of its properties.
    void ForgetDescription() { mDescription.reset(); }
    const PropertyValue &Value(DWORD id) { return mValues[id]; }

    HRESULT SetProperty(DWORD id, const PropertyValue *value) override;
    HRESULT GetProperty(DWORD id, PropertyValue *value) override;
    HRESULT GetPropertiesDescription(IPropertiesDescription **out) override;

private:
    std::string mLabel;
    std::vector<std::string> *mLog;
    std::map<DWORD, PropertyValue> mValues;
    COMPtr<PropertyDescriptions> mDescription;
};
