/*
 * Copies the output of all universes from the lighting engine into one buffer and points the level
 * pane at the 512 bytes of the chosen one. A tick refreshes the buffer in place, while a tab
 * change goes through SelectUniverse, which moves the pane's pointers.
 */
#include "kscore/views/DMXOutView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "platform/owl/TextMetrics.h"

#include <string>

// clang-format off
DEFINE_RESPONSE_TABLE1(DMXOutView, TWindow)
    EV_WM_SIZE,
    EV_TCN_SELCHANGE(DMXOutView::kTabsId, TabChanged),
END_RESPONSE_TABLE;
// clang-format on

DMXOutView::DMXOutView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mLevels(new DMXWnd(this, module)), mTabs(new TTabControl(this, kTabsId, 0, 0, 0, 0)),
      mTick(mShow.get(), [this] { RefreshLevels(); })
{
    mLevels->SetCellCount(kUniverseSize);
    // Gives the pane valid level pointers before the first tick or paint.
    SelectUniverse(0);
}

DMXOutView::~DMXOutView() = default;

void DMXOutView::SetupWindow()
{
    TWindow::SetupWindow();
    mTabs->SetWindowFont(*OWLUtil::GetStandardFont());
    for (int u = 1; u <= kUniverses; ++u)
        mTabs->Add(ORX::String(std::to_string(u)));
    // The universe may have been chosen before the tabs existed, so the row is brought in line
    // with it here.
    mTabs->SetSel(mUniverse);
    if (IsCreated())
    {
        const TRect client = GetClientRect();
        EvSize(0, TSize(client.Width(), client.Height()));
    }
}

int DMXOutView::TabHeight() const
{
    // The 10 pixels are room around the label: a font 13 high gives a row of 23.
    return GetFontTextMetrics(OWLUtil::GetStandardFont()).tmHeight + 10;
}

void DMXOutView::SelectUniverse(int universe)
{
    // An index outside 0 to 7, such as the -1 of a tab row with no selection, leaves the present
    // universe in view.
    if (universe < 0 || universe >= kUniverses)
        return;
    mUniverse = universe;
    // The copy of the whole output is fresh, so the new universe shows its present levels.
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (engine)
        engine->Face().GetOutputLevels(mOutput.data(), static_cast<DWORD>(mOutput.size()));
    // Tab "3" is universe 2, so its levels are bytes 1024 to 1535.
    const BYTE *first = mOutput.data() + kUniverseSize * universe;
    mLevels->SetLevels(first, first + kUniverseSize);
}

void DMXOutView::RefreshLevels()
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (!engine)
        return;
    engine->Face().GetOutputLevels(mOutput.data(), static_cast<DWORD>(mOutput.size()));
    mLevels->PaintChangedLevels();
}

void DMXOutView::TabChanged(NMHDR &)
{
    SelectUniverse(mTabs->GetSel());
}

void DMXOutView::EvSize(UINT, const TSize &size)
{
    const int tabs = TabHeight();
    mTabs->MoveWindow(0, 0, size.cx, tabs, true);
    mLevels->MoveWindow(0, tabs, size.cx, size.cy - tabs, true);
}
