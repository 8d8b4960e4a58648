/*
 * Turns mouse events on the plan into control calls, new pipe items or channel levels. The fixture
 * tool acts on the press, the mimic tool on the release, and the pipe tools just supply the item
 * while their base class handles the clicks. Tags are found afresh by a hit test at each event, so
 * no tool keeps a pointer to one.
 */
#include "kscore/plan/PlanTools.h"

#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/IKSModel.h"
#include "kscore/plan/Canvess.h"
#include "kscore/plan/DrawingView.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/FixtureTags.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/VirtualKeys.h"

namespace {
// MakePaletteGlyph has no case for 170 and gives its plain square for it.
constexpr std::uint32_t kFixtureBitmap = 170;
constexpr std::uint32_t kScaffPipeBitmap = 172;
constexpr std::uint32_t kArcScaffPipeBitmap = 2017;
constexpr std::uint32_t kMimicBitmap = 100;
constexpr BYTE kFull = 255;

template <class Tag> Tag *TagAt(DrawingView &view, const Point &point)
{
    Drawing *drawing = view.GetDrawing();
    Canvess *canvas = view.GetCanvas();
    if (!drawing || !canvas)
        return nullptr;
    // Just the one item the search returns is tested: if that is of another class, the result is
    // null even when a tag of the wanted class lies near the point.
    return dynamic_cast<Tag *>(drawing->FindItemAt(point, canvas->HitTolerance(), true));
}
} // namespace

FixtureTool::FixtureTool(LightingPlanControl &control)
    : MouseTool(kFixtureBitmap, kTool, LightingPlanControl::kFixtureToolId), mControl(control)
{
}

bool FixtureTool::OnLButtonDown(const ToolMouseEvent &event)
{
    // The type is read at the click, so a choice made while the tool is active counts from the
    // next click on.
    mControl.InsertFixture(event.snappedPoint, mControl.GetTypeToInsert());
    return true;
}

ScaffPipeTool::ScaffPipeTool(DrawingView &view, IExecutor *executor)
    : SimpleItemTool(kScaffPipeBitmap, view, executor)
{
}

COMPtr<DrawingItem> ScaffPipeTool::CreateItem() const
{
    return COMPtr<DrawingItem>(new ParallelLine(kScaffPipeWidth));
}

ArcScaffPipeTool::ArcScaffPipeTool(DrawingView &view, IExecutor *executor)
    : SimpleItemTool(kArcScaffPipeBitmap, view, executor)
{
}

COMPtr<DrawingItem> ArcScaffPipeTool::CreateItem() const
{
    return COMPtr<DrawingItem>(new ParallelArc(kScaffPipeWidth));
}

MimicTool::MimicTool(LightingPlanControl &control, DrawingView &view, IChannelMimic *mimic)
    : MouseTool(kMimicBitmap), mControl(control), mView(view), mMimic(mimic)
{
}

bool MimicTool::OnLButtonDown(const ToolMouseEvent &event)
{
    return TagAt<ChannelTag>(mView, event.drawingPoint) == nullptr;
}

bool MimicTool::OnRButtonDown(const ToolMouseEvent &event)
{
    IntensityTag *tag = TagAt<IntensityTag>(mView, event.drawingPoint);
    return tag && mControl.ShowIntensityTagMenu(*tag, event.screenPoint);
}

bool MimicTool::OnLButtonUp(const ToolMouseEvent &event)
{
    // The release point decides, not the press: pressing on one tag and releasing on another acts
    // on the second.
    ChannelTag *tag = TagAt<ChannelTag>(mView, event.drawingPoint);
    if (!tag || !tag->Compartment() || !mMimic)
        return true;
    DWORD channel = kNoIndex;
    if (FAILED(tag->Compartment()->GetChannelNumber(&channel)))
        return true;
    // The top bit of the key state means the key is down at this moment.
    const bool keep = (GetAsyncKeyState(VK_LCONTROL) & 0x8000) != 0;
    mMimic->RemDim(channel, kFull, keep);
    return true;
}
