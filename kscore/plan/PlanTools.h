#pragma once
// The lighting plan's own palette tools: inserting a fixture of the chosen type with a click, and the
// mimic tool, which lights a channel by a click on its channel tag (keeping the other levels while the
// left Ctrl key is held) and opens the channel's operator menu from its intensity tag.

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

class MimicTool final : public MouseTool
{
public:
    MimicTool(DrawingView &view, IChannelMimic *mimic);
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &event) override;
    ORX::String GetName() const override { return "Mimic tool"; }

private:
    DrawingView &mView;
    IChannelMimic *mMimic;
};
