/*
 * Builds and runs one window for each show, listing its periodic step sources so that each can be
 * started, stopped and retimed. Show finds the window in a map keyed by the show or makes a new
 * one; SetupWindow then builds the rows once, when the window is created. Row k's controls,
 * mSources[k] and mStartButtons[k] belong to the same source, and EvCommand turns a button's id
 * back into that k. CmOk and the closing of the show both lead to CmCancel, which frees the
 * object.
 */
#include "kscore/dialogs/SetupPeriodicStepSourcesDlg.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IStepSource.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TClientDC.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/WindowPos.h"
#include "zaf/interfaces/IContainer.h"

#include <algorithm>
#include <map>

namespace {
namespace SourcesId = StepSourcesId;

// The size is only a start: the template has no items, and SetupWindow adds the controls and sizes
// the window to its rows.
const DialogResource kStepSourcesDialog{
    "Event Sources", 0, 0, 100, 40, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, {}};

// The widest text a period edit needs.
const ORX::String kWidestPeriod("00:00.000");

// The map owns neither side. The constructor adds the entry and the destructor removes it, so an
// object found here is alive, but its window may not exist, which is why Show and Of also check
// the handle.
std::map<IKestraneDocument *, SetupPeriodicStepSourcesDlg *> &windows()
{
    static std::map<IKestraneDocument *, SetupPeriodicStepSourcesDlg *> all;
    return all;
}
} // namespace

SetupPeriodicStepSourcesDlg *SetupPeriodicStepSourcesDlg::Show(TWindow *parent, IKestraneDocument *show,
                                                               TModule *module)
{
    if (!show)
        return nullptr;
    // An object whose window could not be created stays in the map, so the next request finds it
    // and tries Create again. The parent and module count only when a new object is made.
    SetupPeriodicStepSourcesDlg *window =
        windows().count(show) ? windows()[show] : new SetupPeriodicStepSourcesDlg(parent, show, module);
    if (!window->GetHandle() && !window->Create())
        return nullptr;
    window->mHiding.Clear();
    window->TWindow::Show(SW_SHOW);
    BringWindowToTop(window->GetHandle());
    return window;
}

SetupPeriodicStepSourcesDlg *SetupPeriodicStepSourcesDlg::Of(IKestraneDocument *show)
{
    // Looked up with find, since indexing the map would add an empty entry for a show without a
    // window.
    const auto found = windows().find(show);
    return found != windows().end() && found->second->GetHandle() ? found->second : nullptr;
}

SetupPeriodicStepSourcesDlg::SetupPeriodicStepSourcesDlg(TWindow *parent, IKestraneDocument *show,
                                                         TModule *module)
    : TDialog(parent, kStepSourcesDialog, module), mShow(show),
      mShowLink(
          show, [this] { CmCancel(); }, [this](bool front) { mHiding.Set(WindowHiding::ShowBehind, !front); })
{
    windows()[show] = this;
}

SetupPeriodicStepSourcesDlg::~SetupPeriodicStepSourcesDlg()
{
    // Members are destroyed after this body, so mShow still holds the key the constructor used.
    windows().erase(mShow.get());
}

void SetupPeriodicStepSourcesDlg::SetupWindow()
{
    TDialog::SetupWindow();

    const TEXTMETRIC metrics = GetWindowTextMetrics(*this);
    const int h = metrics.tmHeight;
    const int w = metrics.tmAveCharWidth;
    TClientDC dc(*this);
    const int widest = dc.GetTextExtent(kWidestPeriod).cx;
    const int rowHeight = h + 8;
    const int button = rowHeight * 3 / 2;
    // The start button says in words whether its source runs.
    const int start = std::max(button, std::max(dc.GetTextExtent(ORX::String(kRunning)).cx,
                                                dc.GetTextExtent(ORX::String(kStopped)).cx) +
                                           16);
    const int sliderX = button + start + 20;
    const int sliderWidth = 40 * w + 20;
    const int editX = sliderX + sliderWidth + 10;
    const int editWidth = widest + 15;

    IContainer *sources = mShow ? mShow->GetStepSources() : nullptr;
    DWORD count = 0;
    if (sources)
        sources->GetCount(&count);
    // At most 99 rows keeps the ids of the properties buttons (100 to 198) clear of those of the
    // start buttons (200 to 298).
    for (DWORD i = 0; i < count && mSources.size() < static_cast<std::size_t>(SourcesId::MaxRows); ++i)
    {
        COMPtr<IPeriodicStepSource> periodic;
        COMPtr<IStepSource> source;
        if (FAILED(sources->GetItemAs(i, IPeriodicStepSource::iid, periodic.putVoid())) || !periodic ||
            FAILED(sources->GetItemAs(i, IStepSource::iid, source.putVoid())) || !source)
            continue;
        // The row counts accepted sources, not i: if source 0 is not periodic and source 1 is,
        // source 1 gets row 0 and no gap is left.
        const int row = static_cast<int>(mSources.size());
        // With a text height of 16 the rows are 42 apart, at 10, 52 and 94, which leaves 6 between
        // buttons 36 high.
        const int y = 10 + row * (2 * h + 10);
        auto *properties =
            new TButton(this, SourcesId::FirstProperties + row, ORX::String("..."), 10, y, button, button);
        auto *startButton =
            new TButton(this, SourcesId::FirstStart + row, ORX::String(), button + 15, y, start, button);
        auto *slider = new HorzAdjusterSlider(this, SourcesId::Slider(row), sliderX, y, sliderWidth, 2 * h);
        auto *edit = new ADJEdit(this, SourcesId::Edit(row), editX, y, editWidth, rowHeight);
        for (TWindow *control : {static_cast<TWindow *>(properties), static_cast<TWindow *>(startButton),
                                 static_cast<TWindow *>(slider), static_cast<TWindow *>(edit)})
            control->Create();
        // Slider and edit get the adjuster of the same source, so both work on one period and
        // neither keeps its own.
        static_cast<AdjusterControl &>(*slider).SetAdjuster(periodic->GetPeriodAdjuster());
        static_cast<AdjusterControl &>(*edit).SetAdjuster(periodic->GetPeriodAdjuster());
        mSources.push_back(source);
        mStartButtons.push_back(startButton);
        showState(static_cast<std::size_t>(row));
    }
    const int rows = static_cast<int>(mSources.size());
    // Without rows the height is 10 + 30 = 40, so an empty window still has a body.
    SetWindowPos(GetHandle(), nullptr, 0, 0, editX + editWidth + 10,
                 10 + rows * (2 * h + 10) + (rows ? 0 : 30), SWP_NOMOVE | SWP_NOZORDER);
}

void SetupPeriodicStepSourcesDlg::showState(std::size_t row)
{
    // Asks the source again after Start or Stop, so the text tells what the source answers, not
    // what was asked of it.
    mStartButtons[row]->SetText(ORX::String(mSources[row]->IsRunning() ? kRunning : kStopped));
}

LRESULT SetupPeriodicStepSourcesDlg::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    const int first = SourcesId::FirstProperties;
    const int start = SourcesId::FirstStart;
    // Other notifications from these ids are swallowed too; only a click on a row that exists
    // acts.
    if (id >= static_cast<UINT>(first) && id < static_cast<UINT>(first + SourcesId::MaxRows))
    {
        const std::size_t row = id - first;
        if (notifyCode == BN_CLICKED && row < mSources.size())
            OpenPeriodicStepSourceProperties(mShow.get(), GetHandle(), mSources[row].get());
        return 0;
    }
    if (id >= static_cast<UINT>(start) && id < static_cast<UINT>(start + SourcesId::MaxRows))
    {
        const std::size_t row = id - start;
        if (notifyCode == BN_CLICKED && row < mSources.size())
        {
            if (mSources[row]->IsRunning())
                mSources[row]->Stop();
            else
                mSources[row]->Start();
            showState(row);
        }
        return 0;
    }
    return TDialog::EvCommand(id, control, notifyCode);
}

void SetupPeriodicStepSourcesDlg::CmOk()
{
    CmCancel();
}

void SetupPeriodicStepSourcesDlg::CmCancel()
{
    // Closed, the window goes with its object: the next request reads the rows anew.
    Destroy(IDCANCEL);
    // The object must come from new, as Show makes it, and nothing may touch a member after this.
    delete this;
}

HRESULT ShowEventSources(TWindow *parent, IKestraneDocument *show, TModule *module)
{
    return SetupPeriodicStepSourcesDlg::Show(parent, show, module) ? S_OK : E_FAIL;
}
