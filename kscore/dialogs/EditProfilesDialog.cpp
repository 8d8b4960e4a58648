#include "kscore/dialogs/EditProfilesDialog.h"

#include "kscore/dialogs/AdjusterItemList.h"
#include "kscore/dialogs/ClassObjects.h"
#include "kscore/dialogs/ProfileControl.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/model/Profile.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TButton.h"
#include "platform/owl/WindowPos.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IClonable.h"

#include <algorithm>
#include <cwctype>

namespace {
namespace ProfilesId = EditProfilesId;

const DialogItem kProfilesItems[] = {
    {"static", -1, "Profiles:", 7, 7, 60, 8, SS_LEFT},
    {"listbox", ProfilesId::List, "", 7, 17, 100, 200, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY},
    {"button", ProfilesId::Add, "&Add", 7, 222, 50, 14, WS_TABSTOP},
    {"button", ProfilesId::Remove, "&Remove", 61, 222, 50, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 298, 244, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 353, 244, 50, 14, WS_TABSTOP},
};
const DialogResource kProfilesDialog{
    "Edit Profiles", 0, 0, 410, 265, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kProfilesItems};

const ORX::String kProfilesCaption("Kestrane");

bool hasVisibleCharacter(const ORX::String &text)
{
    for (std::size_t i = 0; i < text.length(); ++i)
        if (!std::iswspace(static_cast<wint_t>(text[i])))
            return true;
    return false;
}

bool holdsProfile(const std::vector<COMPtr<IProfile>> &profiles, IProfile *profile)
{
    return std::any_of(profiles.begin(), profiles.end(),
                       [profile](const COMPtr<IProfile> &held) { return held.get() == profile; });
}
// Whether copying the edited copy back changes the show's profile: its name or its curve.
bool differs(IProfile *showProfile, IProfile *copy)
{
    auto *kept = dynamic_cast<Profile *>(showProfile);
    auto *edited = dynamic_cast<Profile *>(copy);
    return !kept || !edited || !(kept->Name() == edited->Name()) || !(kept->Curve() == edited->Curve());
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(EditProfilesDialog, TDialog)
    EV_BN_CLICKED(ProfilesId::Add, CmAdd),
    EV_BN_CLICKED(ProfilesId::Remove, CmRemove),
    EV_LBN_SELCHANGE(ProfilesId::List, EvSelChange),
END_RESPONSE_TABLE;
// clang-format on

EditProfilesDialog::EditProfilesDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TDialog(parent, kProfilesDialog, module), mDocument(document)
{
    CreateContainer(mWorking.put());
    IContainer *profiles = document ? document->GetProfiles() : nullptr;
    DWORD count = 0;
    if (profiles && mWorking)
        profiles->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IProfile> profile;
        COMPtr<IUnknown> copy;
        if (FAILED(profiles->GetItemAs(i, IProfile::iid, profile.putVoid())) || !profile)
            continue;
        COMPtr<IClonable> clonable = QueryAs<IClonable>(profile.get());
        if (!clonable || FAILED(clonable->Clone(copy.put())))
            continue;
        COMPtr<IProfile> clone = QueryAs<IProfile>(copy.get());
        if (!clone)
            continue;
        mCloneOf[profile.get()] = clone;
        mShowProfileOf[clone.get()] = profile.get();
        mWorking->Append(clone.get());
    }
    mList = new AdjusterItemList(this, ProfilesId::List, Profile::kNameId, mWorking.get());
    for (int id : {ProfilesId::Add, ProfilesId::Remove, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
        new TButton(this, id);
    mCurve = new ProfileControl(this);
}

EditProfilesDialog::~EditProfilesDialog() = default;

void EditProfilesDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TWindow *add = ChildWithId(ProfilesId::Add);
    const TRect list = OWLUtil::GetDlgItemClientRect(*this, ProfilesId::List);
    const TRect button = OWLUtil::GetDlgItemClientRect(*this, ProfilesId::Add);
    const int lx = list.left;
    const int ly = list.top;
    const int lw = list.Width();
    const int bw = button.Width();
    const int bh = button.Height();
    mCurve->MoveWindow(lx + lw + kGap, ly, kCurveSize, kCurveSize, true);
    mList->MoveWindow(lx, ly, lw, kCurveSize, true);
    const int buttons = ly + kCurveSize + 20;
    if (add)
        add->MoveWindow(lx, buttons, bw, bh, true);
    if (TWindow *remove = ChildWithId(ProfilesId::Remove))
        remove->MoveWindow(lx + bw + 4, buttons, bw, bh, true);
    const int right = lx + lw + kGap + kCurveSize;
    if (TWindow *cancel = ChildWithId(IDCANCEL))
        cancel->MoveWindow(right - bw, buttons, bw, bh, true);
    if (TWindow *ok = ChildWithId(IDOK))
        ok->MoveWindow(right - 2 * bw - 4, buttons, bw, bh, true);
    SetWindowPos(GetHandle(), nullptr, 0, 0, right + lx, buttons + bh + lx, SWP_NOMOVE | SWP_NOZORDER);
    if (mList->GetCount() > 0)
        mList->SetSelIndex(0);
    EvSelChange();
}

IProfile *EditProfilesDialog::selected() const
{
    COMPtr<IUnknown> item;
    if (!mList->GetSelectedItem(item.put()) || !item)
        return nullptr;
    // The working list holds the profile; the control borrows it.
    COMPtr<IProfile> profile = QueryAs<IProfile>(item.get());
    return profile.get();
}

void EditProfilesDialog::EvSelChange()
{
    if (IProfile *profile = selected())
        mCurve->SetProfile(profile);
}

void EditProfilesDialog::CmAdd()
{
    ORX::String name;
    for (;;)
    {
        if (RunTextStringDialog(this, kProfilesCaption, ORX::String("Name for new profile:"), name,
                                kNameWidth, GetModule()) != IDOK)
            return;
        if (!hasVisibleCharacter(name))
            ::MessageBox(
                GetHandle(),
                ORX::String("This name cannot be used because it does not contain any visible characters"),
                kProfilesCaption, MB_OK);
        else if (ContainerHasName(mWorking.get(), name))
            ::MessageBox(
                GetHandle(),
                ORX::String("This name cannot be used because a profile already exists with this name"),
                kProfilesCaption, MB_OK);
        else
            break;
    }
    COMPtr<IProfile> profile(new Profile(name, ProfileCurve()));
    mWorking->Append(profile.get());
    mAdded.push_back(profile);
    mList->SetSelIndex(mList->GetCount() - 1);
    EvSelChange();
}

void EditProfilesDialog::CmRemove()
{
    IProfile *profile = selected();
    if (!profile)
        return;
    // A profile that channels or dimmers use stays: removing it would leave them on a profile the show
    // no longer keeps.
    const auto showProfile = mShowProfileOf.find(profile);
    if (showProfile != mShowProfileOf.end() && showProfile->second->GetUseCount() > 0)
    {
        ::MessageBox(GetHandle(),
                     ORX::String("This profile cannot be removed because channels or dimmers use it"),
                     kProfilesCaption, MB_OK);
        return;
    }
    COMPtr<IProfile> held(profile);
    mRemoved.push_back(held);
    mWorking->Remove(profile);
    // The curve shows the newly selected profile, or keeps the removed one, which stays alive here.
    EvSelChange();
}

void EditProfilesDialog::CmOk()
{
    TDialog::CmOk();
    if (GetModalResult() != IDOK || !mDocument)
        return;
    IContainer *profiles = mDocument->GetProfiles();
    if (!profiles)
        return;
    LightingEngine *engine = mDocument->GetLightingEngine();
    // The engine's passes read the profiles' tables: they wait until every profile is whole again.
    RefreshLockGuard refresh(engine ? &engine->Edits() : nullptr);
    for (const auto &[showProfile, clone] : mCloneOf)
    {
        if (!differs(showProfile, clone.get()))
            continue;
        showProfile->CopyFrom(clone.get());
        mChanged = true;
    }
    for (const COMPtr<IProfile> &profile : mAdded)
        if (!holdsProfile(mRemoved, profile.get()) && SUCCEEDED(profiles->Append(profile.get())))
            mChanged = true;
    for (const COMPtr<IProfile> &profile : mRemoved)
        if (const auto showProfile = mShowProfileOf.find(profile.get());
            showProfile != mShowProfileOf.end() && profiles->Remove(showProfile->second) == S_OK)
            mChanged = true;
}

bool RunEditProfilesDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    EditProfilesDialog dialog(parent, document, module);
    dialog.Execute();
    return dialog.Changed();
}
