// The operator windows are opened through the openers of the show they are asked for: a request reaches
// that show's opener with what it is about, and without a show, or a show without openers, nothing opens
// and the caller hears why.

#include "kscore/engine/OperatorWindows.h"
#include "kscore/engine/Button.h"
#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Sequence.h"

#include "platform/com/ComObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One call an opener received. The pointers are raw and hold no reference: they serve for identity
// checks, or for a QueryInterface while the test still keeps the object alive. object stays null
// for the cue list, which is about no single object.
struct Request
{
    std::string window;
    HWND parent = nullptr;
    IUnknown *show = nullptr;
    IUnknown *object = nullptr;
};

// A show as the engine's objects see it: the openers its class would hand it, or none.
class FakeShow final : public ComObject<IOperatorWindowSite>
{
public:
    // Hands out a pointer into the show itself, so it is valid only as long as the show. Clearing
    // hasOpeners hides the openers without removing them.
    const OperatorWindowOpeners *GetWindowOpeners() override { return hasOpeners ? &openers : nullptr; }

    OperatorWindowOpeners openers;
    bool hasOpeners = true;
};

class OperatorWindowsTest : public ::testing::Test
{
protected:
    // Gives the show openers that note the request and answer result.
    void InstallRecorders(HRESULT result)
    {
        // The lambdas live in the show but write to this fixture's requests, so they must not be
        // called once the fixture is gone. result is captured by value because the parameter ends
        // with this call. organize is not set here; the organiser test installs its own.
        OperatorWindowOpeners &openers = show->openers;
        openers.buttonProperties = [this, result](HWND parent, IUnknown *owner, IUnknown *button) {
            requests.push_back({"button", parent, owner, button});
            return result;
        };
        openers.sequenceProperties = [this, result](HWND parent, IUnknown *owner, IUnknown *sequence) {
            requests.push_back({"sequence", parent, owner, sequence});
            return result;
        };
        openers.periodicStepSourceProperties = [this, result](HWND parent, IUnknown *owner,
                                                              IUnknown *source) {
            requests.push_back({"period", parent, owner, source});
            return result;
        };
        openers.cueList = [this, result](HWND parent, IUnknown *owner) {
            requests.push_back({"cue list", parent, owner, nullptr});
            return result;
        };
    }
    // The one conversion from the show to IUnknown that the tests use, so a recorded owner can be
    // compared with site() by plain pointer.
    IUnknown *site() { return static_cast<IOperatorWindowSite *>(show.get()); }

    COMPtr<FakeShow> show{new FakeShow};
    std::vector<Request> requests;
};

// Gives the four open functions one signature so that a single loop can run them. window must
// equal the text its recorder notes, since the tests compare the two; aboutAnObject tells whether
// the object passed in should arrive or null should.
struct WindowCase
{
    const char *window;
    std::function<HRESULT(IUnknown *, HWND, IUnknown *)> open;
    bool aboutAnObject;
};

const WindowCase kWindowCases[] = {
    {"button",
     [](IUnknown *s, HWND parent, IUnknown *object) { return OpenButtonProperties(s, parent, object); },
     true},
    {"sequence",
     [](IUnknown *s, HWND parent, IUnknown *object) { return OpenSequenceProperties(s, parent, object); },
     true},
    {"period",
     [](IUnknown *s, HWND parent, IUnknown *object) {
         return OpenPeriodicStepSourceProperties(s, parent, object);
     },
     true},
    {"cue list", [](IUnknown *s, HWND parent, IUnknown *) { return OpenCueList(s, parent); }, false},
};

TEST_F(OperatorWindowsTest, WithoutAShowOrItsOpenersNothingOpensAndTheCallerHearsSo)
{
    // The recorders are in place although nothing may open: without them the empty list at the end
    // would prove nothing.
    InstallRecorders(S_OK);
    COMPtr<DMXInStepSource> object = DMXInStepSource::Create(ORX::String("DMX In"), 1);
    // The step source plays two parts: the object each window is about and, in the second check,
    // something passed as the show that is not one.
    IUnknown *unknown = static_cast<IStepSource *>(object.get());
    for (const WindowCase &c : kWindowCases)
    {
        EXPECT_EQ(c.open(nullptr, nullptr, unknown), E_NOTIMPL) << c.window << ": no show";
        EXPECT_EQ(c.open(unknown, nullptr, unknown), E_NOTIMPL) << c.window << ": not a show";
    }
    // The openers stay installed and only GetWindowOpeners now answers null, so the refusal has to
    // come from that answer.
    show->hasOpeners = false;
    for (const WindowCase &c : kWindowCases)
        EXPECT_EQ(c.open(site(), nullptr, unknown), E_NOTIMPL) << c.window << ": a show without openers";
    EXPECT_TRUE(requests.empty());
}

TEST_F(OperatorWindowsTest, ARequestReachesItsShowsOwnOpenerWithWhatItIsAbout)
{
    // S_FALSE differs from both a plain S_OK and the E_NOTIMPL of a refusal, so getting it back
    // shows that the opener's own result is passed through.
    InstallRecorders(S_FALSE);
    COMPtr<DMXInStepSource> object = DMXInStepSource::Create(ORX::String("DMX In"), 1);
    IUnknown *unknown = static_cast<IStepSource *>(object.get());
    // A made-up handle that is only carried along and compared; no window stands behind it.
    HWND parent = reinterpret_cast<HWND>(0x1234);
    for (const WindowCase &c : kWindowCases)
    {
        requests.clear();
        EXPECT_EQ(c.open(site(), parent, unknown), S_FALSE) << c.window;
        // Stops the test before requests[0] is read from an empty list, and also catches a request
        // delivered twice.
        ASSERT_EQ(requests.size(), 1u) << c.window;
        EXPECT_EQ(requests[0].window, c.window);
        EXPECT_EQ(requests[0].parent, parent) << c.window;
        EXPECT_EQ(requests[0].show, site()) << c.window;
        EXPECT_EQ(requests[0].object, c.aboutAnObject ? unknown : nullptr) << c.window;
    }

    // Another show's openers are its own: a request for the first show does not reach them.
    COMPtr<FakeShow> other(new FakeShow);
    int otherRequests = 0;
    // This opener answers S_OK where the first show's answers S_FALSE, so the result below, like
    // the two counts, tells which show was reached.
    other->openers.buttonProperties = [&](HWND, IUnknown *, IUnknown *) {
        ++otherRequests;
        return S_OK;
    };
    requests.clear();
    EXPECT_EQ(OpenButtonProperties(site(), parent, unknown), S_FALSE);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(otherRequests, 0);
}

TEST_F(OperatorWindowsTest, TheOrganiserReachesItsShowsOpenerWithTheCaptionAndTheItems)
{
    // The caption is kept as a copy because the opener receives it by reference; the other members
    // are bare pointers, compared and never followed.
    struct Opened
    {
        HWND parent;
        IUnknown *show;
        std::string caption;
        IContainer *items;
    };
    std::vector<Opened> opened;
    show->openers.organize = [&](HWND parent, IUnknown *owner, const ORX::String &caption,
                                 IContainer *items) {
        opened.push_back({parent, owner, caption.narrow(), items});
        return S_OK;
    };
    // Any container will do: the opener only passes it on.
    IContainer *items = reinterpret_cast<IContainer *>(0x5678);
    HWND parent = reinterpret_cast<HWND>(0x1234);
    struct Case
    {
        const char *name;
        IUnknown *show;
        IContainer *items;
        bool hasOpeners;
        HRESULT result;
    };
    // Each refused case differs from the first in one thing only: the items, the show or the
    // openers. No case lacks two at once, so the table does not settle which error would win then.
    const Case cases[] = {
        {"the show's opener", site(), items, true, S_OK},
        {"no items", site(), nullptr, true, E_INVALIDARG},
        {"no show", nullptr, items, true, E_NOTIMPL},
        {"a show without openers", site(), items, false, E_NOTIMPL},
    };
    for (const Case &c : cases)
    {
        opened.clear();
        // Set afresh for each case because they all share one show.
        show->hasOpeners = c.hasOpeners;
        EXPECT_EQ(OpenOrganizer(c.show, parent, ORX::String("Organize Effects"), c.items), c.result)
            << c.name;
        // A refusal must also leave the opener uncalled, so the expected count follows from the
        // result: 1 for S_OK, otherwise 0. It also guards the reads of opened[0].
        ASSERT_EQ(opened.size(), c.result == S_OK ? 1u : 0u) << c.name;
        if (c.result != S_OK)
            continue;
        EXPECT_EQ(opened[0].parent, parent) << c.name;
        EXPECT_EQ(opened[0].show, site()) << c.name;
        EXPECT_EQ(opened[0].caption, "Organize Effects") << c.name;
        EXPECT_EQ(opened[0].items, items) << c.name;
    }
}

TEST_F(OperatorWindowsTest, APeriodicStepSourceShowsItsPeriodDialogAndTheDMXInSourceHasNone)
{
    InstallRecorders(S_OK);
    COMPtr<PeriodicStepSource> periodic =
        PeriodicStepSource::Create(ORX::String("Periodic 1"), nullptr, 1000, 0x80000006);
    COMPtr<IPropertiesUI> ui;
    // The dialog is reached through an interface the source may or may not have. The DMX-in source
    // below refuses the same query with E_NOINTERFACE, which is how a caller learns that there is
    // nothing to show.
    ASSERT_EQ(periodic->QueryInterface(IPropertiesUI::iid, ui.putVoid()), S_OK);
    HWND parent = reinterpret_cast<HWND>(0x42);
    EXPECT_EQ(ui->ShowProperties(parent, site()), S_OK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "period");
    EXPECT_EQ(requests[0].parent, parent);
    EXPECT_EQ(requests[0].show, site());
    COMPtr<IStepSource> shown;
    // The opener receives a bare IUnknown, whose address may differ from that of another face of
    // the same object. Both sides are therefore brought to IStepSource before they are compared.
    ASSERT_EQ(requests[0].object->QueryInterface(IStepSource::iid, shown.putVoid()), S_OK);
    EXPECT_EQ(shown.get(), static_cast<IStepSource *>(periodic.get()));

    COMPtr<DMXInStepSource> dmxIn = DMXInStepSource::Create(ORX::String("DMX In"), 1);
    COMPtr<IPropertiesUI> none;
    EXPECT_EQ(dmxIn->QueryInterface(IPropertiesUI::iid, none.putVoid()), E_NOINTERFACE);
    periodic->ReleaseReferences();
}

TEST_F(OperatorWindowsTest, ASequenceShowsItsPropertiesWindowForTheShowItIsGiven)
{
    InstallRecorders(S_OK);
    COMPtr<Sequence> sequence(new Sequence(nullptr, ORX::String("Chase")));
    // ShowView belongs to the effect face, so the sequence is queried for it; the call must still
    // end at the sequence opener, with the show given to ShowView and not one the sequence holds.
    COMPtr<IEffect> effect = QueryAs<IEffect>(static_cast<ISequence *>(sequence.get()));
    ASSERT_TRUE(effect);
    HWND parent = reinterpret_cast<HWND>(0x77);
    EXPECT_EQ(effect->ShowView(parent, site()), S_OK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "sequence");
    EXPECT_EQ(requests[0].parent, parent);
    EXPECT_EQ(requests[0].show, site());
    EXPECT_EQ(QueryAs<ISequence>(requests[0].object).get(), static_cast<ISequence *>(sequence.get()));
}

TEST_F(OperatorWindowsTest, AButtonShowsItsPropertySheet)
{
    InstallRecorders(S_OK);
    COMPtr<Button> button(new Button(4));
    HWND parent = reinterpret_cast<HWND>(0x99);
    // The button is asked directly through its IKSButton face, without the IPropertiesUI query the
    // periodic source needs.
    EXPECT_EQ(static_cast<IKSButton *>(button.get())->ShowProperties(parent, site()), S_OK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "button");
    EXPECT_EQ(requests[0].parent, parent);
    EXPECT_EQ(requests[0].show, site());
    // Compared as IKSButton on both sides, since the recorded pointer is only known as IUnknown.
    EXPECT_EQ(QueryAs<IKSButton>(requests[0].object).get(), static_cast<IKSButton *>(button.get()));
}

} // namespace
