#include "kscore/dialogs/FixtureLibraryDlg.h"

#include "kscore/dialogs/FixtureTypeSheet.h"
#include "kscore/dialogs/NewFixtureDialog.h"
#include "kscore/dialogs/SymbolPreview.h"
#include "kscore/document/DocumentProtection.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KeepFixtureLibrary.h"
#include "kscore/lib/naming/NamePattern.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/PictureControl.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/IKSModel.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/Screen.h"
#include "platform/owl/WindowPlacement.h"
#include "platform/owl/WindowPos.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <string>
#include <utility>

namespace LibId = FixtureLibId;

namespace {

constexpr DWORD kLibGroupListStyle = WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr DWORD kLibTypeListStyle = WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;

const DialogItem kLibLibraryItems[] = {
    {"combobox", LibId::Grouping, "", 7, 7, 100, 60, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kListViewClass, LibId::Groups, "", 7, 24, 100, 150, kLibGroupListStyle},
    {"static", -1, "&Fixtures:", 114, 7, 60, 8, SS_LEFT},
    {"listbox", LibId::Types, "", 114, 17, 130, 157, kLibTypeListStyle},
    {"button", LibId::New, "&New...", 251, 17, 50, 14, WS_TABSTOP},
    {"button", LibId::Remove, "&Remove", 251, 35, 50, 14, WS_TABSTOP},
    {"button", IDOK, "Close", 251, 160, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    // The adding fields of the shared base, never shown here.
    {"static", LibId::NameLabel, "N&ame", 7, 180, 30, 8, SS_LEFT},
    {"edit", LibId::Name, "", 40, 180, 60, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", LibId::NumberLabel, "&Number:", 104, 180, 30, 8, SS_LEFT},
    {"edit", LibId::Number, "", 136, 180, 30, 12, WS_TABSTOP | WS_BORDER},
    {"edit", LibId::Channel, "", 170, 180, 30, 12, WS_TABSTOP | WS_BORDER},
    {"button", LibId::Add, "&Add", 204, 180, 40, 14, WS_TABSTOP},
    {"button", LibId::Patch, "Check1", 251, 180, 50, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
};
const DialogResource kLibLibraryDialog{
    "Fixture Library", 0, 0, 308, 181, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kLibLibraryItems};

const DialogItem kLibPalleteItems[] = {
    {"combobox", LibId::Grouping, "", 7, 7, 100, 60, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kListViewClass, LibId::Groups, "", 7, 24, 100, 120, kLibGroupListStyle},
    {"static", -1, "&Fixtures:", 114, 7, 60, 8, SS_LEFT},
    {"listbox", LibId::Types, "", 114, 17, 120, 127, kLibTypeListStyle},
    {"static", LibId::SymbolPlace, "", 241, 7, 90, 66, SS_LEFT},
    {"static", LibId::PicturePlace, "", 241, 78, 90, 66, SS_LEFT},
    {"static", LibId::NameLabel, "N&ame:", 7, 152, 30, 8, SS_LEFT},
    {"edit", LibId::Name, "", 38, 150, 96, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", LibId::NumberLabel, "&Number:", 140, 152, 30, 8, SS_LEFT},
    {"edit", LibId::Number, "", 172, 150, 30, 12, WS_TABSTOP | WS_BORDER},
    {"static", LibId::ChannelLabel, "&Channel:", 7, 170, 30, 8, SS_LEFT},
    {"edit", LibId::Channel, "", 38, 168, 40, 12, WS_TABSTOP | WS_BORDER},
    {"button", LibId::Patch, "&Patch", 86, 169, 40, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", LibId::Add, "&Add", 227, 167, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Close", 281, 167, 50, 14, WS_TABSTOP},
    // The managing buttons of the shared base, never shown here.
    {"button", LibId::New, "&New...", 281, 150, 20, 10, WS_TABSTOP},
    {"button", LibId::Remove, "&Remove", 305, 150, 20, 10, WS_TABSTOP},
};
const DialogResource kLibPalleteDialog{
    "Fixture Pallete", 0, 0, 338, 188, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kLibPalleteItems};

// The whole number at the start of the text (blanks skipped); 0 without digits, held below 10 digits.
LONG LeadingLibNumber(const std::string &text)
{
    std::size_t i = text.find_first_not_of(" \t");
    LONG number = 0;
    for (; i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min<LONG>(number * 10 + (text[i] - '0'), 100000000);
    return number;
}

// The whole text a whole number, blanks around it allowed; false for any other text.
bool ReadLibNumber(const std::string &text, LONG &number)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t");
    for (std::size_t i = first; i <= last; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    number = LeadingLibNumber(text);
    return true;
}

constexpr const char *kFixturesPassTheEnd = "The show has not enough channels for these fixtures";

// The family of the dialogs' placement key.
constexpr GUID kLibraryPlacementFamily = MakeGuid("{69F74B64-C0E0-4058-9E6A-3CBD49B47417}");
} // namespace

DWORD FixtureLibBase::PlacementKey()
{
    DWORD key = 0;
    MakeDynamicId(&key, kLibraryPlacementFamily, 0);
    return (key >> 16) != 0 ? key : 0;
}

DEFINE_RESPONSE_TABLE1(FixtureLibBase, TDialog)
EV_BN_CLICKED(LibId::New, CmNew), EV_BN_CLICKED(LibId::Remove, CmRemove), EV_BN_CLICKED(LibId::Add, CmAdd),
    EV_NM_CLICK(LibId::Groups, EvGroupClick), EV_LBN_DBLCLK(LibId::Types, CmEdit),
    EV_CBN_SELENDOK(LibId::Grouping, CmGrouping), EV_LBN_SELCHANGE(LibId::Types, CmTypeChanged),
    EV_MESSAGE(FixtureLibBase::kLibraryChanged, EvLibraryChanged), END_RESPONSE_TABLE;

FixtureLibBase::FixtureLibBase(TWindow *parent, const DialogResource &resource, IContainer *library,
                               IKestraneDocument *show, const ORX::String &caption, LONG startChannel,
                               DWORD options, bool insertWithChannel, TModule *module, IUnknown *placedWith)
    : TDialog(parent, resource, module), mModule(module), mLogic(library),
      mLibraryFollower(*this, kLibraryChanged, [this] { mLogic.Follow(); }), mPlacedWith(placedWith),
      mShow(show), mCaptionText(caption), mStartChannel(startChannel), mOptions(options),
      mInsertWithChannel(insertWithChannel), mGrouping(new TComboBox(this, LibId::Grouping)),
      mGroups(new TListWindow(this, LibId::Groups)), mTypes(new LightListBox(this, LibId::Types, library)),
      mName(new TEdit(this, LibId::Name)), mNumber(new TEdit(this, LibId::Number)),
      mChannel(new TEdit(this, LibId::Channel)), mAdd(new TButton(this, LibId::Add)),
      mPatch(new TCheckBox(this, LibId::Patch))
{
    mLogic.SetControls(mGrouping, mGroups, mTypes);
    mLibraryFollower.SetContainer(library);
    mTypes->MayCopy([this] { return libraryAvailable(); });
    mTypes->OnCopied([this] {
        mLibraryFollower.FollowNow();
        keepLibrary();
    });
    if (const DWORD key = PlacementKey(); key && placedWith)
    {
        mPlacement.emplace(placedWith, key, 0);
        mPlacedAtCreation = mPlacement->TakeStored(*this);
    }
}

void FixtureLibBase::SetLibraryAvailable(std::function<bool(HWND parent)> available)
{
    mLibraryAvailable = std::move(available);
}

bool FixtureLibBase::libraryAvailable()
{
    return !mLibraryAvailable || mLibraryAvailable(GetHandle());
}

void FixtureLibBase::hideItem(int id)
{
    if (HWND item = GetDlgItem(id))
        ShowWindow(item, SW_HIDE);
}

void FixtureLibBase::releaseShow()
{
    mLibraryFollower.SetContainer(nullptr);
    mPlacement.reset();
    mPlacedWith.reset();
    mShow.reset();
    mSelected.reset();
    mLogic.Release();
}

void FixtureLibBase::SetupWindow()
{
    TDialog::SetupWindow();
    // A place kept on a larger screen, or on a screen no longer there, is brought onto this one: a dialog out
    // of sight would hold the program with no way to reach it.
    if (mPlacement && (mPlacement->Keep(*this) || mPlacedAtCreation))
    {
        const TRect kept = GetWindowRect();
        TRect seen = kept;
        KeepRectInArea(seen, GetWorkArea());
        if (!(seen == kept))
            MoveWindow(seen.left, seen.top, seen.Width(), seen.Height(), true);
    }
    mAdd->SetText(mCaptionText);
    mName->LimitText(255);
    mNumber->SetText("1");
    SetDlgItemInt(LibId::Channel, static_cast<UINT>(std::max<LONG>(mStartChannel + 1, 0)));
    if (mOptions & kHideNameAndNumber)
        for (int id : {LibId::Name, LibId::Number, LibId::NameLabel, LibId::NumberLabel})
            hideItem(id);
    // The column first: the list shows no line without one.
    mGroups->InsertColumn(0, {}, std::max(mGroups->GetClientRect().Width() - 8, 20));
    mLogic.SetupList();
    mPatch->Uncheck();
    if (!(mOptions & kAddEnabled))
        hideItem(LibId::Patch);
}

LONG FixtureLibBase::GetChannel() const
{
    return LeadingLibNumber(mChannel->GetText().narrow());
}

void FixtureLibBase::keepLibrary()
{
    // Each change reaches the library's file as it is made, not only when the dialog closes: a run that ends
    // without its shut-down (killed, the machine gone) keeps what was done before. The library dialog adds to
    // no show; the show it keeps its place in leads to the library's owner all the same.
    COMPtr<IKestraneDocument> show = mShow;
    if (!show)
        show = QueryAs<IKestraneDocument>(mPlacedWith.get());
    KeepFixtureLibrary(show.get());
}

void FixtureLibBase::CmNew()
{
    // Told before the user fills the dialogs in: a type made for a library that cannot take it would vanish.
    if (!libraryAvailable())
        return;
    COMPtr<IFixtureClass> type;
    if (RunNewFixtureDialog(this, mModule, type) != IDOK || !type)
        return;
    RunEditFixtureTypeSheet(this, type.get(), mLogic.GetLibrary(), mModule);
    if (IContainer *library = mLogic.GetLibrary())
        library->Append(type.get());
    mLibraryFollower.FollowNow();
    keepLibrary();
}

void FixtureLibBase::CmRemove()
{
    const int selected = mTypes->GetSelIndex();
    IContainer *group = mLogic.GetCurrentGroup();
    if (selected < 0 || !group)
        return;
    COMPtr<IUnknown> type;
    if (FAILED(group->GetItem(static_cast<DWORD>(selected), type.put())) || !type ||
        !mayRemove(COMPtr<IFixtureClass>(QueryAs<IFixtureClass>(type.get())).get()))
        return;
    // The lists follow the library: the type leaves its group, and a group left empty leaves the group list.
    if (IContainer *library = mLogic.GetLibrary())
        library->Remove(type.get());
    mLibraryFollower.FollowNow();
    keepLibrary();
}

void FixtureLibBase::CmAdd()
{
    const NamePattern pattern(mName->GetText());
    if (!pattern.IsValid())
    {
        MessageBox(ORX::String("Error in format of name, ") + pattern.Error(), "Kestrane", MB_OK);
        return;
    }
    mSelected = mTypes->GetSelectedType();
    const bool patch = mPatch->GetCheck() == BST_CHECKED;
    if ((mOptions & kAddEnabled) && mSelected && mInsertWithChannel && mShow && !addToShow(patch))
        return;
    mPatch->Uncheck();
    if (mOptions & kCloseOnAdd)
        CloseWindow(IDOK);
}

bool FixtureLibBase::addToShow(bool patch)
{
    const LONG number = std::clamp<LONG>(LeadingLibNumber(mNumber->GetText().narrow()), 1, kMaxNumber);
    // The fixtures must fit on channels of the show, which has none past its last and takes a place for
    // each fixture from the channel on (patched onto one channel or not); 0 is the channel after the last
    // one in use.
    const LONG last = static_cast<LONG>(kMaxChannels) - number + 1;
    LONG channel = 0;
    if (!ReadLibNumber(mChannel->GetText().narrow(), channel) || channel > last)
    {
        MessageBox(last < 1 ? ORX::String(kFixturesPassTheEnd)
                            : ORX::String("Value not in range 1 to " + std::to_string(last) + "."),
                   "Kestrane", MB_OK | MB_ICONEXCLAMATION);
        mChannel->SetFocus();
        return false;
    }
    const HRESULT added =
        mShow->AddFixtures(static_cast<DWORD>(channel - 1), patch, static_cast<DWORD>(number),
                           mSelected.get(), {}, mName->GetText(), 0);
    if (added != S_OK)
    {
        // Channels in use the show tells itself; a locked rig and a run past the last channel it refuses
        // without a word, and the user would see only that nothing came.
        DWORD level = 0;
        mShow->GetProtectionLevel(&level);
        if (added == kRefusedByProtection && level > 0)
            MessageBox(DocumentProtection::Message(), "Kestrane", MB_OK);
        else if (FAILED(added))
            MessageBox(kFixturesPassTheEnd, "Kestrane", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const LONG next = std::clamp<LONG>(patch ? channel + 1 : channel + number, 1, kMaxChannel);
    SetDlgItemInt(LibId::Channel, static_cast<UINT>(next));
    return true;
}

void FixtureLibBase::CmEdit()
{
    const COMPtr<IFixtureClass> type = mTypes->GetSelectedType();
    if (!type)
        return;
    RunEditFixtureTypeSheet(this, type.get(), mLogic.GetLibrary(), mModule);
    mLibraryFollower.FollowNow();
    // The edited type is shown where it is filed now.
    mLogic.ShowGroupOf(type.get());
    keepLibrary();
}

void FixtureLibBase::EvGroupClick(NMHDR &)
{
    mLogic.OnSelectionChanged();
}

void FixtureLibBase::CmGrouping()
{
    mLogic.OnGroupingChanged();
}

void FixtureLibBase::CmTypeChanged()
{
    mLogic.ShowFixtureType();
}

LRESULT FixtureLibBase::EvLibraryChanged(WPARAM, LPARAM)
{
    mLibraryFollower.OnMessage();
    return 0;
}

FixtureLibraryDlg::FixtureLibraryDlg(TWindow *parent, IContainer *library, TModule *module,
                                     FixtureTypeInUse inUse, IUnknown *show)
    : FixtureLibBase(parent, kLibLibraryDialog, library, nullptr, ORX::String("Add"), -1, kCloseOnAdd, false,
                     module, show),
      mInUse(std::move(inUse))
{
}

bool FixtureLibraryDlg::mayRemove(IFixtureClass *type)
{
    if (!type || !mInUse || !mInUse(type))
        return true;
    ORX::String name;
    type->GetName(&name);
    // The show keeps the type and saves it with itself; the library would no longer offer it.
    const ORX::String question = ORX::String("Lights of an open show use the fixture type \"") + name +
                                 ORX::String("\". The show keeps it, but the library will no longer offer "
                                             "it.\n\nRemove it from the library?");
    return MessageBox(question, "Kestrane", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void FixtureLibraryDlg::SetupWindow()
{
    FixtureLibBase::SetupWindow();
    for (int id : {LibId::Name, LibId::NameLabel, LibId::Number, LibId::NumberLabel, LibId::Channel,
                   LibId::Add, LibId::Patch})
        hideItem(id);
}

FixturePalleteDlg::FixturePalleteDlg(TWindow *parent, IContainer *library, IKestraneDocument *show,
                                     const ORX::String &caption, LONG startChannel, DWORD options,
                                     TModule *module)
    : FixtureLibBase(parent, kLibPalleteDialog, library, show, caption, startChannel, options, true, module,
                     show),
      mSymbol(new SymbolPreview(this)), mPicture(new PictureControl(this))
{
    Logic().SetPicturePreview(mPicture);
    Logic().SetTypeShown([this](IFixtureClass *type) { mSymbol->ShowType(type); });
}

void FixturePalleteDlg::SetupWindow()
{
    FixtureLibBase::SetupWindow();
    hideItem(LibId::New);
    hideItem(LibId::Remove);
    hideItem(LibId::SymbolPlace);
    hideItem(LibId::PicturePlace);
    OWLUtil::MoveWindowOverDlgItem(*this, *mSymbol, LibId::SymbolPlace);
    OWLUtil::MoveWindowOverDlgItem(*this, *mPicture, LibId::PicturePlace);
    mSymbol->ZoomToWidth(1.0);
}

FixturePalleteDlg *FixturePalleteDlg::sModeless = nullptr;

DEFINE_RESPONSE_TABLE1(FixturePalleteDlg, FixtureLibBase)
EV_WM_DESTROY, END_RESPONSE_TABLE;

void FixturePalleteDlg::EvDestroy()
{
    const bool modeless = sModeless == this;
    if (modeless)
        sModeless = nullptr;
    mShowLink.reset();
    FixtureLibBase::EvDestroy();
    // A modal palette's caller reads the chosen type after the window has gone.
    if (modeless)
        releaseShow();
}

FixturePalleteDlg *ShowFixturePalleteDlg(TWindow *parent, IKestraneDocument *show, LONG startChannel,
                                         TModule *module)
{
    if (FixturePalleteDlg *open = FixturePalleteDlg::sModeless)
    {
        if (open->IsFor(show))
        {
            BringWindowToTop(open->GetHandle());
            return open;
        }
        // The one modeless palette adds to the show it is asked for; the one of another show closes, and
        // stays with its parent as a palette the user closed does.
        open->Destroy(IDCANCEL);
    }
    IKestraneDocumentClass *owner = show ? show->GetDocumentClass() : nullptr;
    auto *palette =
        new FixturePalleteDlg(parent, owner ? owner->GetFixtureLibraryTypes() : nullptr, show,
                              ORX::String("Add"), startChannel, FixtureLibBase::kAddEnabled, module);
    if (owner)
        palette->SetLibraryAvailable([owner](HWND over) { return owner->FixtureLibraryAvailable(over); });
    FixturePalleteDlg::sModeless = palette;
    palette->mShowLink = std::make_unique<ShowWindowLink>(show, [palette] { palette->Destroy(IDCANCEL); });
    // A palette whose window could not be made stays with its parent, which deletes it.
    if (!palette->Create())
    {
        FixturePalleteDlg::sModeless = nullptr;
        palette->mShowLink.reset();
        return nullptr;
    }
    palette->Show(SW_SHOW);
    BringWindowToTop(palette->GetHandle());
    return palette;
}

LONG NextFreeChannel(IKestraneDocument &show)
{
    IContainer *lights = show.GetCompartments();
    DWORD count = 0;
    if (!lights || FAILED(lights->GetCount(&count)))
        return 0;
    LONG next = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> light;
        DWORD channel = 0;
        if (SUCCEEDED(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid())) && light &&
            SUCCEEDED(light->GetChannelNumber(&channel)) && static_cast<LONG>(channel) >= next)
            next = static_cast<LONG>(channel) + 1;
    }
    return next;
}

void RunFixtureLibraryDlg(TWindow *parent, IContainer *library, TModule *module, FixtureTypeInUse inUse,
                          IUnknown *show, std::function<bool(HWND parent)> available)
{
    FixtureLibraryDlg dialog(parent, library, module, std::move(inUse), show);
    dialog.SetLibraryAvailable(std::move(available));
    dialog.Execute();
}

COMPtr<IFixtureClass> RunFixturePalleteDlg(TWindow *parent, const ORX::String &caption, bool addEnabled,
                                           bool hideNameAndNumber, LONG startChannel, IKestraneDocument *show,
                                           TModule *module)
{
    IKestraneDocumentClass *owner = show ? show->GetDocumentClass() : nullptr;
    IContainer *library = owner ? owner->GetFixtureLibraryTypes() : nullptr;
    DWORD options = FixtureLibBase::kCloseOnAdd;
    if (addEnabled)
        options |= FixtureLibBase::kAddEnabled;
    if (hideNameAndNumber)
        options |= FixtureLibBase::kHideNameAndNumber;
    FixturePalleteDlg dialog(parent, library, show, caption, startChannel, options, module);
    if (owner)
        dialog.SetLibraryAvailable([owner](HWND over) { return owner->FixtureLibraryAvailable(over); });
    if (dialog.Execute() != IDOK)
        return {};
    return COMPtr<IFixtureClass>(dialog.GetSelected());
}
