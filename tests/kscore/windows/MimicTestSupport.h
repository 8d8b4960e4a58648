#pragma once
// What the tests of the mimic's panes and window share: a real show (its engine on a fake clock, a driver in
// memory) with dimmers patched on its first channels, the engine's passes stepped on that clock, levels
// read as the show publishes them, and a picture of a window saved in build/artifacts/.

#include "kscore/document/KestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValueRef.h"
#include "kscore/model/SceneData.h"
#include "platform/owl/VirtualKeys.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace mimictest {

// DMX address of the first dimmer; dimmer c drives the address after it.
inline constexpr DWORD kFirstDimmer = 40;

inline DWORD Dimmer()
{
    static const DWORD type =
        RegisterPatchType("Mimic dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

inline DWORD ColourDimmer()
{
    static const DWORD type =
        RegisterPatchType("Mimic colour dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                  {kAttributeRed, kImpl8, {1, 0, 0, 0}}});
    return type;
}

// Keys the test holds down, read by the panes instead of the keyboard.
struct HeldKeys
{
    std::set<UINT> down;
    std::function<bool(UINT)> Reader()
    {
        return [this](UINT key) {
            return down.count(key) != 0 || (key == VK_CONTROL && down.count(VK_LCONTROL));
        };
    }
};

// An observer of the mimic that hands every call on.
class ForwardingObserver final : public ComObject<IMimicObserver>
{
public:
    using Changed = std::function<void(DWORD, DWORD, DWORD, DWORD)>;
    explicit ForwardingObserver(Changed changed) : mChanged(std::move(changed)) {}
    HRESULT OnMimicRangeChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType) override
    {
        mChanged(firstChannel, endChannel, firstType, endType);
        return S_OK;
    }
    HRESULT OnMimicReset() override
    {
        mChanged(0, 512, 0, 256);
        return S_OK;
    }

private:
    Changed mChanged;
};

class MimicShowTest : public OwlTest, public ShowWorld
{
protected:
    void TearDown() override { Shutdown(); }

    // A new show with count lights of the type on channels 0..count-1; null when none was made.
    KestraneDocument *MakeShow(DWORD count, const std::function<DWORD(DWORD)> &typeOf = {})
    {
        show = NewShow();
        if (!show)
            return nullptr;
        LightingEngine *engine = show->GetLightingEngine();
        for (DWORD c = 0; c < count; ++c)
        {
            lights.emplace_back(new PatchedCompartment(typeOf ? typeOf(c) : Dimmer(), kFirstDimmer + 2 * c));
            if (engine->Channels().PatchToNewChannel(lights.back().get(), c) == kNoIndex)
                return nullptr;
        }
        engine->Edits().RebuildChannelLayout();
        return show;
    }
    IChannelMimic *Mimic() const { return show->GetChannelMimic(); }
    // The engine's passes over the next 1.2 s of the fake clock: every fade started has arrived.
    void RunPasses()
    {
        LightingEngine *engine = show->GetLightingEngine();
        for (int pass = 0; pass < 120; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
        }
        QCoreApplication::sendPostedEvents();
    }
    // The intensity of the channel as the show publishes its mimic's levels, in percent.
    LONG PublishedPercent(DWORD channel)
    {
        std::vector<BYTE> levels;
        if (FAILED(show->GetMimicLevels(&levels)))
            return -1;
        const ChannelsDefnStruct &entry = show->GetChannelMap()->GetChannelEntries()[channel];
        if (entry.intensityOffset == kNoIndex || entry.intensityOffset >= levels.size())
            return -1;
        return AttributeValueRef(entry.intensityWidth, levels.data() + entry.intensityOffset).GetPercent();
    }
    // Writes the widget's picture to build/artifacts/<name>.png.
    static bool SavePicture(QWidget *widget, const char *name)
    {
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
    }

    KestraneDocument *show = nullptr;
    std::vector<COMPtr<PatchedCompartment>> lights;
};

} // namespace mimictest
