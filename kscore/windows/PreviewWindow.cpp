#include "kscore/windows/PreviewWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(ScenePane, DMXPane)
    EV_WM_CHAR,
    EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(PreviewWindow, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

ScenePane::ScenePane(PreviewWindow &window, OWLUtil::ScrollBar *scrollBar)
    : DMXPane(&window, nullptr, nullptr, scrollBar), mWindow(window)
{
    SetPercent(true);
}

void ScenePane::EvLButtonUp(UINT keys, const TPoint &point)
{
    SetFocus();
    const int index = IndexFromPoint(point);
    if (index >= 0 && index < GetLevelCount())
        mWindow.SelectChannel(index, (keys & MK_SHIFT) != 0);
}

void ScenePane::EvChar(UINT key, UINT, UINT)
{
    PreviewMimic &mimic = mWindow.Mimic();
    switch (key)
    {
    case 'f':
    case 'F':
        mimic.SetToValue(100, false);
        break;
    case '0':
        mimic.SetToValue(0, false);
        break;
    case '+':
        mimic.AdjustFixed(kStep, false);
        break;
    case '-':
        mimic.AdjustFixed(-kStep, false);
        break;
    default:
        DefaultProcessing();
        break;
    }
}

HRESULT PreviewWindow::Observer::OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD)
{
    mChanged();
    return S_OK;
}

HRESULT PreviewWindow::Observer::OnMimicReset()
{
    mChanged();
    return S_OK;
}

namespace {
IDocument *FrameworkDocument(IKestraneDocument *show)
{
    // The view base keeps no reference: the show's framework document outlives its windows.
    COMPtr<IDocument> document = QueryAs<IDocument>(show);
    return document.get();
}
} // namespace

PreviewWindow::PreviewWindow(TWindow *parent, IKestraneDocument *show, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(FrameworkDocument(show)), mShow(show),
      mMimic(new PreviewMimic(show)), mScrollBar(new OWLUtil::ScrollBar(this, 100, false, module)),
      mPane(new ScenePane(*this, mScrollBar)), mObserver([this] { RefreshLevels(); })
{
    mPane->SetCustomizer(this);
    mMimic->AddObserver(&mObserver);
    RefreshLevels();
}

PreviewWindow::~PreviewWindow()
{
    mMimic->RemoveObserver(&mObserver);
}

void PreviewWindow::SetScene(IScene *scene)
{
    mMimic->SetScene(scene);
}

void PreviewWindow::RefreshLevels()
{
    // Without a scene the pane shows no cell.
    const DWORD channels = mMimic->GetScene() ? std::min(mMimic->GetChannelCount(), kMaxChannels) : 0;
    mLevels.resize(channels);
    for (DWORD c = 0; c < channels; ++c)
        mLevels[c] = mMimic->GetLevel(c);
    mPane->SetCellCount(static_cast<int>(channels));
    mPane->Relayout();
    mPane->SetLevels(mLevels.data(), mLevels.data() + mLevels.size());
}

TColor PreviewWindow::GetTextColor(int)
{
    return TColor(BYTE(0), BYTE(0), BYTE(0));
}

TColor PreviewWindow::GetBackColor(int index)
{
    return mMimic->IsAttributeSelected(static_cast<DWORD>(index), kAttributeIntensity)
               ? kSelectedColour
               : TColor(BYTE(255), BYTE(255), BYTE(255));
}

void PreviewWindow::OnCellClick(int index)
{
    SelectChannel(index, false);
}

void PreviewWindow::SelectChannel(int index, bool add)
{
    if (!add)
        mMimic->UnselectAll();
    mMimic->SelectRange(static_cast<DWORD>(index), static_cast<DWORD>(index) + 1, kAttributeIntensity,
                        kAttributeIntensity + 1, true);
}

void PreviewWindow::EvSize(UINT, const TSize &size)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    mScrollBar->MoveWindow(size.cx - bar, 0, bar, size.cy, true);
    mPane->MoveWindow(0, 0, size.cx - bar, size.cy, true);
}
