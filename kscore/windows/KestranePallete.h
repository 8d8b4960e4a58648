#pragma once
// The "Palletes" sheet: quick access to a show's effects, cue pallete, plot groups and moving lights while
// the operator works elsewhere, on four pages in this order: "Effects", "Cues", "Groups" and "Movers". It
// is modeless, without Apply, and at most one exists in the process: asked for again for its show it only
// comes to the top, asked for another show it gives way to one for that show. It holds its show while it is
// open; closed (OK, Cancel, Escape or its close box, or its show closing) it goes with its pages, letting go
// of the show, and the next request makes a new one. It hides while a view of another show is in front
// (nothing on it tells whose it is) and comes back with its show's views. GUI thread.

#include "kscore/document/ShowWindows.h"
#include "kscore/lib/windows/WindowHiding.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPropertySheet.h"

struct IKestraneDocument;
class CuePalletePage;
class EffectsPalletePage;
class MoversPalletePage;
class PlotGroupPage;

class KestranePallete final : public TPropertySheet
{
public:
    KestranePallete(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
    ~KestranePallete() override;

    // The open sheet, null while none is.
    static KestranePallete *Instance() { return sInstance; }
    // Whether the sheet works on that show (any face of it), which is open.
    bool IsFor(IUnknown *show) const { return mShowLink.IsFor(show); }

    IKestraneDocument *Document() const { return mDocument.get(); }
    // Asked for again from its show's view: shown, however it was hidden, and brought to the top.
    void Raise();
    EffectsPalletePage &Effects() { return *mEffects; }
    CuePalletePage &Cues() { return *mCues; }
    PlotGroupPage &Groups() { return *mGroups; }
    MoversPalletePage &Movers() { return *mMovers; }

    void CmOk() override;
    void CmCancel() override;
    void EvDestroy();

    DECLARE_RESPONSE_TABLE(KestranePallete);

private:
    // Ends the sheet's object once its window has gone.
    void deleteIfClosed();

    static KestranePallete *sInstance;

    COMPtr<IKestraneDocument> mDocument;
    WindowHiding mHiding{*this};
    ShowWindowLink mShowLink;
    EffectsPalletePage *mEffects;
    CuePalletePage *mCues;
    PlotGroupPage *mGroups;
    MoversPalletePage *mMovers;
};

// Brings the open sheet to the top when it is the show's; else makes one for the show over the parent (the
// sheet of another show goes) and shows it. E_FAIL without a show or when the window could not be made.
HRESULT ShowKestranePallete(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
