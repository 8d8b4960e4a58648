#pragma once
// The world the adjuster tests run in: the real framework, loaded once per process by path and
// published as the host publishes it (the client library caches its services for the life of the
// process), an observer that records what an adjuster's subject face sends, a site that records what
// its adjusters report, and a private undo history.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "tests/common/EventIdRecorder.h"
#include "tests/common/RealFramework.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <gtest/gtest.h>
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
