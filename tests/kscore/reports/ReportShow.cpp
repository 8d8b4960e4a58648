/*
 * Builds a small show through the document's own interfaces, so that the report tests have known
 * weights, gels, positions and cue levels to look for. The fixture classes are filled in first,
 * then fixtures are made from them, then positions and gels are given out by fixture index, and
 * the cues come last. The members declared in the header stay available to the tests afterwards.
 */
#include "tests/kscore/reports/ReportShow.h"

#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/naming/GelSize.h"
#include "tests/kscore/document/LargeShow.h"

bool ReportShow::Build()
{
    document = NewShow();
    EXPECT_TRUE(document);
    if (!document)
        return false;
    show = document;
    RegisterSceneCueClass();
    profile->Name().SetText(ORX::String("Profile 750"), true);
    // Weights are in grams: this profile and a 5000 g Par at the same position make the 12.5kg
    // that the Positions report is expected to total for FOH.
    profile->Weight().SetDouble(7500, true);
    profile->SetPower(1000);
    profile->SetGelSize(GelSize::FromText(ORX::String("250_200"))->value);
    par->Name().SetText(ORX::String("Par 64"), true);
    par->Weight().SetDouble(5000, true);
    par->SetPower(575);
    par->AccessoryFlags().gelFrameHolder = false;
    EXPECT_EQ(show->AddFixtures(kNoIndex, false, 2, profile.get(), {}, ORX::String("Profile $(1..9)"), 0),
              S_OK);
    EXPECT_EQ(show->AddFixtures(kNoIndex, false, 2, par.get(), {}, ORX::String("Par $(1..9)"), 0), S_OK);
    IContainer *fixtures = show->GetFixtures();
    DWORD count = 0;
    fixtures->GetCount(&count);
    EXPECT_EQ(count, 4u);
    // The arrays below have four entries and the loop runs to count, so another number must not
    // get past here.
    if (count != 4)
        return false;
    // Both arrays follow the order in which the fixtures were added: 0 and 1 are the profiles, 2
    // and 3 the Pars. The null leaves the last Par without a position, for the report's
    // "Un-assigned" part.
    IPosition *positions[] = {foh.get(), truss.get(), foh.get(), nullptr};
    const char *gels[] = {"R26", "R26", "L201", "L201"};
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixture> fixture;
        fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid());
        fixture->SetPosition(positions[i]);
        COMPtr<IFixtureComp> light;
        fixture->GetCompartment(0, light.put());
        light->SetGelType(ORX::String(gels[i]));
    }
    struct CueSpec
    {
        LONG number;
        const char *name;
        const char *prompt;
        BYTE profiles;
    };
    // Cue numbers are in hundredths, so 250 is cue 2.5. Its empty name and prompt cover a cue
    // without texts.
    const CueSpec cues[] = {{100, "Opening", "House to half", 255}, {250, "", "", 0}};
    COMPtr<IContainer> list;
    document->GetCueManager()->GetCues(list.put());
    for (const CueSpec &spec : cues)
    {
        COMPtr<ICue> cue = document->CreateCueOfClass(SceneCueClass::SceneCueClassId());
        if (!cue)
            return false;
        COMPtr<ICueInformation> information;
        cue->GetCueInformation(information.put());
        information->SetNumber(spec.number);
        information->SetName(ORX::String(spec.name));
        information->SetPrompt(ORX::String(spec.prompt));
        COMPtr<IScene> scene;
        QueryAs<ISceneCue>(cue.get())->GetScene(scene.put());
        // Indexes 0 and 1 are the profiles' channels; the Pars get no level here. At 255 the two
        // profiles draw 2 * 1000 W, the 2 kW expected for cue 1.
        for (DWORD channel = 0; channel < 2; ++channel)
            scene->SetLevelByIndex(channel, spec.profiles);
        list->Append(cue.get());
    }
    return true;
}
