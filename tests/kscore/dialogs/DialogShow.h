#pragma once
// A show for the dialogs to read, made as the program makes it (its engine without an output thread, on a
// fake clock): a cue manager of the dialogs' own on its scene fader, scene cues made by their class,
// sequences and submaster pages made by the engine, and a settings registrar of the show's own.

#include "kscore/document/CueManager.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/LightingEngine.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

class DialogShow
{
public:
    DialogShow();
    ~DialogShow();
    DialogShow(const DialogShow &) = delete;
    DialogShow &operator=(const DialogShow &) = delete;

    // A scene cue of the number appended to the cue list, with its up and down times (the colour, beam and
    // focus times take the up time), its wait and its fade type (0 auto, 1 by hand).
    COMPtr<SceneCue> AddScene(LONG number, LONG upMs = 5000, LONG downMs = 5000, LONG waitMs = 0,
                              DWORD fadeType = 0);
    // A cue of another kind, appended.
    void AddOtherCue(LONG number);
    void AddSequence(const char *name);
    void AddSubmasterPage(const char *name);
    // A cue pallete entry's name, as the named-object registry knows it.
    void AddPalleteEntry(const char *name);

    IContainer *Effects() { return engine.Containers().Get(EngineContainers::kEffects); }
    IContainer *SubmasterPages() { return engine.Containers().Get(EngineContainers::kSubmasterPages); }

    bool framework;
    ShowWorld world;
    KestraneDocument *document = world.NewShow();
    COMPtr<IKestraneDocument> show{document};
    LightingEngine &engine = *document->GetLightingEngine();
    COMPtr<LiveLook> live{new LiveLook(engine)};
    COMPtr<SceneCueClass> cueClass = COMPtr<SceneCueClass>(new SceneCueClass);
    COMPtr<CueManager> manager;
    COMPtr<IContainer> cues;
    COMPtr<ISettingsRegistrar> settings;
    COMPtr<IKSObjects> objects;
};
