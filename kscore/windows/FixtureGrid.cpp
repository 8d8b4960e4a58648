/*
 * Turns a container of lights into grid rows, and turns dropped types and insert requests into new
 * fixtures. AttachDataSource builds the data source the rows come from, and SetupWindow registers
 * a drop target on the window. While a type is dragged, the target moves the grid's drop line, and
 * DropFixtureType later reads the insert position from that line. Dropping and inserting both pass
 * CheckSortedByChannel before ChannelAfterRow, because a row leads to a sensible channel only
 * while the rows follow channel order.
 */
#include "kscore/windows/FixtureGrid.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/ComObject.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/DropTarget.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/Screen.h"
#include "zaf/client/FrameworkServices.h"

namespace {

const char kNotSortedByChannel[] = "Only able to insert fixtures when sorted by channel";

// Takes fixture types dragged over the grid: shows the drop line where the type would go and adds a
// fixture of it when dropped.
class LightWndDropTarget final : public ComObject<IDropTarget>
{
public:
    explicit LightWndDropTarget(FixtureGrid *grid) : mGrid(grid) {}

    HRESULT DragEnter(IDataObject *data, DWORD, TPoint point, DWORD *effect) override
    {
        mType = QueryAs<IFixtureClass>(data);
        if (effect)
            *effect = DROPEFFECT_MOVE;
        if (!mType)
            return E_UNEXPECTED;
        mLastY = clientY(point);
        mGrid->ShowDropLine(mLastY);
        return S_OK;
    }
    HRESULT DragOver(DWORD, TPoint point, DWORD *effect) override
    {
        const int y = clientY(point);
        if (y != mLastY)
        {
            // DragOver keeps arriving while the mouse rests, so the line is redrawn only when y
            // changes, with the old line removed before the new one is drawn.
            mLastY = y;
            mGrid->HideDropLine();
            mGrid->ShowDropLine(y);
        }
        if (effect)
            *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        mGrid->HideDropLine();
        mType = nullptr;
        mLastY = -1;
        return S_OK;
    }
    HRESULT Drop(IDataObject *data, DWORD, TPoint, DWORD *) override
    {
        mType = nullptr;
        mLastY = -1;
        // The drop line stays up until this call, because DropFixtureType takes the position from
        // it. Data that is no fixture type arrives there as null, which removes the line and adds
        // nothing.
        mGrid->DropFixtureType(QueryAs<IFixtureClass>(data).get());
        return S_OK;
    }

private:
    // OLE gives drag points in screen coordinates, while the drop line is drawn in the grid's
    // client coordinates.
    int clientY(TPoint point) const { return ScreenToClient(mGrid->GetHandle(), point).y; }

    FixtureGrid *mGrid;
    COMPtr<IFixtureClass> mType;
    int mLastY = -1;
};

} // namespace

FixtureGrid::FixtureGrid(IContainer *container, IKestraneDocument *show, TWindow *parent, TModule *module)
    : Latticor(parent, module, kGridFlags), mShow(show)
{
    if (container)
        AttachDataSource(container);
}

FixtureGrid::~FixtureGrid()
{
    // The registered target keeps a plain pointer to this grid, so it is revoked while the window
    // handle still exists.
    if (IsCreated())
        RevokeDragDrop(GetHandle());
    // The refusal callback captures this grid; clearing it keeps a source that something else
    // still holds from calling into a destroyed object.
    if (mSource)
        mSource->SetDimmerRefused(nullptr);
    SetDataSource(nullptr);
}

void FixtureGrid::AttachDataSource(IContainer *container)
{
    mContainer = COMPtr<IContainer>(container);
    mSource = COMPtr<FixtureGridDataSource>(new FixtureGridDataSource(container, mShow.get()));
    mSource->SetDimmerRefused([this](const ORX::String &typed) {
        ::MessageBox(GetHandle(), TypedDimmerRefusal(typed), ORX::String("Kestrane"),
                     MB_OK | MB_ICONEXCLAMATION);
    });
    SetDataSource(mSource.get());
}

void FixtureGrid::SetupWindow()
{
    Latticor::SetupWindow();
    RegisterDragDrop(GetHandle(), COMPtr<IDropTarget>(new LightWndDropTarget(this)).get());
    OnDSRevert();
}

COMPtr<IContainer> FixtureGrid::GetSelectedLights()
{
    COMPtr<IContainer> lights;
    // When no container can be made the caller gets null, not an empty container.
    CreateContainer(lights.put());
    if (!lights)
        return lights;
    for (int row : GetSelectedRows())
        if (IFixtureComp *light = GetLightAt(row))
            lights->Append(light);
    return lights;
}

IFixtureComp *FixtureGrid::GetLightAt(int row)
{
    DWORD count = 0;
    if (!mContainer || row < 0 || FAILED(mContainer->GetCount(&count)) || static_cast<DWORD>(row) >= count)
        return nullptr;
    // This reference ends on return, so the pointer handed out is good only while the light stays
    // in the container.
    COMPtr<IFixtureComp> light;
    mContainer->GetItemAs(static_cast<DWORD>(row), IFixtureComp::iid, light.putVoid());
    // Borrowed: the container holds the light.
    return light.get();
}

// Looks only at the row above, so the place just past the last row works too. With channel 7 in
// row 2, row 3 gives 8. A missing light above, or one whose channel can't be read, gives -1.
LONG FixtureGrid::ChannelAfterRow(int row)
{
    if (row < 0)
        return -1;
    if (row == 0)
        return 0;
    DWORD channel = 0;
    IFixtureComp *above = GetLightAt(row - 1);
    if (!above || FAILED(above->GetChannelNumber(&channel)))
        return -1;
    return static_cast<LONG>(channel) + 1;
}

bool FixtureGrid::CheckSortedByChannel()
{
    // A new source starts with sort column -1, so this fails until SortColumn has been called with
    // the channel column.
    if (mSource && mSource->GetSortColumn() == FixtureGridDataSource::kChannelColumn)
        return true;
    ::MessageBox(GetHandle(), ORX::String(kNotSortedByChannel), ORX::String("Kestrane"), MB_OK);
    return false;
}

void FixtureGrid::InsertFixtures(int row)
{
    if (!CheckSortedByChannel())
        return;
    const LONG channel = ChannelAfterRow(row);
    // A channel of -1 is passed on, since the palette accepts it; DropFixtureType stops on it
    // instead.
    if (mPalette)
        mPalette(GetHandle(), ORX::String("Add"), true, false, channel);
}

void FixtureGrid::DropFixtureType(IFixtureClass *type)
{
    const int position = GetInsertPos();
    if (position == -1)
        return;
    // Removed before the checks below, so that a refused drop does not leave the line on screen
    // behind the message box.
    RemoveDrawDragInsertLine();
    if (!type || !mShow)
        return;
    if (!CheckSortedByChannel())
        return;
    const LONG channel = ChannelAfterRow(position);
    if (channel < 0)
        return;
    mShow->AddFixtures(static_cast<DWORD>(channel), false, 1, type, {{0.0, 0.0}}, ORX::String(), 0);
}
