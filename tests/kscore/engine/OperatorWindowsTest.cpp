// The operator windows are opened through the openers the window layer installs: a request reaches the
// installed opener with what it is about, and without one nothing opens and the caller hears why.

#include "kscore/engine/OperatorWindows.h"
#include "kscore/engine/Button.h"
#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Request
{
    std::string window;
    HWND parent = nullptr;
    IUnknown *object = nullptr;
    DWORD value = 0;
};

class OperatorWindowsTest : public ::testing::Test
{
protected:
    void TearDown() override { SetOperatorWindowOpeners({}); }

    // Installs openers that note the request and answer result.
    void InstallRecorders(HRESULT result)
    {
        OperatorWindowOpeners openers;
        openers.buttonProperties = [this, result](HWND parent, IUnknown *button) {
            requests.push_back({"button", parent, button, 0});
            return result;
        };
        openers.sequenceProperties = [this, result](HWND parent, IUnknown *sequence, DWORD value) {
            requests.push_back({"sequence", parent, sequence, value});
            return result;
        };
        openers.periodicStepSourceProperties = [this, result](HWND parent, IUnknown *source) {
            requests.push_back({"period", parent, source, 0});
            return result;
        };
        openers.cueList = [this, result](HWND parent, IUnknown *document) {
            requests.push_back({"cue list", parent, document, 0});
            return result;
        };
        SetOperatorWindowOpeners(std::move(openers));
    }

    std::vector<Request> requests;
};

struct WindowCase
{
    const char *window;
    std::function<HRESULT(HWND, IUnknown *)> open;
    DWORD value;
};

const WindowCase kWindowCases[] = {
    {"button", [](HWND parent, IUnknown *object) { return OpenButtonProperties(parent, object); }, 0},
    {"sequence", [](HWND parent, IUnknown *object) { return OpenSequenceProperties(parent, object, 7); }, 7},
    {"period", [](HWND parent, IUnknown *object) { return OpenPeriodicStepSourceProperties(parent, object); },
     0},
    {"cue list", [](HWND parent, IUnknown *object) { return OpenCueList(parent, object); }, 0},
};

TEST_F(OperatorWindowsTest, WithoutTheWindowLayerNothingOpensAndTheCallerHearsSo)
{
    COMPtr<DMXInStepSource> object = DMXInStepSource::Create(ORX::String("DMX In"), 1);
    for (const WindowCase &c : kWindowCases)
        EXPECT_EQ(c.open(nullptr, static_cast<IStepSource *>(object.get())), E_NOTIMPL) << c.window;
}

TEST_F(OperatorWindowsTest, ARequestReachesItsOwnOpenerWithWhatItIsAbout)
{
    InstallRecorders(S_FALSE);
    COMPtr<DMXInStepSource> object = DMXInStepSource::Create(ORX::String("DMX In"), 1);
    IUnknown *unknown = static_cast<IStepSource *>(object.get());
    HWND parent = reinterpret_cast<HWND>(0x1234);
    for (const WindowCase &c : kWindowCases)
    {
        requests.clear();
        EXPECT_EQ(c.open(parent, unknown), S_FALSE) << c.window;
        ASSERT_EQ(requests.size(), 1u) << c.window;
        EXPECT_EQ(requests[0].window, c.window);
        EXPECT_EQ(requests[0].parent, parent) << c.window;
        EXPECT_EQ(requests[0].object, unknown) << c.window;
        EXPECT_EQ(requests[0].value, c.value) << c.window;
    }

    SetOperatorWindowOpeners({});
    requests.clear();
    EXPECT_EQ(OpenButtonProperties(parent, unknown), E_NOTIMPL);
    EXPECT_TRUE(requests.empty());
}

TEST_F(OperatorWindowsTest, APeriodicStepSourceShowsItsPeriodDialogAndTheDMXInSourceHasNone)
{
    InstallRecorders(S_OK);
    COMPtr<PeriodicStepSource> periodic =
        PeriodicStepSource::Create(ORX::String("Periodic 1"), nullptr, 1000, 0x80000006);
    COMPtr<IPropertiesUI> ui;
    ASSERT_EQ(periodic->QueryInterface(IPropertiesUI::iid, ui.putVoid()), S_OK);
    HWND parent = reinterpret_cast<HWND>(0x42);
    EXPECT_EQ(ui->ShowProperties(parent, nullptr), S_OK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "period");
    EXPECT_EQ(requests[0].parent, parent);
    COMPtr<IStepSource> shown;
    ASSERT_EQ(requests[0].object->QueryInterface(IStepSource::iid, shown.putVoid()), S_OK);
    EXPECT_EQ(shown.get(), static_cast<IStepSource *>(periodic.get()));

    COMPtr<DMXInStepSource> dmxIn = DMXInStepSource::Create(ORX::String("DMX In"), 1);
    COMPtr<IPropertiesUI> none;
    EXPECT_EQ(dmxIn->QueryInterface(IPropertiesUI::iid, none.putVoid()), E_NOINTERFACE);
    periodic->ReleaseReferences();
}

TEST_F(OperatorWindowsTest, ASequenceShowsItsPropertiesWindowWithTheValueItIsGiven)
{
    InstallRecorders(S_OK);
    COMPtr<Sequence> sequence(new Sequence(nullptr, ORX::String("Chase")));
    COMPtr<IEffect> effect = QueryAs<IEffect>(static_cast<ISequence *>(sequence.get()));
    ASSERT_TRUE(effect);
    HWND parent = reinterpret_cast<HWND>(0x77);
    EXPECT_EQ(effect->ShowView(parent, 3), S_OK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "sequence");
    EXPECT_EQ(requests[0].parent, parent);
    EXPECT_EQ(requests[0].value, 3u);
    EXPECT_EQ(QueryAs<ISequence>(requests[0].object).get(), static_cast<ISequence *>(sequence.get()));
}

TEST_F(OperatorWindowsTest, AButtonShowsItsPropertySheet)
{
    InstallRecorders(S_OK);
    COMPtr<Button> button(new Button(4));
    HWND parent = reinterpret_cast<HWND>(0x99);
    EXPECT_EQ(static_cast<IKSButton *>(button.get())->ShowProperties(parent, 0), S_OK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "button");
    EXPECT_EQ(requests[0].parent, parent);
    EXPECT_EQ(QueryAs<IKSButton>(requests[0].object).get(), static_cast<IKSButton *>(button.get()));
}

} // namespace
