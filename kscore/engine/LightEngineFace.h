#pragma once
// The engine's command face (IKSLightEngine), through which the show document, the operator windows, the
// dialogs and the remote server reach it: each operation is answered by the part of the engine that holds
// what it asks about, the level blocks are handed out as copies of what the last pass published,
// and the few operations that are the face's own (sizes, names of profiles and fixture types) are
// answered here. The engine answers for its IUnknown.

#include "kscore/engine/EngineCommands.h"
#include "kscore/engine/EnginePages.h"
#include "kscore/engine/EnginePass.h"
#include "kscore/engine/IKSLightEngine.h"
#include "kscore/engine/LightSourceTree.h"
#include "kscore/engine/PatchEdits.h"
#include "kscore/engine/SceneRecorder.h"
#include "platform/com/ComPart.h"

// The parts the face answers from.
struct EngineParts
{
    ChannelMap *map;
    EngineContainers &containers;
    LightSourceTree &tree;
    EnginePass &pass;
    PatchEdits &edits;
    EnginePages &pages;
    EngineCommands &commands;
    SceneRecorder &recorder;
};

class LightEngineFace final : public ComPart<IKSLightEngine>
{
public:
    LightEngineFace(IUnknown *controller, const EngineParts &parts) : ComPart(controller), mParts(parts) {}

    IChannelMap *GetChannelMap() override { return mParts.map; }
    IChannelMap *GetLightMap() override { return mParts.map; }
    DWORD GetOutputLevels(BYTE *copy, DWORD size) override;
    DWORD GetDMXInLevels(BYTE *copy, DWORD size) override;
    DWORD GetSubmasterFaderLevels(BYTE *copy, DWORD size) override;
    COMPtr<IAction> CreateAddEffectAction(IUnknown *effect) override;
    IAdjuster *GetSubPages() override;
    bool LoadSubmasterPage(const ORX::String &name) override;
    LONG GetCurrentSubmasterPageIndex() override;
    HRESULT GetCurrentSubmasterPageName(ORX::String *out) override;
    ISubMasterPage *GetCurrentSubmasterPage() override;
    IAdjuster *GetButtonPages() override;
    IKSButton *GetButton(DWORD number) override;
    bool LoadButtonPage(const ORX::String &name) override;
    DWORD GetCurrentButtonPage() override;
    void SetDMXInEnabled(BYTE enabled) override;
    BYTE IsDMXInEnabled() override;
    HRESULT GetDimmerProfileName(DWORD dimmer, ORX::String *out) override;
    DWORD GetDimmerCount() override { return DimmerProfileTable::kDimmers; }
    std::pair<DWORD, DWORD> GetBufferSizes() override
    {
        return {EnginePass::kDMXInBytes, EnginePass::kOutputBytes};
    }
    HRESULT RecordPosition(DWORD channel, const ORX::String &location) override;
    HRESULT ExecuteCommand(IAutoORXString *line, BYTE record) override;
    HRESULT PostCommand(IAutoORXString *line, BYTE record) override;
    IContainer *GetCommandHistory() override;
    BYTE IsRecordEnabled(DWORD channel) override;
    void SetRecordEnabled(DWORD channel, BYTE enabled) override;
    HRESULT GetFixtureTypeName(DWORD record, ORX::String *out) override;
    DWORD GetFixtureTypeCount() override;
    DWORD GetFixtureTypeChannelCount(DWORD record) override;
    DWORD GetMoverGroupCount() override;
    HRESULT GetMoverGroupName(DWORD group, ORX::String *out) override;
    DWORD GetMoverGroupSize(DWORD group) override;
    HRESULT StartChannelFades(const TimedFadeList::Target *targets, DWORD count) override;
    DWORD GetFadeLevels(BYTE *copy, DWORD size) override;
    HRESULT CreateRecordedScene(DWORD options, IScene **out) override;
    ILightSource *GetRootLightSource() override;
    DWORD GetFadeTargets(BYTE *copy, DWORD size) override;

private:
    EngineParts mParts;
};
