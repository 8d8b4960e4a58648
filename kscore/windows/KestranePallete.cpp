/*
 * Runs a modeless property sheet that owns its own lifetime and is reached through one static
 * pointer. ShowKestranePallete raises the sheet already open for a show, or deletes the one for
 * another show and makes a new one. Closing by OK, by Cancel or through the show link ends in
 * delete this, so the sheet must be made with new.
 */
#include "kscore/windows/KestranePallete.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/windows/MoversPalletePage.h"
#include "kscore/windows/PalletePages.h"
#include "platform/owl/WindowPos.h"

KestranePallete *KestranePallete::sInstance = nullptr;

// clang-format off
DEFINE_RESPONSE_TABLE1(KestranePallete, TPropertySheet)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

KestranePallete::KestranePallete(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TPropertySheet(parent, ORX::String("Palletes"), 0, false, PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP, module),
      mDocument(document), mShowLink(
                               document, [this] { delete this; },
                               [this](bool front) { mHiding.Set(WindowHiding::ShowBehind, !front); }),
      mEffects(new EffectsPalletePage(this, document, module)),
      mCues(new CuePalletePage(this, document, module)), mGroups(new PlotGroupPage(this, document, module)),
      mMovers(new MoversPalletePage(this, document, module))
{
    sInstance = this;
}

KestranePallete::~KestranePallete()
{
    if (sInstance == this)
        sInstance = nullptr;
    // The pages and their lists go before the show they borrow is let go.
    Destroy();
    // Relies on each deleted page taking itself off the child list, which is what ends the loop.
    while (!GetChildren().empty())
        delete GetChildren().back();
}

void KestranePallete::EvDestroy()
{
    // Cleared as soon as the window goes, so a request arriving before the object is deleted makes
    // a new sheet. The comparison, here and in the destructor, keeps an old sheet from clearing
    // the pointer of a newer one.
    if (sInstance == this)
        sInstance = nullptr;
    TPropertySheet::EvDestroy();
}

void KestranePallete::CmOk()
{
    TPropertySheet::CmOk();
    // The sheet may be deleted by this call, so nothing after it may touch a member.
    deleteIfClosed();
}

void KestranePallete::CmCancel()
{
    TPropertySheet::CmCancel();
    deleteIfClosed();
}

void KestranePallete::Raise()
{
    mHiding.Clear();
    TWindow::Show(SW_SHOW);
    BringWindowToTop(GetHandle());
}

void KestranePallete::deleteIfClosed()
{
    if (!IsCreated())
        delete this;
}

HRESULT ShowKestranePallete(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    if (!document)
        return E_FAIL;
    if (KestranePallete *open = KestranePallete::Instance())
    {
        if (open->IsFor(document))
        {
            open->Raise();
            return S_OK;
        }
        // The one sheet of the process works on the show it is asked for.
        delete open;
    }
    auto *sheet = new KestranePallete(parent, document, module);
    if (!sheet->Create())
    {
        // The constructor has already set sInstance; deleting the sheet clears it again, so the
        // next request does not find a sheet without a window.
        delete sheet;
        return E_FAIL;
    }
    sheet->TWindow::Show(SW_SHOW);
    BringWindowToTop(sheet->GetHandle());
    return S_OK;
}
