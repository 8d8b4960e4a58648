/*
 * Drives the colour of the selected channels through three composite adjusters, one each for red,
 * green and blue, which the sliders are bound to. SetChannels fills the composites with one live
 * adjuster per channel and component, and registers them with the shared LiveMimicValues so that
 * they hear of changes. Recall and the colour chooser both end in SetMix, which turns a colour
 * into positions for the composites' members and runs them as one action of the document. The
 * favourites list works on the document's preset container, where a line's index is the item's
 * index.
 */
#include "kscore/dialogs/ColourPage.h"

#include "kscore/dialogs/ColourLibraryDialog.h"
#include "kscore/dialogs/LiveMimicValues.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/objects/KSColour.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/TChooseColorDialog.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindowGuard.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/interfaces/INameableObject.h"

#include <algorithm>
#include <cmath>

namespace {
namespace ColourId = ColourPageId;

// LBS_NOTIFY is needed for the double click that recalls a favourite. The list has no LBS_SORT,
// because CmRecall uses the selected line as an index into the container.
const DialogItem kColourPageItems[] = {
    {"static", -1, "Red:", 7, 12, 30, 8, SS_LEFT},
    {kTrackbarClass, ColourId::RedSlider, "", 40, 9, 120, 15, WS_TABSTOP | TBS_HORZ | TBS_BOTH},
    {"static", -1, "Green:", 7, 34, 30, 8, SS_LEFT},
    {kTrackbarClass, ColourId::GreenSlider, "", 40, 31, 120, 15, WS_TABSTOP | TBS_HORZ | TBS_BOTH},
    {"static", -1, "Blue:", 7, 56, 30, 8, SS_LEFT},
    {kTrackbarClass, ColourId::BlueSlider, "", 40, 53, 120, 15, WS_TABSTOP | TBS_HORZ | TBS_BOTH},
    {"button", ColourId::Add, "&Add >>", 170, 20, 50, 14, WS_TABSTOP},
    {"button", ColourId::Recall, "<< Recall", 170, 40, 50, 14, WS_TABSTOP},
    {"button", ColourId::Choose, "Choose...", 170, 60, 50, 14, WS_TABSTOP},
    {"button", ColourId::Library, "Library...", 170, 80, 50, 14, WS_TABSTOP},
    {"static", -1, "&Favourites:", 228, 7, 90, 8, SS_LEFT},
    {"listbox", ColourId::Favourites, "", 228, 17, 90, 190, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
};
const DialogResource kColourPageResource{"", 0, 0, 325, 218, WS_CHILD, 8, kColourPageItems};

// TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when the menu is dismissed, and
// TPM_NONOTIFY keeps it from also sending messages to the page.
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
constexpr int kNameWidth = 64;
// Each component: the RGB type and the CMY type driven inverted in its place.
constexpr std::array<std::pair<DWORD, DWORD>, 3> kComponentTypes = {{{kAttributeRed, kAttributeCyan},
                                                                     {kAttributeGreen, kAttributeMagenta},
                                                                     {kAttributeBlue, kAttributeYellow}}};

// A channel must have the full set of types: one with red and green but no blue does not count as
// a colour mixer.
bool HasAll(const LiveMimicValues &values, DWORD channel, std::initializer_list<DWORD> types)
{
    for (DWORD type : types)
        if (!values.HasAttribute(channel, type))
            return false;
    return true;
}

} // namespace

// NaN has to be caught before the clamp, which would let it through to a cast with no defined
// result; it gives 0. Positions outside 0 to 1 are held to the ends, so the byte stays within 0 to
// 255.
DWORD FavouriteByte(double position)
{
    return static_cast<DWORD>((std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0)) * 255.0);
}

ORX::String ColourList::TypedItemText(IKSColour *colour)
{
    return colour ? colour->GetDescription() : ORX::String();
}

// clang-format off
DEFINE_RESPONSE_TABLE1(ColourPage, KSPropertyPageBase)
    EV_BN_CLICKED(ColourId::Add, CmAdd),
    EV_BN_CLICKED(ColourId::Recall, CmRecall),
    EV_BN_CLICKED(ColourId::Choose, CmChoose),
    EV_BN_CLICKED(ColourId::Library, CmLibrary),
    EV_LBN_DBLCLK(ColourId::Favourites, CmRecall),
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

ColourPage::ColourPage(KSPropertySheet *sheet, IKestraneDocument *document,
                       std::shared_ptr<LiveMimicValues> values, TModule *module)
    : KSPropertyPageBase(sheet, kColourPageResource, ORX::String("Colour"), module), mDocument(document),
      mValues(std::move(values)), mSliders{new AdjusterSlider(this, ColourId::RedSlider, true, module),
                                           new AdjusterSlider(this, ColourId::GreenSlider, true, module),
                                           new AdjusterSlider(this, ColourId::BlueSlider, true, module)},
      mFavourites(
          new ColourList(this, ColourId::Favourites, document ? document->GetColourPresets() : nullptr))
{
    const COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(document);
    for (std::size_t i = 0; i < mComponents.size(); ++i)
    {
        // The composites live as long as the page; a new selection only changes their members.
        // Each takes its id from the RGB type, even when the channels it later drives mix cyan,
        // magenta and yellow.
        mComponents[i] = COMPtr<CompositeAdjuster>(new CompositeAdjuster(
            Adjuster::CountedLifetime, AttributeValues::kAttributeAdjusterIdBase + kComponentTypes[i].first));
        mSliders[i]->SetExecutor(history.get());
    }
}

ColourPage::~ColourPage()
{
    // The sliders let go of the composites first. They are children of the base window, while
    // mComponents is destroyed before the base class, so a slider still bound would be left with a
    // dead adjuster. The watchers are withdrawn for the same reason, as mValues is shared and may
    // outlive the page.
    bind(false);
    for (COMPtr<CompositeAdjuster> &component : mComponents)
    {
        if (mValues)
            mValues->RemoveWatcher(component.get());
        component->RemoveAll();
    }
}

// Ties each slider to its composite, or to nothing when bound is false. SetChannels unbinds before
// it changes the members and binds again after, so no slider is attached to a half-filled
// composite.
void ColourPage::bind(bool bound)
{
    for (std::size_t i = 0; i < mSliders.size(); ++i)
        mSliders[i]->SetAdjuster(bound ? static_cast<Adjuster *>(mComponents[i].get()) : nullptr);
}

// Replaces the whole selection. Channels that mix no colour are passed over, and when none is
// left, or there are no live values, the sliders stay unbound and mHasColour is false, which makes
// SetMix, CmAdd and CmRecall do nothing.
void ColourPage::SetChannels(const std::vector<DWORD> &channels)
{
    mHasColour = false;
    bind(false);
    for (COMPtr<CompositeAdjuster> &component : mComponents)
        component->RemoveAll();
    if (!mValues)
        return;
    std::array<std::vector<DWORD>, 3> indices;
    for (DWORD channel : channels)
    {
        const bool rgb = HasAll(*mValues, channel, {kAttributeRed, kAttributeGreen, kAttributeBlue});
        const bool cmy = HasAll(*mValues, channel, {kAttributeCyan, kAttributeMagenta, kAttributeYellow});
        if (!rgb && !cmy)
            continue;
        for (std::size_t i = 0; i < mComponents.size(); ++i)
        {
            // A channel with both sets is driven through red, green and blue only. The last
            // argument inverts the CMY adjuster, so position 1 of the red slider means no cyan and
            // SetMix needs no separate case for such channels.
            const COMPtr<LiveAttributeAdjuster> member =
                rgb ? mValues->CreateAdjuster(channel, kComponentTypes[i].first)
                    : mValues->CreateAdjuster(channel, kComponentTypes[i].second, true);
            if (!member)
                continue;
            mComponents[i]->AddAdjuster(member.get());
            // Collected per component, so that each composite is registered below with just the
            // attributes its own members show.
            indices[i].push_back(member->AttributeIndex());
        }
        mHasColour = true;
    }
    // Each slider shows what its members show: it is told when one of their attributes changes.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mValues->AddWatcher(mComponents[i].get(), std::move(indices[i]));
    bind(mHasColour);
}

// Sets every member of the three composites to the position of its colour byte. The positions are
// gathered first and made into a single action, so one undo takes back the mix on all channels
// together.
void ColourPage::SetMix(DWORD colourRef)
{
    if (!mHasColour || !mValues || !mDocument)
        return;
    std::vector<std::pair<LiveAttributeAdjuster *, double>> positions;
    for (std::size_t i = 0; i < mComponents.size(); ++i)
    {
        // Component i sits in byte i, red lowest: 0x00FF8000 gives red 0.0, green 128 / 255 =
        // 0.502 and blue 1.0.
        const double position = ((colourRef >> (8 * i)) & 0xFF) / 255.0;
        for (DWORD m = 0; m < mComponents[i]->MemberCount(); ++m)
            positions.emplace_back(dynamic_cast<LiveAttributeAdjuster *>(mComponents[i]->Member(m)),
                                   position);
    }
    const COMPtr<IAction> mix = mValues->MakePositionEdit(ORX::String("Set Colour"), positions);
    if (mix)
        mDocument->ExecuteAction(mix.get());
}

void ColourPage::CmAdd()
{
    IContainer *favourites = mFavourites->GetContainer();
    if (!mHasColour || !favourites)
        return;
    // KSColour is built from a value with red in bits 16 to 23 and blue in the low byte, the
    // reverse of the order SetMix takes. Positions 1.0, 0.5 and 0.0 give the colour bits 0xFF7F00.
    const DWORD argb = KSColour::kOpaque | FavouriteByte(mComponents[0]->Position()) << 16 |
                       FavouriteByte(mComponents[1]->Position()) << 8 |
                       FavouriteByte(mComponents[2]->Position());
    const COMPtr<KSColour> colour(new KSColour(argb, ORX::String("Un-named")));
    favourites->Append(static_cast<IKSColour *>(colour.get()));
}

void ColourPage::CmRecall()
{
    IContainer *favourites = mFavourites->GetContainer();
    // Without a selection the index is negative and must be turned away before the cast to DWORD,
    // which would make it a huge index.
    const int at = mFavourites->GetSelIndex();
    COMPtr<IKSColour> colour;
    if (!mHasColour || !favourites || at < 0 ||
        FAILED(favourites->GetItemAs(static_cast<DWORD>(at), IKSColour::iid, colour.putVoid())) || !colour)
        return;
    SetMix(colour->GetColour());
}

void ColourPage::CmChoose()
{
    TChooseColorDialog::TData data;
    if (TChooseColorDialog(this, data).Execute() == IDOK)
        SetMix(data.Color);
}

void ColourPage::CmLibrary()
{
    RunColourLibrary(this, mDocument, GetModule());
}

void ColourPage::EvContextMenu(HWND window, const TPoint &screenPoint)
{
    // A click that the list leaves to its page comes with the page's handle.
    IContainer *favourites = mFavourites->GetContainer();
    // Holds its own reference to the favourite while the menu and the name dialog are open, so the
    // object stays valid even if the list changes meanwhile.
    COMPtr<IUnknown> colour;
    if ((window != mFavourites->GetHandle() && !mFavourites->GetWindowRect().Contains(screenPoint)) ||
        !favourites || !mFavourites->GetSelectedItem(colour.put()) || !colour || !mDocument)
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, FavouriteMenuId::Rename, "&Rename");
    menu.AppendMenu(MF_STRING, FavouriteMenuId::Delete, "&Delete");
    // The page may be closed (and deleted) from elsewhere while the menu is open.
    const TWindowGuard alive(*this);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kMenuFlags, screenPoint, GetHandle()));
    // From here on, a page that is gone must not be touched, members included, so the handler
    // leaves at once.
    if (!alive)
        return;
    COMPtr<IAction> change;
    if (chosen == FavouriteMenuId::Rename)
    {
        const COMPtr<INameableObject> named = QueryAs<INameableObject>(colour.get());
        ORX::String name;
        if (named && RunTextStringDialog(this, ORX::String("New Name"), ORX::String("Name:"), name,
                                         kNameWidth, GetModule()) == IDOK)
            change = COMPtr<IAction>(named->MakeRenameAction(&name));
    }
    else if (chosen == FavouriteMenuId::Delete)
    {
        LONG index = -1;
        ORX::String name("Remove Colour Entry");
        // The position is looked up only now, after the menu has closed, because the list may have
        // changed while it was open. A colour no longer found leaves change null and nothing is
        // removed.
        if (SUCCEEDED(favourites->IndexOf(colour.get(), &index)) && index >= 0)
            change = COMPtr<IAction>(favourites->CreateRemoveAction(&name, static_cast<DWORD>(index)));
    }
    // Null when the menu was dismissed, the name dialog was cancelled or no action could be made.
    if (change)
        mDocument->ExecuteAction(change.get());
    mFavourites->OnReset();
}
