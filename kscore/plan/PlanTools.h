#pragma once
// The lighting plan's own palette tools: inserting a fixture of the chosen type with a click; scaffold
// pipes, straight by two clicks and curved by three, which always go to the plan's pipe layer; and the
// mimic tool, which lights a channel by a click on its channel tag (keeping the other levels while the
// left Ctrl key is held) and opens the channel's operator menu from its intensity tag.

#include "kscore/plan/ItemTools.h"
#include "kscore/plan/MouseTool.h"

struct IChannelMimic;
class DrawingView;
class LightingPlanControl;

class FixtureTool final : public MouseTool
{
public:
    explicit FixtureTool(LightingPlanControl &control);
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &) override { return true; }
    ORX::String GetName() const override { return "Insert Fixture tool"; }

private:
    LightingPlanControl &mControl;
};

// Scaffold pipes are 5 cm wide and live on layer 2.
inline constexpr double kScaffPipeWidth = 0.05;
inline constexpr DWORD kScaffPipeLayer = 2;

class ScaffPipeTool final : public SimpleItemTool
{
public:
    ScaffPipeTool(DrawingView &view, IExecutor *executor);
    COMPtr<DrawingItem> CreateItem() const override;
    DWORD ItemLayer() const override { return kScaffPipeLayer; }
    ORX::String GetName() const override { return "Scaff pipe tool"; }
};

class ArcScaffPipeTool final : public SimpleItemTool
{
public:
    ArcScaffPipeTool(DrawingView &view, IExecutor *executor);
    COMPtr<DrawingItem> CreateItem() const override;
    DWORD ItemLayer() const override { return kScaffPipeLayer; }
    ORX::String GetName() const override { return "Arc Scaff pipe tool"; }
};

class MimicTool final : public MouseTool
{
public:
    // The control owns the menus the tool opens.
    MimicTool(LightingPlanControl &control, DrawingView &view, IChannelMimic *mimic);
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &event) override;
    // On an intensity tag: the operator menu of its channel.
    bool OnRButtonDown(const ToolMouseEvent &event) override;
    ORX::String GetName() const override { return "Mimic tool"; }

private:
    LightingPlanControl &mControl;
    DrawingView &mView;
    IChannelMimic *mMimic;
};
