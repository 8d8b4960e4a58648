/*
 * Joins a preview mimic and a mimic window into one pane. SetScene hands the scene to the mimic
 * and switches the window's levels on or off, and the child window follows the pane's size.
 */
#include "kscore/windows/PreviewWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/windows/MimicWindow.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(PreviewWindow, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

namespace {
IDocument *FrameworkDocument(IKestraneDocument *show)
{
    // The view base keeps no reference: the show's framework document outlives its windows.
    COMPtr<IDocument> document = QueryAs<IDocument>(show);
    return document.get();
}
} // namespace

// mMimic is declared before mWindow, because the mimic window is built on it.
PreviewWindow::PreviewWindow(TWindow *parent, IKestraneDocument *show, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(FrameworkDocument(show)), mShow(show),
      mMimic(new PreviewMimic(show)), mWindow(new MimicWindow(this, kMimicParts, mMimic.get(), show, module))
{
    mWindow->TakeLevelsFromMimic();
    // No scene is set yet, so the levels stay hidden until SetScene brings one.
    mWindow->SetLevelsShown(false);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SetScene(IScene *scene)
{
    // The mimic gets the scene first, so the levels are switched on only when it has values to
    // give.
    mMimic->SetScene(scene);
    mWindow->SetLevelsShown(scene != nullptr);
}

void PreviewWindow::EvSize(UINT, const TSize &size)
{
    mWindow->MoveWindow(0, 0, size.cx, size.cy, true);
}
