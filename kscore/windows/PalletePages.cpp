/*
 * Gives three property pages one shape: a list laid over a placeholder of the dialog template,
 * with buttons that open the show's own dialogs. Each constructor makes its list as a child of the
 * page, and SetupWindow moves it into place once the controls exist. The pages edit no collection
 * themselves but pass the work to the document, and without a document their buttons do nothing.
 * The groups page also turns the mouse wheel into adjustments of the channel mimic.
 */
#include "kscore/windows/PalletePages.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/windows/CuePaletteWindow.h"
#include "kscore/windows/PlotGroupsWindow.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowPlacement.h"
#include "zaf/interfaces/ICustomDocument.h"

namespace {
namespace Id = PalleteId;

// The empty static only marks where the list goes. To move or resize the list, change this
// rectangle; the same holds for the other two templates.
const DialogItem kEffectsItems[] = {
    {"static", Id::EffectsPlace, "", 7, 7, 262, 219, SS_LEFT},
    {"button", Id::CreateEffect, "Create...", 276, 7, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
    {"button", Id::OrganizeEffects, "Organise...", 276, 25, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogResource kEffectsPage{"Effects", 0, 0, 333, 233, WS_CHILD, 8, kEffectsItems};

const DialogItem kCuesItems[] = {
    {"static", Id::CuesPlace, "", 7, 7, 265, 219, SS_LEFT},
    {"button", Id::OrganizeCues, "Organise...", 279, 7, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogResource kCuesPage{"Cues", 0, 0, 336, 233, WS_CHILD, 8, kCuesItems};

const DialogItem kGroupsItems[] = {
    {"static", Id::GroupsPlace, "", 7, 7, 265, 219, SS_LEFT},
    {"button", Id::OrganizeGroups, "Organize...", 279, 7, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogResource kGroupsPage{"Groups", 0, 0, 336, 233, WS_CHILD, 8, kGroupsItems};

// The list takes the placeholder's place, which then stays hidden under it.
void HostOver(TDialog &page, TWindow &list, int placeholder)
{
    OWLUtil::MoveWindowOverDlgItem(page, list, placeholder);
    if (HWND place = page.GetDlgItem(placeholder))
        ShowWindow(place, SW_HIDE);
}

// Null is accepted for the document and for the collection, and then no organizer opens. The
// callers rely on this: they pass a null collection when they have no show to ask for one.
void Organize(TWindow &page, IKestraneDocument *document, const char *caption, IContainer *items)
{
    if (document && items)
        OpenOrganizer(document, page.GetHandle(), ORX::String(caption), items);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(EffectsPalletePage, TPropertyPage)
    EV_BN_CLICKED(PalleteId::CreateEffect, CmCreate),
    EV_BN_CLICKED(PalleteId::OrganizeEffects, CmOrganize),
END_RESPONSE_TABLE;
// clang-format on

EffectsPalletePage::EffectsPalletePage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module)
    : TPropertyPage(sheet, kEffectsPage, ORX::String("Effects"), module), mDocument(document)
{
    // The list shows which effects the mimic shows, and its edits are steps of the show's undo history,
    // which outlives it.
    COMPtr<ILightSource> scene;
    // Without a show or a mimic the scene stays null, and the list is still made with it.
    if (IChannelMimic *mimic = document ? document->GetChannelMimic() : nullptr)
        mimic->GetEffectScene(scene.put());
    COMPtr<IUndoHistory> history;
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document))
        custom->GetUndoHistory(history.put());
    // The list is made with the page as its parent, and an OWL parent deletes its children, so
    // mList must not be deleted separately.
    mList = new EffectsWindow(this, history.get(), scene.get(), document, module);
    const TFont font = OWLUtil::CreatePointFont(8, 0, false, false, ORX::String(), false);
    mList->SetTitleFont(font, false);
    mList->SetGridFont(font, false);
}

void EffectsPalletePage::SetupWindow()
{
    // The base call has to come first: in OWL it creates the child windows, the list among them,
    // and HostOver needs a list that has a window to move.
    TPropertyPage::SetupWindow();
    HostOver(*this, *mList, PalleteId::EffectsPlace);
}

void EffectsPalletePage::CmCreate()
{
    if (mDocument)
        mDocument->NewEffectFromSelection(GetHandle());
}

void EffectsPalletePage::CmOrganize()
{
    Organize(*this, mDocument, "Organize Effects", mDocument ? mDocument->GetEffects() : nullptr);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(CuePalletePage, TPropertyPage)
    EV_BN_CLICKED(PalleteId::OrganizeCues, CmOrganize),
END_RESPONSE_TABLE;
// clang-format on

CuePalletePage::CuePalletePage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module)
    : TPropertyPage(sheet, kCuesPage, ORX::String("Cues"), module), mDocument(document),
      mList(new CuePaletteWindow(this, document))
{
}

void CuePalletePage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    HostOver(*this, *mList, PalleteId::CuesPlace);
}

void CuePalletePage::CmOrganize()
{
    Organize(*this, mDocument, "Organize Cue Pallete", mDocument ? mDocument->GetCuePalette() : nullptr);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(PlotGroupPage, TPropertyPage)
    EV_BN_CLICKED(PalleteId::OrganizeGroups, CmOrganize),
    EV_WM_MOUSEWHEEL,
END_RESPONSE_TABLE;
// clang-format on

PlotGroupPage::PlotGroupPage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module)
    : TPropertyPage(sheet, kGroupsPage, ORX::String("Groups"), module), mDocument(document),
      mList(new PlotGroupsWindow(this, document))
{
}

void PlotGroupPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    HostOver(*this, *mList, PalleteId::GroupsPlace);
}

void PlotGroupPage::CmOrganize()
{
    Organize(*this, mDocument, "Organize Plot Groups", mDocument ? mDocument->GetPlotGroups() : nullptr);
}

void PlotGroupPage::EvMouseWheel(UINT, int delta, const TPoint &)
{
    // The division cuts towards zero, so half a notch in either direction gives 0 and two and a
    // half notches give 2. The remainder is not carried over to the next message.
    int steps = delta / kWheelNotch;
    // GetKeyState sets the top bit of its SHORT while the key is down, which makes the result
    // negative; the toggle bit alone leaves it positive. The right Shift key does not count here.
    if (GetKeyState(VK_LSHIFT) < 0)
        steps *= kShiftSteps;
    // A turn too small to make a step is kept from the mimic, so AdjustGroup is not called with 0.
    if (IChannelMimic *mimic = mDocument ? mDocument->GetChannelMimic() : nullptr; mimic && steps != 0)
        mimic->AdjustGroup(steps, false);
    // The wheel goes on to the windows below as well.
    DefaultProcessing();
}
