/*
 * Checks that an object with the diagnostics base announces its creation and its end through the
 * framework's broadcast subject, and that TraceError sends its text the same way. The tests either
 * read the fake broadcast's list afterwards or hook onNotify to look into the data while the call
 * is still running. The last test repeats both without a broadcast subject.
 */
#include "zaf/client/ZAFObjectDiags.h"

#include "FakeFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ZafDiagnostics.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class Diagnosed final : public ZAFObjectDiags
{
public:
    Diagnosed() = default;
    explicit Diagnosed(const char *name) : ZAFObjectDiags(name) {}
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};
} // namespace

class ZAFObjectDiagsTest : public FrameworkTest
{
};

TEST_F(ZAFObjectDiagsTest, AnObjectIsAnnouncedOnceWhenMadeAndOnceWhenGone)
{
    // Kept outside the scope as a bare address: the object is gone when it is compared, so it must
    // not be dereferenced.
    void *face = nullptr;
    {
        Diagnosed object;
        face = static_cast<IObjInfo *>(&object);
    }
    ASSERT_EQ(fw.broadcast.notifications.size(), 2u);
    EXPECT_EQ(fw.broadcast.notifications[0].eventId, ZafDiag::ObjectCreated);
    EXPECT_EQ(fw.broadcast.notifications[0].data, face);
    EXPECT_EQ(fw.broadcast.notifications[1].eventId, ZafDiag::ObjectGone);
    EXPECT_EQ(fw.broadcast.notifications[1].data, face);
}

TEST_F(ZAFObjectDiagsTest, AnObjectNamedWhenMadeIsAnnouncedOnceWithItsName)
{
    std::vector<std::string> announced;
    // The name is fetched during the announcement, so it must be set before the object is
    // announced. The list is declared ahead of the object because the object's end calls this hook
    // too.
    fw.broadcast.onNotify = [&announced](const Notification &n) {
        const char *name = nullptr;
        if (n.eventId == ZafDiag::ObjectCreated && SUCCEEDED(static_cast<IObjInfo *>(n.data)->GetName(&name)))
            announced.push_back(name);
    };
    Diagnosed object("DocWindowViewBase");
    EXPECT_EQ(announced, std::vector<std::string>{"DocWindowViewBase"});
}

TEST_F(ZAFObjectDiagsTest, GetNameGivesTheDiagnosticName)
{
    Diagnosed object;
    const char *name = nullptr;
    EXPECT_EQ(object.GetName(&name), S_OK);
    // An object without a name answers S_OK and an empty string rather than null.
    EXPECT_STREQ(name, "");
    object.SetDiagnosticName("Fixture 12");
    IObjInfo *info = &object;
    EXPECT_EQ(info->GetName(&name), S_OK);
    EXPECT_STREQ(name, "Fixture 12");
}

TEST_F(ZAFObjectDiagsTest, TraceErrorRaisesTheErrorMessageWithItsText)
{
    std::string seen;
    fw.broadcast.onNotify = [&seen](const Notification &n) {
        // The text is copied inside the hook, so the check does not depend on the record outliving
        // the notification.
        if (n.eventId == ZafDiag::Error)
            seen = static_cast<const ZafDiag::ErrorRecord *>(n.data)->text;
    };
    EXPECT_EQ(TraceError("Attempt to register class object twice"), S_OK);
    EXPECT_EQ(seen, "Attempt to register class object twice");
}

TEST(ZAFObjectDiags, WithoutAFrameworkNothingIsAnnounced)
{
    FakeFramework &fw = FakeFramework::Instance();
    fw.Reset();
    // This test uses no fixture. If a subject were still installed, the checks below would not
    // test the case without a framework.
    ASSERT_EQ(GetBroadcastSubject(), nullptr);
    {
        Diagnosed object;
    }
    EXPECT_EQ(TraceError("lost"), E_FAIL);
    EXPECT_TRUE(fw.broadcast.notifications.empty());
}
