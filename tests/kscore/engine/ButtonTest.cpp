// Show buttons and their pages: actions handed to the host's macro player (inside a running macro once,
// else as a new playback), the linked object restarted, the label and type adjusters, the button and page
// records (version 1 labelled "Button", a page of 20 read back with 32) and their class objects.

#include "kscore/engine/Button.h"
#include "host/macros/MacroPlayer.h"
#include "kscore/engine/ButtonPage.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/MacroPlaying.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace buttontest {

// The host's player as the tests give it: the object registered as class 0x80000015 once for the whole
// process (the module keeps the first player it finds), handing every call to the player a test sets.
class HostPlayerStandIn final : public ComObject<IMacroPlayer, IZAFClassObject>
{
public:
    // Without a target the call fails, which is how a test gives the button a host that can't
    // play.
    HRESULT Play(IMessageContainer *messages, DWORD flags) override
    {
        return target ? target->Play(messages, flags) : E_FAIL;
    }
    HRESULT PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition) override
    {
        return target ? target->PlayBlock(messages, condition) : E_FAIL;
    }
    // With no target the caller's variable is left unwritten, so the result code must be looked at
    // first.
    HRESULT IsPlaying(SHORT *playing) override { return target ? target->IsPlaying(playing) : E_FAIL; }
    // From here to LeaveBlock nothing is passed on, even when a target is set.
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT DetachTimer() override { return E_NOTIMPL; }
    HRESULT WaitFor(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Wait(DWORD, IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetWaitProgress(double *) override { return E_NOTIMPL; }
    HRESULT EndWait() override { return E_NOTIMPL; }
    HRESULT LeaveBlock() override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = ZafClass::MacroPlayer;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = ORX::String("MacroPlayer");
        return S_OK;
    }

    // Not owned: the test that sets it keeps the player alive and clears the pointer before that
    // player goes away.
    IMacroPlayer *target = nullptr;
};

HostPlayerStandIn &RegisteredPlayer()
{
    // The lambda runs on the first call alone, so later fixtures get the same object and the class
    // is registered once.
    static HostPlayerStandIn *const player = [] {
        auto *made = new HostPlayerStandIn;
        // This reference is never given back, so the object stays alive until the process ends,
        // whatever the framework does with its own.
        made->AddRef();
        TestFramework()->RegisterClassObject(static_cast<IZAFClassObject *>(made));
        return made;
    }();
    return *player;
}

// Notes what it is asked to play, naming the lists; a block's condition is run as a player runs it.
class RecordingPlayer final : public ComObject<IMacroPlayer>
{
public:
    // The flags go into the entry too, so "play down/0" pins both the list and the flags the
    // button passed.
    HRESULT Play(IMessageContainer *messages, DWORD flags) override
    {
        log->push_back("play " + nameOf(messages) + "/" + std::to_string(flags));
        return S_OK;
    }
    // ShouldPlay is asked with 1 before the first pass and with 0 after each one, and the log gets
    // the number of passes. A condition that says yes and then no gives "x1"; a null or failing
    // one gives "x0". The limit of 5 ends the loop for a condition that never says no.
    HRESULT PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition) override
    {
        int passes = 0;
        SHORT again = 0;
        if (condition && SUCCEEDED(condition->ShouldPlay(1, &again)))
            while (again && passes < 5)
            {
                ++passes;
                condition->ShouldPlay(0, &again);
            }
        log->push_back("block " + nameOf(messages) + " x" + std::to_string(passes));
        return S_OK;
    }
    // A playing host answers -1, the SHORT form of true with all bits set, so callers should test
    // for non-zero and not for 1.
    HRESULT IsPlaying(SHORT *out) override
    {
        *out = playing ? -1 : 0;
        return S_OK;
    }
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT DetachTimer() override { return E_NOTIMPL; }
    HRESULT WaitFor(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Wait(DWORD, IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetWaitProgress(double *) override { return E_NOTIMPL; }
    HRESULT EndWait() override { return E_NOTIMPL; }
    HRESULT LeaveBlock() override { return E_NOTIMPL; }

    // Both log and nameOf must be set before anything is played, since the calls above use them
    // unchecked.
    std::vector<std::string> *log = nullptr;
    std::function<std::string(IMessageContainer *)> nameOf;
    bool playing = false;
};

// Writes into the same log as the player, so one list shows the order of playing and restarting.
class LinkedRecorder final : public ComObject<IButtonLinkedObject>
{
public:
    HRESULT Reset(DWORD mode) override
    {
        log->push_back("reset " + std::to_string(mode));
        return S_OK;
    }
    HRESULT Go(DWORD mode, DWORD option) override
    {
        log->push_back("go " + std::to_string(mode) + " " + std::to_string(option));
        return S_OK;
    }
    std::vector<std::string> *log = nullptr;
};

// One COM object can have a different pointer for each interface, but its IUnknown is always the
// same, so two pointers are compared through it. The reference is dropped on return: the result is
// for comparing while the caller still holds the object.
IUnknown *IdentityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown).get();
}

COMPtr<IMacro> MakeMacro(const std::vector<ZAFId> &ids)
{
    return QueryAs<IMacro>(macrotest::MakeList(ids).get());
}

std::string LabelOf(IKSButton *button)
{
    ORX::String label;
    button->GetLabel(&label);
    return label.narrow();
}

// A null macro counts as 0 messages, so a lost action shows up as a wrong count.
DWORD MessageCount(IMacro *macro)
{
    DWORD count = 0;
    if (macro)
        macro->GetMessageCount(&count);
    return count;
}

// Connects the process-wide player to a recorder of its own for each test and gives it two macros
// to play. Tests act on a button and compare the log, whose entries name the macros "down" and
// "up".
class ButtonTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterModelTestClasses();
        player = &RegisteredPlayer();
        // The button module keeps the first player it finds, so this stops the test early if it
        // had already found another one.
        ASSERT_EQ(GetHostMacroPlayer(), static_cast<IMacroPlayer *>(player));
        recording = COMPtr<RecordingPlayer>(new RecordingPlayer);
        recording->log = &log;
        // The button hands over a message container while the fixture holds IMacro pointers, so
        // the lists are told apart by identity. The macros are looked up when something is played,
        // which is why they may be made further down.
        recording->nameOf = [this](IMessageContainer *list) {
            if (IdentityOf(list) == IdentityOf(downAction.get()))
                return std::string("down");
            if (IdentityOf(list) == IdentityOf(upAction.get()))
                return std::string("up");
            return std::string("other");
        };
        player->target = recording.get();
        // Two messages for down and one for up, so that a count or a list of ids shows which
        // action was played or read back.
        downAction = MakeMacro({0x80110101, 0x80110102});
        upAction = MakeMacro({0x80110103});
        ASSERT_TRUE(downAction && upAction);
    }
    // The recorder goes away with the fixture but the registered player stays, so its pointer must
    // not be left behind for the next test.
    void TearDown() override { player->target = nullptr; }

    // Positions count from 0 and default labels from 1, so NewButton(6) is "Button 7".
    COMPtr<Button> NewButton(DWORD position = 0)
    {
        COMPtr<Button> button(new Button(position));
        button->SetDownAction(downAction.get());
        button->SetUpAction(upAction.get());
        return button;
    }

    IPersistClassObject *ClassOf(ClassId id)
    {
        COMPtr<IPersistClassObject> found;
        TestFramework()->GetClassObject(id, IPersistClassObject::iid, found.putVoid());
        // Borrowed: the factory keeps its class objects.
        return found.get();
    }

    HostPlayerStandIn *player = nullptr;
    COMPtr<RecordingPlayer> recording;
    std::vector<std::string> log;
    COMPtr<IMacro> downAction;
    COMPtr<IMacro> upAction;
};

TEST_F(ButtonTest, ActionsPlayOnceInsideARunningMacroElseAsANewPlayback)
{
    struct Case
    {
        const char *name;
        bool playing;
        bool downBefore;
        bool withActions;
        std::function<HRESULT(IKSButton *)> act;
        std::vector<std::string> calls;
        bool downAfter;
    };
    const auto down = [](IKSButton *b) { return b->Down(); };
    const auto up = [](IKSButton *b) { return b->Up(); };
    const auto press = [](IKSButton *b) { return b->Press(); };
    // Down and Up leave the button in their own state, while Press plays both actions and puts the
    // button back as it was: held down before, it is still down after "block up". Without actions
    // nothing reaches the player, yet the state changes just the same.
    const Case cases[] = {
        {"down while idle", false, false, true, down, {"play down/0"}, true},
        {"down while a macro plays", true, false, true, down, {"block down x1"}, true},
        {"up while idle", false, true, true, up, {"play up/0"}, false},
        {"up while a macro plays", true, true, true, up, {"block up x1"}, false},
        {"press while idle", false, false, true, press, {"play down/0", "play up/0"}, false},
        {"press while a macro plays, held down",
         true,
         true,
         true,
         press,
         {"block down x1", "block up x1"},
         true},
        {"down without actions", false, false, false, down, {}, true},
        {"press without actions", true, true, false, press, {}, true},
    };
    for (const Case &c : cases)
    {
        COMPtr<Button> button(new Button(0u));
        // Done before the actions are set, so getting the button into its starting state plays
        // nothing.
        if (c.downBefore)
            button->Down();
        if (c.withActions)
        {
            button->SetDownAction(downAction.get());
            button->SetUpAction(upAction.get());
        }
        recording->playing = c.playing;
        log.clear();
        EXPECT_EQ(c.act(button.get()), S_OK) << c.name;
        EXPECT_EQ(log, c.calls) << c.name;
        EXPECT_EQ(button->IsDown(), c.downAfter) << c.name;
    }
}

TEST_F(ButtonTest, WithoutAHostPlayerAButtonStillGoesDownAndUp)
{
    // Every player call now answers E_FAIL. The button must still change state and report S_OK,
    // because its state doesn't depend on the playing.
    player->target = nullptr;
    COMPtr<Button> button = NewButton();
    EXPECT_EQ(button->Down(), S_OK);
    EXPECT_TRUE(button->IsDown());
    EXPECT_EQ(button->Up(), S_OK);
    EXPECT_FALSE(button->IsDown());
}

TEST_F(ButtonTest, ADownInsideARunningMacroPlaysItsActionBeforeTheMacrosNextStep)
{
    // The host's own player, on a clock that stands still, so every list plays in its first slice.
    macrotest::NotingHandler handler;
    MacroPlayerServices services;
    // These ticks never fire, so nothing can be finished by a later tick: whatever the handler
    // sees was played within the call itself.
    services.ticks = [](MacroTickFunction) {
        struct NoTicks final : IMacroTickSource
        {
            void SetInterval(DWORD) override {}
        };
        return std::unique_ptr<IMacroTickSource>(new NoTicks);
    };
    // The time never moves on, so a slice can't run out in the middle of a list.
    services.clock = [] { return DWORD{1000}; };
    services.escapePressed = [] { return false; };
    COMPtr<MacroPlayer> host(new MacroPlayer(nullptr, &handler, std::move(services)));
    player->target = host.get();

    COMPtr<Button> button = NewButton();
    const ZAFId pressStep = 0x80110201;
    const ZAFId releaseStep = 0x80110202;
    // Runs while the host is in the middle of the show list, so Down and Up are called from inside
    // a playing macro, as a button command in a macro would do.
    handler.onMessage = [&](IMessage *message) {
        if (macrotest::IdOf(message) == pressStep)
            button->Down();
        if (macrotest::IdOf(message) == releaseStep)
            button->Up();
    };
    COMPtr<IMessageContainer> show = macrotest::MakeList({pressStep, 0x80110203, releaseStep, 0x80110204});
    ASSERT_EQ(host->Play(show.get(), 0), S_OK);
    // The button's two down messages must come between the press step and 0x80110203, and its up
    // message between the release step and 0x80110204. A button that started a new playback here
    // would not keep this order.
    const std::vector<ZAFId> inside = {pressStep,   0x80110101, 0x80110102, 0x80110203,
                                       releaseStep, 0x80110103, 0x80110204};
    EXPECT_EQ(handler.ids, inside);
    // Starts as 1, so the check below fails if IsPlaying writes nothing.
    SHORT playing = 1;
    host->IsPlaying(&playing);
    EXPECT_EQ(playing, 0);

    // Idle: each action starts a playback of its own, at once.
    handler.ids.clear();
    // The show list has ended, so both actions now go out as playbacks: the two down messages,
    // then the one for up.
    button->Press();
    const std::vector<ZAFId> alone = {0x80110101, 0x80110102, 0x80110103};
    EXPECT_EQ(handler.ids, alone);
    EXPECT_FALSE(button->IsDown());
    // The host is a local of this test, so the registered player must let go of it before it is
    // released.
    player->target = nullptr;
}

TEST_F(ButtonTest, DownAndPressRestartTheLinkedObjectAfterTheDownAction)
{
    struct Case
    {
        const char *name;
        bool answers; // the linked object answers IButtonLinkedObject
        std::function<HRESULT(IKSButton *)> act;
        std::vector<std::string> calls;
    };
    // The restart is a Reset followed by a Go, both with zeros. It comes after the down action
    // and, for a press, before the up action; Up on its own doesn't restart anything.
    const Case cases[] = {
        {"down", true, [](IKSButton *b) { return b->Down(); }, {"play down/0", "reset 0", "go 0 0"}},
        {"press",
         true,
         [](IKSButton *b) { return b->Press(); },
         {"play down/0", "reset 0", "go 0 0", "play up/0"}},
        {"up", true, [](IKSButton *b) { return b->Up(); }, {"play up/0"}},
        {"down, other object", false, [](IKSButton *b) { return b->Down(); }, {"play down/0"}},
    };
    for (const Case &c : cases)
    {
        COMPtr<Button> button = NewButton();
        COMPtr<LinkedRecorder> linked(new LinkedRecorder);
        linked->log = &log;
        // The up macro serves as an object of another kind. The button accepts and returns it as a
        // link, but has no IButtonLinkedObject to call on it.
        IUnknown *object = c.answers
                               ? static_cast<IUnknown *>(static_cast<IButtonLinkedObject *>(linked.get()))
                               : static_cast<IUnknown *>(upAction.get());
        ASSERT_EQ(button->SetLinkedObject(object), S_OK) << c.name;
        COMPtr<IUnknown> back;
        ASSERT_EQ(button->GetLinkedObject(back.put()), S_OK) << c.name;
        // The pointer handed back may belong to another interface of the same object, so identity
        // is what counts.
        EXPECT_EQ(IdentityOf(back.get()), IdentityOf(object)) << c.name;
        log.clear();
        c.act(button.get());
        EXPECT_EQ(log, c.calls) << c.name;
    }

    // Unlinked, nothing is restarted.
    COMPtr<Button> button = NewButton();
    COMPtr<LinkedRecorder> linked(new LinkedRecorder);
    linked->log = &log;
    button->SetLinkedObject(static_cast<IButtonLinkedObject *>(linked.get()));
    // Setting null takes the link away, and the Down below must then log the action alone.
    button->SetLinkedObject(nullptr);
    log.clear();
    button->Down();
    EXPECT_EQ(log, std::vector<std::string>{"play down/0"});
}

TEST_F(ButtonTest, TheTypeAdjusterChoosesMomentaryOrToggleAndMomentaryLetsGo)
{
    COMPtr<Button> button = NewButton(6);
    IAdjuster *type = button->GetTypeAdjuster();
    ASSERT_NE(type, nullptr);
    for (LONG i = 0; i < 2; ++i)
    {
        // Starts at a value that is neither choice, so a GetChoice that leaves it unwritten is
        // caught.
        DWORD data = 9;
        ORX::String text;
        ASSERT_EQ(type->GetChoice(i, &data, &text), S_OK);
        EXPECT_EQ(data, static_cast<DWORD>(i));
        EXPECT_EQ(text.narrow(), i == 0 ? "Momentary" : "Toggle");
    }
    EXPECT_EQ(button->GetType(), IKSButton::kMomentary);

    struct Step
    {
        const char *name;
        std::function<void(IKSButton &)> act;
        DWORD type;
        bool down;
    };
    // Makes a step that picks a type by its text. The adjuster pointer and the text are copied
    // into the step, since it runs after this call has returned.
    const auto choose = [type](const char *text) {
        return [type, text](IKSButton &) { EXPECT_EQ(type->SetText(ORX::String(text), 0), S_OK) << text; };
    };
    // The steps run on one button, each starting from what the last one left, so their order is
    // part of the test. Toggle keeps a held button down. Momentary lets it go, even when the type
    // was Momentary already: the second time it is chosen by index with no change of type. An
    // unknown text answers S_FALSE and leaves both type and state alone.
    const Step steps[] = {
        {"press while up", [](IKSButton &b) { b.Press(); }, IKSButton::kMomentary, false},
        {"down", [](IKSButton &b) { b.Down(); }, IKSButton::kMomentary, true},
        {"press while down", [](IKSButton &b) { b.Press(); }, IKSButton::kMomentary, true},
        {"toggle keeps it down", choose("Toggle"), IKSButton::kToggle, true},
        {"an unknown type changes nothing",
         [type](IKSButton &) { EXPECT_EQ(type->SetText(ORX::String("Latch"), 0), S_FALSE); },
         IKSButton::kToggle, true},
        {"momentary lets go", choose("Momentary"), IKSButton::kMomentary, false},
        {"down again", [](IKSButton &b) { b.Down(); }, IKSButton::kMomentary, true},
        {"momentary again lets go", [type](IKSButton &) { type->SelectIndex(0); }, IKSButton::kMomentary,
         false},
        {"toggle, down, up",
         [&](IKSButton &b) {
             // Ends in Toggle and shows that Up still lets a toggle button go.
             choose("Toggle")(b);
             b.Down();
             b.Up();
         },
         IKSButton::kToggle, false},
    };
    for (const Step &step : steps)
    {
        step.act(*button.get());
        EXPECT_EQ(button->GetType(), step.type) << step.name;
        EXPECT_EQ(button->IsDown(), step.down) << step.name;
    }
}

TEST_F(ButtonTest, TheLabelIsTheNameAndTheLabelAdjustersText)
{
    COMPtr<Button> button = NewButton(6);
    IAdjuster *label = button->GetLabelAdjuster();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetId(), Button::kLabelId);
    COMPtr<INameableObject> named = QueryAs<INameableObject>(static_cast<IKSButton *>(button.get()));
    ASSERT_TRUE(named);

    struct Case
    {
        const char *name;
        std::function<void()> act;
        const char *label;
    };
    // Each row writes the label by another way and the loop reads it back by three: GetLabel,
    // GetName and the adjuster's text. All must agree, so the three can't be separate copies that
    // drift apart. The first row changes nothing and checks the default for position 6.
    const Case cases[] = {
        {"by position", [] {}, "Button 7"},
        {"SetLabel", [&] { button->SetLabel(ORX::String("House")); }, "House"},
        {"SetName",
         [&] {
             ORX::String text("Blackout");
             named->SetName(&text);
         },
         "Blackout"},
        {"the adjuster", [&] { label->SetText(ORX::String("Strobe"), 0); }, "Strobe"},
    };
    for (const Case &c : cases)
    {
        c.act();
        EXPECT_EQ(LabelOf(button.get()), c.label) << c.name;
        EXPECT_EQ(named->GetName()->narrow(), c.label) << c.name;
        ORX::String text;
        label->GetText(&text);
        EXPECT_EQ(text.narrow(), c.label) << c.name;
    }

    // The button answers its faces, its site holding both adjusters.
    IUnknown *self = static_cast<IKSButton *>(button.get());
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(self);
    ASSERT_TRUE(site);
    COMPtr<IAdjuster> found;
    ASSERT_EQ(site->GetAdjuster(Button::kLabelId, found.put()), S_OK);
    // The site must hand out the very adjuster that GetLabelAdjuster returned, not a second one
    // with the same id.
    EXPECT_EQ(found.get(), label);
    EXPECT_TRUE(QueryAs<IPersistObject>(self));
    COMPtr<IKSObject> object = QueryAs<IKSObject>(self);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectType(), 10);

    // The actions are kept and handed out with a reference.
    COMPtr<IMacro> kept;
    ASSERT_EQ(button->GetDownAction(kept.put()), S_OK);
    EXPECT_EQ(kept.get(), downAction.get());
    button->SetDownAction(nullptr);
    // An action that isn't set is answered with S_OK and a null pointer, so callers must check the
    // pointer as well as the result.
    ASSERT_EQ(button->GetDownAction(kept.put()), S_OK);
    EXPECT_EQ(kept.get(), nullptr);
}

TEST_F(ButtonTest, TheClassObjectsMakeButton1AndAFullPageAndRefuseAnOuterObject)
{
    struct Case
    {
        const char *name;
        ClassId id;
        const char *className;
    };
    const Case cases[] = {
        {"button", Button::ButtonClassId(), "class Button"},
        {"page", ButtonPage::ButtonPageClassId(), "class ButtonPage"},
    };
    WORD category = 0;
    GetKestraneIdCategory(&category);
    ASSERT_NE(category, 0);
    // The category is asked for at run time and fills the upper 16 bits: with category 5 the
    // button's id would be 0x00050017. It is widened before the shift because a WORD would be
    // shifted as a signed int. Stored objects are found by this id, so 23 and 24 must stay as they
    // are.
    EXPECT_EQ(Button::ButtonClassId(), (static_cast<ClassId>(category) << 16) | 23);
    EXPECT_EQ(ButtonPage::ButtonPageClassId(), (static_cast<ClassId>(category) << 16) | 24);
    for (const Case &c : cases)
    {
        IPersistClassObject *made = ClassOf(c.id);
        ASSERT_NE(made, nullptr) << c.name;
        ORX::String name;
        made->GetClassName(&name);
        EXPECT_EQ(name.narrow(), c.className) << c.name;
        // Any object will do as the outer one. The class must refuse it with E_FAIL and leave the
        // result pointer null.
        COMPtr<IUnknown> outer(static_cast<IKSButton *>(new Button));
        COMPtr<IUnknown> refused;
        EXPECT_EQ(made->CreateInstance(outer.get(), IID_IUnknown, refused.putVoid()), E_FAIL) << c.name;
        EXPECT_FALSE(refused) << c.name;
    }
    COMPtr<IKSButton> button;
    ASSERT_EQ(ClassOf(Button::ButtonClassId())->CreateInstance(nullptr, IKSButton::iid, button.putVoid()),
              S_OK);
    // A button made by its class starts at position 0, hence "Button 1".
    EXPECT_EQ(LabelOf(button.get()), "Button 1");
    COMPtr<IButtonPage> page;
    ASSERT_EQ(
        ClassOf(ButtonPage::ButtonPageClassId())->CreateInstance(nullptr, IButtonPage::iid, page.putVoid()),
        S_OK);
    COMPtr<IContainer> buttons;
    ASSERT_EQ(page->GetButtons(buttons.put()), S_OK);
    DWORD count = 0;
    buttons->GetCount(&count);
    EXPECT_EQ(count, 32u);
}

TEST_F(ButtonTest, AButtonRecordIsPinnedAndEachVersionReadsThroughTheClass)
{
    COMPtr<Button> button(new Button(2));
    button->SetLabel(ORX::String("Go"));
    button->Down();
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(button->Save(out.get()), S_OK);
    // Version 2, two zero numbers for a button without actions, 01 for down, then the label.
    // Changing this layout would make saved shows unreadable, so the bytes are compared whole.
    const Bytes goDown = Hex("02 00 00 00  00 00 00 00  00 00 00 00  01") + stringForm("Go");
    EXPECT_BYTES(DataBytes(out.get()), goDown);

    struct Case
    {
        const char *name;
        Bytes record;
        HRESULT read;
        const char *label; // null: no button
        bool down;
    };
    // A version 1 record ends after the down byte, so its button gets the plain label "Button"
    // without a number. The same 13 bytes under version 2 are a failure, because that version
    // promises a label.
    const Case cases[] = {
        {"version 2", goDown, S_OK, "Go", true},
        {"version 1 has no label", Hex("01 00 00 00  00 00 00 00  00 00 00 00  01"), S_OK, "Button", true},
        {"version 1, up", Hex("01 00 00 00  00 00 00 00  00 00 00 00  00"), S_OK, "Button", false},
        {"cut short before the label", Hex("02 00 00 00  00 00 00 00  00 00 00 00  01"), E_FAIL, nullptr,
         false},
        {"cut short in the actions", Hex("02 00 00 00  00 00"), E_FAIL, nullptr, false},
    };
    for (const Case &c : cases)
    {
        const Bytes stream = StreamOf(c.record);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        COMPtr<IPersistObject> read;
        const HRESULT hr =
            ClassOf(Button::ButtonClassId())->CreateFromStream(Button::ButtonClassId(), in.get(), read.put());
        // Compares success with success, not the exact code, so a reader may fail with another
        // error than E_FAIL.
        EXPECT_EQ(SUCCEEDED(hr), SUCCEEDED(c.read)) << c.name;
        // A failed read must not hand out a half-filled button.
        if (!c.label)
        {
            EXPECT_FALSE(read) << c.name;
            continue;
        }
        COMPtr<IKSButton> back = QueryAs<IKSButton>(read.get());
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(LabelOf(back.get()), c.label) << c.name;
        EXPECT_EQ(back->IsDown(), c.down) << c.name;
    }

    // A newer record is refused, and a damaged one leaves the button as it was.
    const Bytes newer = StreamOf(Hex("03 00 00 00  00 00 00 00  00 00 00 00  01") + stringForm("Later"));
    COMPtr<IBinInStream> in = InputStream(newer);
    EXPECT_THROW(button->Load(in.get()), NeedAppUpdate);
    // This record says "up" and stops before its label, while the button is down and called "Go".
    // A Load that stored fields as it read them would have let the button go by the time it
    // failed, which the last check would show.
    const Bytes cut = StreamOf(Hex("02 00 00 00  00 00 00 00  00 00 00 00  00"));
    in = InputStream(cut);
    EXPECT_TRUE(FAILED(button->Load(in.get())));
    EXPECT_EQ(LabelOf(button.get()), "Go");
    EXPECT_TRUE(button->IsDown());
}

TEST_F(ButtonTest, AButtonWithActionsReadsBackByteForByte)
{
    COMPtr<Button> button = NewButton(4);
    button->Down();
    // Written as a whole persistent object, unlike the bare Save above, so that the reader can
    // make the button again from the stream alone.
    const Bytes first = WrittenCompleteStream(
        [&](IBinOutStream *out) { out->WritePersistObject(static_cast<IPersistObject *>(button.get())); });
    ASSERT_FALSE(first.empty());

    MappedInput input(first, 0x7001, static_cast<IKSButton *>(button.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<IKSButton> back;
    ASSERT_EQ(input.reader->ReadObject(IKSButton::iid, back.putVoid()), S_OK);
    ASSERT_TRUE(back);
    EXPECT_EQ(LabelOf(back.get()), "Button 5");
    EXPECT_TRUE(back->IsDown());
    COMPtr<IMacro> down;
    COMPtr<IMacro> up;
    back->GetDownAction(down.put());
    back->GetUpAction(up.put());
    EXPECT_EQ(MessageCount(down.get()), 2u);
    EXPECT_EQ(MessageCount(up.get()), 1u);
    COMPtr<IPersistObject> again = QueryAs<IPersistObject>(back.get());
    // Writing the copy again catches what the checks above don't look at: a field lost or changed
    // in reading alters the bytes.
    EXPECT_BYTES(WrittenCompleteStream([&](IBinOutStream *out) { out->WritePersistObject(again.get()); }),
                 first);
}

TEST_F(ButtonTest, APageStoredWith20ButtonsReadsBackWith32)
{
    COMPtr<ButtonPage> page(new ButtonPage(ORX::String("Cues")));
    COMPtr<IContainer> buttons;
    ASSERT_EQ(page->GetButtons(buttons.put()), S_OK);
    COMPtr<IKSButton> first;
    buttons->GetItemAs(0, IKSButton::iid, first.putVoid());
    first->SetLabel(ORX::String("Go"));
    // Takes buttons off the end, so those left keep their positions 0 to 19. The count is asked
    // again on each pass: from 32 it takes 12 deletions to reach 20.
    while (true)
    {
        DWORD count = 0;
        buttons->GetCount(&count);
        if (count <= 20)
            break;
        ASSERT_EQ(buttons->Delete(count - 1), S_OK);
    }
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(page->Save(out.get()), S_OK);
    // The page's version, name and button count come first, then the container's own version,
    // count and negated count. So 20 is stored twice, and its check is 0xFFFFFFEC.
    const Bytes head = U32(1) + stringForm("Cues") + U32(20) + U32(1) + U32(20) + U32(0u - 20);
    const Bytes data = DataBytes(out.get());
    ASSERT_GE(data.size(), head.size());
    EXPECT_BYTES(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    const Bytes stored = WrittenCompleteStream([&](IBinOutStream *stream) {
        stream->WritePersistObject(static_cast<IPersistObject *>(page.get()));
    });
    MappedInput input(stored, 0x7002, static_cast<IButtonPage *>(page.get()));
    ASSERT_TRUE(input.opened);
    COMPtr<IButtonPage> back;
    ASSERT_EQ(input.reader->ReadObject(IButtonPage::iid, back.putVoid()), S_OK);
    ASSERT_TRUE(back);
    ORX::String name;
    back->GetName(&name);
    EXPECT_EQ(name.narrow(), "Cues");
    COMPtr<IContainer> read;
    ASSERT_EQ(back->GetButtons(read.put()), S_OK);
    DWORD count = 0;
    read->GetCount(&count);
    EXPECT_EQ(count, 32u);
    struct Case
    {
        DWORD position;
        const char *label;
    };
    // Looks at both sides of the seam: 0 and 19 are the first and last stored buttons, 20 and 31
    // the first and last added while reading. The added ones are labelled by their place in the
    // page, so the numbering runs on without a gap.
    const Case cases[] = {
        {0, "Go"}, {1, "Button 2"}, {19, "Button 20"}, {20, "Button 21"}, {31, "Button 32"}};
    for (const Case &c : cases)
    {
        COMPtr<IKSButton> button;
        read->GetItemAs(c.position, IKSButton::iid, button.putVoid());
        ASSERT_TRUE(button) << c.position;
        EXPECT_EQ(LabelOf(button.get()), c.label) << c.position;
    }

    // A full page reads back to the same bytes; a newer page record is refused.
    const Bytes full = WrittenCompleteStream([&](IBinOutStream *stream) {
        stream->WritePersistObject(QueryAs<IPersistObject>(back.get()).get());
    });
    // The page now has 32 buttons, so reading has nothing to add and the second writing must match
    // the first byte for byte.
    MappedInput again(full, 0x7003, back.get());
    ASSERT_TRUE(again.opened);
    COMPtr<IPersistObject> second;
    ASSERT_EQ(again.reader->ReadObject(IPersistObject::iid, second.putVoid()), S_OK);
    EXPECT_BYTES(
        WrittenCompleteStream([&](IBinOutStream *stream) { stream->WritePersistObject(second.get()); }),
        full);
    const Bytes newer = StreamOf(U32(2) + stringForm("Later") + U32(0));
    COMPtr<IBinInStream> in = InputStream(newer);
    // The version is refused by an exception, not by a failed result, and the name "Later" from
    // the record must not reach the page.
    EXPECT_THROW(page->Load(in.get()), NeedAppUpdate);
    EXPECT_EQ(page->Name().narrow(), "Cues");
}

} // namespace buttontest
