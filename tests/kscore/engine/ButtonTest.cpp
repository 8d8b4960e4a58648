// A show button's down flag, type and label.

#include "kscore/engine/Button.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(Button, DownAndUpMoveTheDownFlagPressLeavesItAndMomentaryLetsGo)
{
    COMPtr<Button> button(new Button(6));
    ORX::String label;
    button->GetLabel(&label);
    EXPECT_EQ(label, ORX::String("Button 7"));
    EXPECT_EQ(button->GetType(), IKSButton::kMomentary);

    struct Step
    {
        const char *name;
        std::function<void(Button &)> act;
        bool down;
    };
    const Step steps[] = {
        {"press while up", [](Button &b) { b.Press(); }, false},
        {"down", [](Button &b) { b.Down(); }, true},
        {"press while down", [](Button &b) { b.Press(); }, true},
        {"toggle keeps it down", [](Button &b) { EXPECT_TRUE(b.SetType(IKSButton::kToggle)); }, true},
        {"an unknown type is refused", [](Button &b) { EXPECT_FALSE(b.SetType(2)); }, true},
        {"momentary lets go", [](Button &b) { EXPECT_TRUE(b.SetType(IKSButton::kMomentary)); }, false},
        {"down again", [](Button &b) { b.Down(); }, true},
        {"up", [](Button &b) { b.Up(); }, false},
    };
    for (const Step &step : steps)
    {
        step.act(*button.get());
        EXPECT_EQ(button->IsDown(), step.down) << step.name;
    }

    // The label is the button's name.
    ASSERT_EQ(button->SetLabel(ORX::String("Blackout")), S_OK);
    COMPtr<INameableObject> named = QueryAs<INameableObject>(static_cast<IKSButton *>(button.get()));
    ASSERT_TRUE(named);
    EXPECT_EQ(*named->GetName(), ORX::String("Blackout"));
}

} // namespace
