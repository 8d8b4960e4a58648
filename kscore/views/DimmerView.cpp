/*
 * Shows the show's output dimmers as rows of a grid and lets the operator give them profiles. The
 * grid reads names from the lighting engine each time a cell is asked for and keeps no copy, so a
 * change needs only a repaint. An assignment goes from the context menu to the show with the
 * selected rows as dimmer numbers; the engine then announces the changed range, and the listener
 * passes it to the view, which repaints those profile cells. The listener is made when the window
 * is set up and must be detached before the view goes.
 */
#include "kscore/views/DimmerView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/IProfile.h"
#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <vector>

namespace {
const char kGeneric[] = "Generic";
} // namespace

// Hears the engine tell of changed dimmer profiles and hands the range to its view while it is attached.
class DimmerView::Listener final : public ComObject<IObserver>
{
public:
    Listener(DimmerView *view, IUnknown *subject) : mView(view), mSubject(QueryAs<ISubject>(subject))
    {
        if (mSubject)
            mSubject->Attach(this);
    }
    // Cuts both links, so a listener that others still hold can outlive the view without calling
    // into it. A second call finds no subject and does nothing harmful.
    void Detach()
    {
        if (mSubject)
            mSubject->Detach(this);
        mSubject = nullptr;
        mView = nullptr;
    }
    HRESULT Subscribe(IUnknown *subject) override
    {
        // Asks for the profile change event alone; a subject without the ISubject face is answered
        // with E_NOINTERFACE.
        COMPtr<ISubject> face = QueryAs<ISubject>(subject);
        return face ? face->Subscribe(this, DimmerProfilesChangedMsgId(), 0) : E_NOINTERFACE;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        // The event's data is read as two DWORDs, the first and last dimmer changed, both
        // included. After Detach the view is null and the event is passed over, still with S_OK.
        if (eventId == DimmerProfilesChangedMsgId() && mView && data)
        {
            const DWORD *range = static_cast<const DWORD *>(data);
            mView->OnProfilesChanged(range[0], range[1]);
        }
        return S_OK;
    }

private:
    DimmerView *mView;
    COMPtr<ISubject> mSubject;
};

NKGrid::CellData *DimmerDataSource::GetCellData(int column, int row)
{
    // Rows are dimmer indexes from 0: with 48 dimmers, rows 0 to 47 have cells and row 48 gets
    // null. Testing the range first keeps a negative row from turning into a huge DWORD below.
    if (!mEngine || row < 0 || row >= GetNumRows())
        return nullptr;
    if (column == kTypeColumn)
        return new NKGrid::ReadOnlyString(ORX::String(kGeneric));
    if (column != kProfileColumn)
        return nullptr;
    ORX::String name;
    mEngine->Face().GetDimmerProfileName(static_cast<DWORD>(row), &name);
    return new NKGrid::ReadOnlyString(name);
}

int DimmerDataSource::GetNumRows()
{
    // Without an engine the grid simply has no rows.
    return mEngine ? static_cast<int>(mEngine->Face().GetDimmerCount()) : 0;
}

DimmerGrid::DimmerGrid(TWindow *parent, IKestraneDocument *show)
    : Latticor(parent, nullptr, NKGrid::GridInsertLine | NKGrid::GridRowReplace), mShow(show),
      mSource(show ? show->GetLightingEngine() : nullptr)
{
    SetDrawRowNumbers(true);
    SetShowRowNumbers(true);
    SetHideHorizontalScrollBar(true);
    SetShowColumnTitles(true);
    SetDataSource(&mSource);
    AddColumn(DimmerDataSource::kTypeColumn, ORX::String("Dimmer Type"), -1, 1, new NKGrid::GridStaticText);
    AddColumn(DimmerDataSource::kProfileColumn, ORX::String("Profile"), -1, 1, new NKGrid::GridStaticText);
    // The title alone would cut every profile's name short.
    SetColumnWidth(DimmerDataSource::kProfileColumn, "Straight 0-100%  ");
}

DimmerGrid::~DimmerGrid()
{
    // mSource is a member and is destroyed before the Latticor base, so the base must let go of it
    // here or it would be left with a dangling pointer.
    SetDataSource(nullptr);
}

TPopupMenu DimmerGrid::BuildAssignMenu() const
{
    TPopupMenu profiles;
    DWORD count = 0;
    // Stops at kAssignCount so that the ids stay within 1000 to 1999, the range OnContextMenu
    // accepts.
    if (IContainer *all = mShow ? mShow->GetProfiles() : nullptr; all && SUCCEEDED(all->GetCount(&count)))
        for (DWORD i = 0; i < count && i < kAssignCount; ++i)
        {
            ORX::String name;
            COMPtr<INameableObject> named;
            if (SUCCEEDED(all->GetItemAs(i, INameableObject::iid, named.putVoid())) && named)
                if (const IAutoORXString *text = named->GetName())
                    name = *text;
            // An item is added even when its name could not be read, because the id must keep
            // matching the profile's index: index 3 is always id 1003.
            profiles.AppendMenu(MF_STRING, kAssignFirst + i, name);
        }
    TPopupMenu menu;
    menu.AppendMenu(profiles, "A&ssign To");
    return menu;
}

void DimmerGrid::OnContextMenu(int, int, const TPoint &point)
{
    const UINT id = static_cast<UINT>(
        BuildAssignMenu().TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle()));
    // A dismissed menu gives 0, which the first test drops before the unsigned subtraction could
    // wrap. Id 1003 becomes index 3.
    if (id >= kAssignFirst && id - kAssignFirst < kAssignCount)
        AssignProfile(id - kAssignFirst);
}

void DimmerGrid::AssignProfile(DWORD index)
{
    IContainer *all = mShow ? mShow->GetProfiles() : nullptr;
    if (!all)
        return;
    COMPtr<IProfile> profile;
    all->GetItemAs(index, IProfile::iid, profile.putVoid());
    // The whole selection goes to the show in one call, which makes it a single undoable step.
    std::vector<DWORD> dimmers;
    for (int row : GetSelectedRows())
        dimmers.push_back(static_cast<DWORD>(row));
    mShow->SetDimmerProfiles(dimmers, profile.get());
}

// clang-format off
DEFINE_RESPONSE_TABLE1(DimmerView, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

DimmerView::DimmerView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mFrame(new TWindow(this, ORX::String(), module)), mGrid(new DimmerGrid(mFrame, mShow.get()))
{
}

DimmerView::~DimmerView()
{
    // The listener holds a plain pointer to this view, so it has to be cut off before the view's
    // memory goes.
    if (mListener)
        mListener->Detach();
}

void DimmerView::SetupWindow()
{
    TWindow::SetupWindow();
    if (LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr)
        mListener = COMPtr<Listener>(new Listener(this, static_cast<IPersistObject2 *>(engine)));
    if (IsCreated())
    {
        // Lays the children out once by hand, so the first layout does not depend on a later size
        // message.
        const TRect client = GetClientRect();
        EvSize(0, TSize(client.Width(), client.Height()));
    }
}

void DimmerView::EvSize(UINT, const TSize &size)
{
    mFrame->MoveWindow(0, 0, size.cx, size.cy, true);
    // The grid is a child of the frame, so its origin is the frame's corner; both fill the client
    // area.
    mGrid->MoveWindow(0, 0, size.cx, size.cy, true);
}

void DimmerView::OnProfilesChanged(DWORD first, DWORD last)
{
    // Giving the profile column as both column bounds leaves the type cells unpainted, as their
    // text does not change.
    mGrid->InvalidateCellRange(DimmerDataSource::kProfileColumn, DimmerDataSource::kProfileColumn,
                               static_cast<int>(first), static_cast<int>(last));
}
