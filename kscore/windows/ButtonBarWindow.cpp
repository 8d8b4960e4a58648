/*
 * Lays out the button strip, connects its child controls to the show's lighting engine and keeps
 * the button row in step with that engine. The nested listener turns engine events into repaints
 * of the whole row or of one cell, while the chooser works directly on the engine's page adjuster.
 * Commands from the child controls go the other way, either scrolling the grid or sending the show
 * a message. Without a show or an engine the window still lays out, but has nothing to choose from
 * or listen to.
 */
#include "kscore/windows/ButtonBarWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/AdjusterComboBox.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/windows/ArrowBar.h"
#include "kscore/windows/ButtonGrid.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TButton.h"
#include "platform/owl/WindowUpdate.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <algorithm>

namespace {
constexpr int kButtonBarCellWidth = 32;
} // namespace

class ButtonBarWindow::Listener final : public UnownedComObject<IObserver>
{
public:
    explicit Listener(ButtonBarWindow &window) : mWindow(window) {}

    HRESULT Subscribe(IUnknown *subject) override
    {
        // A subject that offers no ISubject is passed over quietly, and the answer is S_OK all the
        // same.
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
        {
            face->Subscribe(this, ButtonsChangedMsgId(), 0);
            face->Subscribe(this, ButtonChangedMsgId(), 0);
        }
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        if (eventId == ButtonsChangedMsgId())
            mWindow.OnButtonsChanged();
        else if (eventId == ButtonChangedMsgId() && data)
        {
            // The payload is two DWORDs, page first and then index, the order in which
            // ButtonPropertiesAction fills its mPlace.
            const auto *place = static_cast<const DWORD *>(data);
            mWindow.OnButtonChanged(place[0], place[1]);
        }
        return S_OK;
    }

private:
    ButtonBarWindow &mWindow;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(ButtonBarWindow, TWindow)
    EV_WM_SIZE,
    EV_COMMAND(ButtonBarWindow::kNewPageId, CmNewPage),
    EV_COMMAND(ArrowBar::kLeft, CmLeft),
    EV_COMMAND(ArrowBar::kRight, CmRight),
END_RESPONSE_TABLE;
// clang-format on

ButtonBarWindow::ButtonBarWindow(TWindow *parent, IKestraneDocument *show, TModule *module)
    : TWindow(parent, ORX::String(), module), mShow(show),
      mPageChooser(new AdjusterComboBox(this, kPageChooserId, 0, 0, 0, 0, module)),
      mGrid(new ButtonGrid(this, show, kCellCount, kButtonBarCellWidth)),
      mNewPage(new TButton(this, kNewPageId, ORX::String("New Button Page"), 0, 0, 0, 0)),
      mArrows(new ArrowBar(this)), mListener(std::make_unique<Listener>(*this))
{
    if (LightingEngine *engine = show ? show->GetLightingEngine() : nullptr)
    {
        mPageChooser->SetAdjuster(engine->Face().GetButtonPages());
        static_cast<ISubject *>(engine)->Attach(mListener.get());
    }
}

// The engine was given a bare pointer to the listener, so it must be withdrawn here, before the
// members are destroyed and mListener deletes the object.
ButtonBarWindow::~ButtonBarWindow()
{
    // Whichever subject is still there lets go of the listener; one gone already has.
    if (IZAFEventMap *map = GetEventMap())
        map->RemoveObserverEverywhere(mListener.get());
}

void ButtonBarWindow::SetupWindow()
{
    TWindow::SetupWindow();
    mNewPage->SetWindowFont(*OWLUtil::GetStandardFont(), false);
    mPageChooser->SetWindowFont(*OWLUtil::GetStandardFont(), false);
    Layout();
}

void ButtonBarWindow::SetCellWidth(int width)
{
    mGrid->SetCellWidth(width);
}

void ButtonBarWindow::EvSize(UINT, const TSize &)
{
    Layout();
}

void ButtonBarWindow::Layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    // The chooser's height follows the system scroll bar width: 17 pixels give 25. In a 600 by 60
    // client with 40-pixel arrows and a left column of 100, the page button gets y 25 to 60, the
    // grid is 460 wide and the arrows start at 560.
    const int b = GetSystemMetrics(SM_CXVSCROLL) + 8;
    const TSize arrows = mArrows->GetDesiredSize();
    // The chooser's list opens below its field by itself: the window is the field's height, above the button.
    mPageChooser->MoveWindow(0, 0, mLeftWidth, b, true);
    mNewPage->MoveWindow(0, b, mLeftWidth, std::max(0, h - b), true);
    mGrid->MoveWindow(mLeftWidth, 0, std::max(0, w - static_cast<int>(arrows.cx) - mLeftWidth), h, true);
    // A move by zero only clamps the scroll position again. With 32 cells and first cell 22,
    // widening from 10 to 20 visible cells brings the first cell back to 12.
    mGrid->MoveHorizontalRel(0);
    mArrows->MoveWindow(w - arrows.cx, 0, arrows.cx, arrows.cy, true);
}

void ButtonBarWindow::OnButtonsChanged()
{
    // The engine may report a page before the grid has a window. OnButtonChanged needs no such
    // check, because CellRect is empty until then.
    if (mGrid->IsCreated())
        mGrid->Invalidate();
}

void ButtonBarWindow::OnButtonChanged(DWORD page, DWORD index)
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    // Changes to a page that is not loaded have no cell here, so the same index on the loaded page
    // is left alone.
    if (engine && engine->Face().GetCurrentButtonPage() == page)
        mGrid->RefreshCell(static_cast<int>(index));
}

void ButtonBarWindow::CmNewPage()
{
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(mShow.get());
    if (!handler)
        return;
    ZAFMessageSender sender(handler.get(), true);
    sender.SendId(handler.get(), ShowMessage::NewButtonPage, 0);
}

void ButtonBarWindow::CmLeft()
{
    mGrid->MoveHorizontalRel(-1);
}

void ButtonBarWindow::CmRight()
{
    mGrid->MoveHorizontalRel(1);
}
