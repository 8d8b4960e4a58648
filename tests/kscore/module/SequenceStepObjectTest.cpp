// The sequence step object: its times follow the sequence's while they inherit, its name is its look's (two
// steps of one look show one name), and a step without a look (before it is read) refuses to be named,
// renamed or copied instead of reaching for a look it does not have.

#include "kscore/engine/Scene.h"
#include "kscore/engine/SequenceStep.h"
#include "kscore/model/ChannelMap.h"
#include "platform/com/COMPtr.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/interfaces/IAction.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SequenceStepObjectTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(TestFramework(), nullptr); }

    ILightSource *Look(const char *name)
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        scene->SetName(ORX::String(name));
        looks.push_back(scene);
        return static_cast<ILightSource *>(scene.get());
    }

    COMPtr<ChannelMap> map{new ChannelMap};
    std::vector<COMPtr<Scene>> looks;
};

TEST_F(SequenceStepObjectTest, TimesFollowTheSequencesWhileTheyInherit)
{
    auto first = std::make_shared<InheritableValue>();
    auto up = std::make_shared<InheritableValue>();
    auto down = std::make_shared<InheritableValue>();
    first->Set(100);
    up->Set(2000);
    down->Set(3000);
    COMPtr<SequenceStep> step(new SequenceStep(Look("Step"), {first, up, down}));
    // Given the sequence's values, the step follows them.
    step->Value(SequenceStep::kFirst).Set(100);
    step->Value(SequenceStep::kUp).Set(2000);
    step->Value(SequenceStep::kDown).Set(4000);
    up->Set(2500);
    DWORD f = 0, u = 0, d = 0;
    ASSERT_EQ(step->GetTiming(&f, &u, &d), S_OK);
    EXPECT_EQ(f, 100u);
    EXPECT_EQ(u, 2500u);
    EXPECT_EQ(d, 4000u);
}

TEST_F(SequenceStepObjectTest, TheNameIsTheLooksAndTwoStepsOfOneLookShowOneName)
{
    ILightSource *look = Look("Warm");
    const SequenceStep::Parents none{};
    COMPtr<SequenceStep> first(new SequenceStep(look, none));
    COMPtr<SequenceStep> second(new SequenceStep(look, none));
    COMPtr<INameableObject> naming = QueryAs<INameableObject>(static_cast<ISequenceStep *>(first.get()));
    ASSERT_TRUE(naming);
    ORX::String renamed("Cold");
    EXPECT_EQ(naming->SetName(&renamed), S_OK);
    for (SequenceStep *step : {first.get(), second.get()})
    {
        ORX::String name;
        EXPECT_EQ(static_cast<ISequenceStep *>(step)->GetName(&name), S_OK);
        EXPECT_EQ(name.narrow(), "Cold");
    }
    EXPECT_EQ(QueryAs<INamedScene>(look)->GetName().narrow(), "Cold");
}

TEST_F(SequenceStepObjectTest, AStepWithoutALookRefusesNamesRenamesAndCopies)
{
    COMPtr<SequenceStep> step(new SequenceStep);
    ISequenceStep *face = step.get();
    ORX::String name("kept");
    EXPECT_EQ(face->GetName(&name), E_UNEXPECTED);
    EXPECT_EQ(name.narrow(), "");
    COMPtr<INameableObject> naming = QueryAs<INameableObject>(face);
    ASSERT_TRUE(naming);
    ORX::String newName("New");
    EXPECT_EQ(naming->SetName(&newName), E_UNEXPECTED);
    EXPECT_EQ(naming->GetName(), nullptr);
    COMPtr<IAction> rename(naming->MakeRenameAction(&newName));
    EXPECT_FALSE(rename);
    EXPECT_EQ(step->CanCopy(nullptr), E_NOINTERFACE);
    EXPECT_EQ(step->CopyToClipboard(nullptr), E_NOINTERFACE);
    ORX::String format;
    EXPECT_EQ(step->GetClipboardFormatName(&format), E_NOINTERFACE);
}

} // namespace
