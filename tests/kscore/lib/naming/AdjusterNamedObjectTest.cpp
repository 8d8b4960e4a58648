// A name kept on an adjuster site: it starts without telling anyone, each rename (direct or undoable)
// runs the adjuster's change protocol, and the name lent out is a copy.

#include "kscore/lib/naming/AdjusterNamedObject.h"

#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SiteNamed final : public ComObject<AdjusterNamedObject, AdjusterSite>
{
public:
    static constexpr DWORD kNameId = 0x80118099;
    explicit SiteNamed(const char *name) : ComObject(kNameId, 0x82000099, ORX::String(name))
    {
        AddAdjuster(&NameAdjuster());
    }
    // What the site heard, as the name at each final change.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override
    {
        if (final && adjuster == static_cast<IAdjuster *>(&NameAdjuster()))
            heard.push_back(Name().narrow());
    }
    std::vector<std::string> heard;

private:
    ~SiteNamed() override = default;
};

TEST(AdjusterNamedObject, RenamesRunTheAdjustersChangeAndCanBeUndone)
{
    COMPtr<SiteNamed> named(new SiteNamed("First"));
    EXPECT_TRUE(named->heard.empty()) << "the name given at construction tells nobody";
    COMPtr<IAdjuster> adjuster;
    ASSERT_EQ(named->GetAdjuster(SiteNamed::kNameId, adjuster.put()), S_OK);
    ORX::String shown;
    adjuster->GetText(&shown);
    EXPECT_EQ(shown, "First");
    ORX::String adjusterName;
    adjuster->GetName(&adjusterName);
    EXPECT_EQ(adjusterName, "Name");

    INameableObject *face = named.get();
    ORX::String second("Second");
    EXPECT_EQ(face->SetName(&second), S_OK);
    EXPECT_EQ(face->SetName(nullptr), E_POINTER);
    ORX::String *lent = face->GetName();
    EXPECT_EQ(*lent, "Second");
    *lent = "Changed by a borrower";
    EXPECT_EQ(named->Name(), "Second");

    ORX::String third("Third");
    COMPtr<IAction> rename(face->MakeRenameAction(&third));
    ASSERT_TRUE(rename);
    EXPECT_EQ(named->Name(), "Second") << "making the action renames nothing";
    rename->Execute(nullptr);
    rename->Undo(nullptr);
    EXPECT_EQ(named->heard, (std::vector<std::string>{"Second", "Third", "Second"}));
}

} // namespace
