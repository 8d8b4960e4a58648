#pragma once
// The run-show panel: a small window of three large buttons, Go, Hold and Back, that drive the show's cue
// manager directly and stays above the program's other windows while the show is run. It follows the cue
// manager: Go is enabled while the loaded cue is ready, Hold and Back while the live cue can be held. One
// panel exists per show; asking again brings it to the top, and a panel closed (Escape, Enter where no
// button has the keyboard, or its close box) goes, letting go of its show, and is made anew. The panel hides
// while a view of another show is in front (nothing on it tells whose it is) and comes back with its show's
// views.

#include "kscore/document/ShowWindows.h"
#include "kscore/lib/windows/WindowHiding.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "zaf/client/ZAFCppEventHandler.h"

struct ICueManager;
struct IKestraneDocument;
struct ISubject;
class TButton;

namespace RunShowId {
inline constexpr int Go = 102;
inline constexpr int Hold = 1005;
inline constexpr int Back = 1006;
} // namespace RunShowId

class RunShowDialog final : public TDialog, public ZAFCppEventHandler
{
public:
    // The show's panel, shown and raised, made over the parent when the show has none; null when it could
    // not be made.
    static RunShowDialog *Show(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
    // The show's panel while its window is open, else null.
    static RunShowDialog *Of(IKestraneDocument *show);

    ~RunShowDialog() override;

    void CmGo();
    void CmHold();
    void CmBack();
    // Closes the panel, which then deletes itself.
    void CmCancel() override;
    // Enter where no button has the keyboard: the panel closes as with Escape (a button with the keyboard
    // is pressed by Enter instead).
    void CmOk() override;
    void EvSize(UINT sizeType, const TSize &size);
    void EvDestroy();

    DECLARE_RESPONSE_TABLE(RunShowDialog);
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandlerBase)

protected:
    void SetupWindow() override;

private:
    RunShowDialog(TWindow *parent, IKestraneDocument *show, TModule *module);

    void layout();
    void onLoadedCueReady(bool ready);
    void onLiveCueHoldable(bool holdable);

    COMPtr<IKestraneDocument> mShow;
    WindowHiding mHiding{*this};
    ShowWindowLink mShowLink;
    COMPtr<ICueManager> mCueManager;
    COMPtr<ISubject> mSubject;
    TButton *mGo;
    TButton *mHold;
    TButton *mBack;
};

// The show's "Run Show" command: its panel over the parent. E_FAIL when it cannot be made.
HRESULT ShowRunShowPanel(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
