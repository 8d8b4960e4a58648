/*
 * Lets the user edit a light type on a working copy and carries the result back only on OK.
 * RunEditFixtureTypeSheet makes the copy and hands the same object by reference to three pages, so
 * a change made on one page is at once part of what the others work on. Each page fills its
 * controls from the copy in SetupWindow and puts what it still holds back in Apply; the details
 * page can refuse there, which keeps the sheet open. After the sheet ends with OK, WriteEditedType
 * moves the copy's fields into the real type. Symbol files and copied pictures reach the disk
 * while the sheet is still up, so Cancel does not take them back.
 */
#include "kscore/dialogs/FixtureTypeSheet.h"

#include "kscore/dialogs/EditFixtureImageDlg.h"
#include "kscore/dialogs/FixtureFileChoosers.h"
#include "kscore/dialogs/SymbolPreview.h"
#include "kscore/lib/naming/NameRules.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/PictureControl.h"
#include "kscore/model/SymbolCache.h"
#include "platform/AtomicFile.h"
#include "platform/owl/OpenDocumentFileRefusal.h"
#include "platform/owl/TButton.h"
#include "platform/owl/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace TypeId = FixtureTypeId;

namespace {

constexpr DWORD kTypePageStyle = WS_CHILD;
constexpr DWORD kTypeEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// A label stands directly before its field because the & key of a static moves the focus to the
// control that follows it; keep the pairs together when adding rows. Category is a CBS_DROPDOWN,
// so a new category can be typed, while the beam type is a CBS_DROPDOWNLIST and takes listed texts
// only.
const DialogItem kTypeDetailsItems[] = {
    {"static", -1, "&Name:", 7, 9, 50, 8, SS_LEFT},
    {"edit", TypeId::Name, "", 60, 7, 120, 12, kTypeEditStyle},
    {"static", -1, "&Category:", 7, 25, 50, 8, SS_LEFT},
    {"combobox", TypeId::Category, "", 60, 23, 120, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN},
    {"static", -1, "&Manufacturer:", 7, 41, 50, 8, SS_LEFT},
    {"edit", TypeId::Manufacturer, "", 60, 39, 120, 12, kTypeEditStyle},
    {"static", -1, "Max &Power:", 7, 57, 50, 8, SS_LEFT},
    {"edit", TypeId::Power, "", 60, 55, 50, 12, kTypeEditStyle},
    {"static", -1, "&Weight:", 7, 73, 50, 8, SS_LEFT},
    {"edit", TypeId::Weight, "", 60, 71, 50, 12, kTypeEditStyle},
    {"button", TypeId::BarnDoors, "Has Barn Doors", 192, 7, 86, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", TypeId::GoboHolder, "Gobo Holder", 192, 21, 86, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", TypeId::GelFrameHolder, "Gel Frame Holder", 192, 35, 86, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", -1, "Gel Size", 188, 50, 92, 46, BS_GROUPBOX},
    {"static", -1, "X:", 194, 64, 10, 8, SS_LEFT},
    {"edit", TypeId::GelX, "", 206, 62, 40, 12, kTypeEditStyle},
    {"static", -1, "mm", 250, 64, 20, 8, SS_LEFT},
    {"static", -1, "Y:", 194, 80, 10, 8, SS_LEFT},
    {"edit", TypeId::GelY, "", 206, 78, 40, 12, kTypeEditStyle},
    {"static", -1, "mm", 250, 80, 20, 8, SS_LEFT},
    {"button", -1, "Beam", 7, 98, 273, 58, BS_GROUPBOX},
    {"static", -1, "Type:", 14, 112, 24, 8, SS_LEFT},
    {"combobox", TypeId::BeamType, "", 40, 110, 76, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"static", -1, "Beam", 134, 112, 40, 8, SS_LEFT},
    {"static", -1, "Field", 194, 112, 40, 8, SS_LEFT},
    {"static", TypeId::Row1Label, "Angle:", 14, 128, 80, 8, SS_LEFT},
    {"edit", TypeId::Beam1, "", 134, 126, 54, 12, kTypeEditStyle},
    {"edit", TypeId::Field1, "", 194, 126, 54, 12, kTypeEditStyle},
    {"static", TypeId::Row2Label, "", 14, 142, 80, 8, SS_LEFT},
    {"edit", TypeId::Beam2, "", 134, 140, 54, 12, kTypeEditStyle},
    {"edit", TypeId::Field2, "", 194, 140, 54, 12, kTypeEditStyle},
};
const DialogResource kTypeDetailsPage{"Details", 0, 0, 288, 162, kTypePageStyle, 8, kTypeDetailsItems};

// The Preview static is a placeholder: SetupWindow hides it and lays the symbol's window over its
// rectangle, so resizing it here resizes the preview. The symbol's name is read-only because it
// changes through the buttons, which check it.
const DialogItem kTypeImageItems[] = {
    {"static", TypeId::Preview, "", 7, 7, 200, 124, SS_LEFT},
    {"button", TypeId::EditSymbol, "&Edit Symbol", 214, 7, 66, 14, WS_TABSTOP},
    {"button", TypeId::ImportDxf, "Import DXF...", 214, 25, 66, 14, WS_TABSTOP},
    {"static", -1, "Symbol:", 7, 140, 30, 8, SS_LEFT},
    {"edit", TypeId::SymbolName, "", 40, 138, 148, 12, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
    {"button", TypeId::ChooseSymbol, "...", 192, 138, 16, 12, WS_TABSTOP},
};
const DialogResource kTypeImagePage{"Image", 0, 0, 288, 162, kTypePageStyle, 8, kTypeImageItems};

// Some ids here are also used on the other pages (ImageName and SymbolName are both 103). That
// works because each page is a dialog of its own and looks up ids among its own controls.
const DialogItem kTypePictureItems[] = {
    {"static", TypeId::PicturePlace, "", 7, 7, 200, 124, SS_LEFT},
    {"static", -1, "Image File:", 7, 140, 40, 8, SS_LEFT},
    {"edit", TypeId::ImageName, "", 50, 138, 138, 12, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
    {"button", TypeId::ChooseImage, "...", 192, 138, 16, 12, WS_TABSTOP},
};
const DialogResource kTypePicturePage{"Picture", 0, 0, 288, 162, kTypePageStyle, 8, kTypePictureItems};

// The position of a text is the beam kind's number: SetupWindow selects by kind and CmBeamType
// stores the selected index as the kind. Reordering the list would change the meaning of stored
// types.
constexpr const char *kBeamTypes[] = {"Fixed", "Adjustable", "Asymetric"};
// The category's longest text.
constexpr std::size_t kMaxCategory = 128;
// The gel sizes' edits read at most this many characters.
constexpr std::size_t kMaxGelText = 30;

// The digits at the start of the text as a number (so "575W" is 575); 0 without digits, held at 2^32 - 1.
DWORD LeadingTypeDigits(const std::string &text, std::size_t limit = std::string::npos)
{
    // Held at the limit after each digit, so the next step is at most 4294967295 * 10 + 9, which
    // 64 bits hold however long the text is. "4294967296" gives 4294967295.
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < text.size() && i < limit && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(text[i] - '0'), 0xFFFFFFFFu);
    return static_cast<DWORD>(number);
}

// A power of more watts than its 32 bits hold.
bool PowerTooLarge(const std::string &text)
{
    // Reads the same leading digits as LeadingTypeDigits but without the hold, since a held number
    // no longer shows that it was too large. "4294967295W" passes and "4294967296" does not.
    // Returning at the first excess also keeps the 64-bit number from overflowing on long texts.
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
        if (number > 0xFFFFFFFFu)
            return true;
    }
    return false;
}

void ShowTypeItem(TDialog &dialog, int id, bool shown)
{
    // An id without a control on the page is passed over.
    if (HWND item = dialog.GetDlgItem(id))
        ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

// Whether the path names a file inside the folder itself (not below it).
bool IsInFolder(const ORX::String &path, const ORX::String &folder)
{
    // Both paths are made canonical first, so that "..", links and relative parts do not hide that
    // two spellings mean one folder. The weak form also accepts a file that does not exist yet,
    // which askNewName needs for a new symbol. A path that cannot be resolved counts as outside.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path.narrow(), error);
    if (error)
        return false;
    const std::filesystem::path place = std::filesystem::weakly_canonical(folder.narrow(), error);
    if (error)
        return false;
    return file.parent_path() == place || file.parent_path() == place.parent_path() / place.filename();
}

bool SameContents(const std::filesystem::path &first, const std::filesystem::path &second)
{
    std::error_code error;
    // The sizes are compared first, which spares reading files that must differ. A size that
    // cannot be read comes back as the largest value, so one unreadable file already differs from
    // a readable one; if both fail, the error decides.
    if (std::filesystem::file_size(first, error) != std::filesystem::file_size(second, error) || error)
        return false;
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    // The second range has no end of its own. The equal sizes tested above are what keep it from
    // running out before the first.
    return a && b &&
           std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(b));
}

// Why a picture's copy failed, in a user's words.
std::string CopyFailureText(HRESULT hr)
{
    // The texts complete the sentence begun in PlaceInImagesFolder, so they start in lower case
    // and have no full stop.
    switch (hr)
    {
    case STG_E_FILENOTFOUND:
        return "the picture's file is not there";
    case STG_E_PATHNOTFOUND:
        return "the folder is not there";
    case STG_E_ACCESSDENIED:
        return "permission denied";
    case STG_E_MEDIUMFULL:
        return "the disk is full";
    case STG_E_FILEALREADYEXISTS:
        return "another file of that name came into the folder meanwhile";
    default:
        return "a read or write failed";
    }
}

// A type names its picture by file name alone and finds it in the images folder: a picture chosen
// elsewhere is copied there first. The reason it could not be, or null when the folder holds it.
std::optional<std::string> PlaceInImagesFolder(const ORX::String &chosen, const ORX::String &folder,
                                               const ORX::String &name)
{
    // The cases run from cheapest to dearest: a picture already in the folder needs nothing, an
    // identical file under the same name is reused, a different one under that name is refused,
    // and only a free name leads to a copy. Choosing the same outside picture twice therefore
    // copies it once.
    if (IsInFolder(chosen, folder))
        return std::nullopt;
    const std::filesystem::path from(chosen.narrow());
    const std::filesystem::path to = std::filesystem::path(folder.narrow()) / name.narrow();
    std::error_code error;
    if (std::filesystem::exists(to, error))
    {
        if (SameContents(from, to))
            return std::nullopt;
        return "The Images folder already holds another picture called " + name.narrow() +
               ". Rename the picture to choose it.";
    }
    // The copy takes its name only whole, and never over a picture that came under the name meanwhile: a
    // copy that fails or is killed on the way leaves no half picture that would hold the name.
    std::vector<BYTE> bytes;
    // The picture is read whole before the target is created, so a source that cannot be read
    // creates nothing in the folder. CreateNewFile runs only if the read succeeded, and either
    // failure ends in the same message with its own reason.
    HRESULT hr = ReadWholeFile(from.string(), bytes);
    if (SUCCEEDED(hr))
        hr = CreateNewFile(to.string(), bytes);
    if (FAILED(hr))
        return "The picture could not be copied into the Images folder: " + CopyFailureText(hr);
    return std::nullopt;
}

} // namespace

// Copies field by field, so the type object stays the same one and keeps whatever the editor does
// not edit. A field newly added to a page must be added here too, or OK would drop the change.
void WriteEditedType(FixtureClass &type, FixtureClass &edited)
{
    type.Name().SetText(edited.Name().Value(), true);
    type.Manufacturer().SetText(edited.Manufacturer().Value(), true);
    type.Category().SetText(edited.Category().Value(), true);
    type.SetPower(edited.GetPower());
    type.Weight().SetDouble(edited.Weight().Value(), true);
    DWORD gelSize = 0;
    edited.GetGelSize(&gelSize);
    type.SetGelSize(gelSize);
    type.SetAccessoryFlags(edited.AccessoryFlags());
    DWORD beamKind = 0;
    edited.GetBeamKind(&beamKind);
    type.SetBeamKind(beamKind);
    // Every angle is copied whatever the beam kind, including those whose row was hidden. A type
    // switched from adjustable to fixed still has its minimum angles if it is switched back.
    for (DWORD id :
         {FixtureClass::kBeamMaxId, FixtureClass::kBeamMinId, FixtureClass::kFieldMaxId,
          FixtureClass::kFieldMinId, FixtureClass::kBeamVerticalId, FixtureClass::kFieldVerticalId})
        type.BeamAngle(id).SetDouble(edited.BeamAngle(id).Value(), true);
    // The name goes in before the refresh, which has to work from the new name.
    type.SetSymbolName(edited.SymbolName());
    type.RefreshSymbol();
    ORX::String image;
    edited.GetImage(&image);
    type.SetImage(image);
}

DEFINE_RESPONSE_TABLE1(FixtureDetailsPage, TPropertyPage)
EV_CBN_SELENDOK(TypeId::BeamType, CmBeamType), END_RESPONSE_TABLE;

// The weight field is tied to its adjuster here because it is always the same one. The beam fields
// get theirs once the page is set up, since the second row's adjusters depend on the beam kind.
// The adjusters belong to the edited copy, which must therefore outlive the page.
FixtureDetailsPage::FixtureDetailsPage(TPropertySheet *sheet, FixtureClass &type, IContainer *library,
                                       TModule *module)
    : TPropertyPage(sheet, kTypeDetailsPage, ORX::String("Details"), module), mType(type), mLibrary(library),
      mName(new StringEdit(this, TypeId::Name)), mCategory(new TComboBox(this, TypeId::Category)),
      mManufacturer(new StringEdit(this, TypeId::Manufacturer)), mPower(new StringEdit(this, TypeId::Power)),
      mWeight(new ADJEdit(this, TypeId::Weight, &type.Weight())),
      mGelX(new IntEdit(this, TypeId::GelX, 0, kMaxGelSize)),
      mGelY(new IntEdit(this, TypeId::GelY, 0, kMaxGelSize)),
      mBeamType(new TComboBox(this, TypeId::BeamType)), mBeam1(new ADJEdit(this, TypeId::Beam1)),
      mField1(new ADJEdit(this, TypeId::Field1)), mBeam2(new ADJEdit(this, TypeId::Beam2)),
      mField2(new ADJEdit(this, TypeId::Field2))
{
    // The type's adjusters would hold a number past their limits at the limit without a word: the fields
    // keep it as typed and OK tells the range.
    for (ADJEdit *field : {mWeight, mBeam1, mField1, mBeam2, mField2})
        field->RefuseOutOfRange();
}

void FixtureDetailsPage::SetupWindow()
{
    // The base class goes first: the controls must exist as windows before the lines below fill
    // them.
    TPropertyPage::SetupWindow();
    for (const char *text : kBeamTypes)
        mBeamType->AddString(text);
    DWORD kind = 0;
    mType.GetBeamKind(&kind);
    // The kind is selected before layOutBeam, which reads it back from the combo box and not from
    // the type.
    mBeamType->SetSelIndex(static_cast<int>(kind));
    layOutBeam();
    mName->SetText(mType.Name().Value());
    mManufacturer->SetText(mType.Manufacturer().Value());
    // The "W" is only for show: Apply reads the digits in front of it, so "575W" left untouched is
    // stored as 575 again.
    mPower->SetText(ORX::String(std::to_string(mType.GetPower()) + "W"));
    DWORD gelSize = 0;
    mType.GetGelSize(&gelSize);
    // Both sizes share one number, X in the upper 16 bits and Y in the lower. 185 by 100 mm is 185
    // * 65536 + 100 = 12124260, which splits back into 185 and 100. Apply packs them the same way.
    mGelX->SetValue(static_cast<int>(gelSize >> 16));
    mGelY->SetValue(static_cast<int>(gelSize & 0xFFFF));
    const FixtureClass::Accessories &accessories = mType.AccessoryFlags();
    CheckDlgButton(TypeId::BarnDoors, accessories.hasBarnDoors ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(TypeId::GoboHolder, accessories.goboHolder ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(TypeId::GelFrameHolder, accessories.gelFrameHolder ? BST_CHECKED : BST_UNCHECKED);
    // The set drops duplicates and sorts the list. It compares UTF-16 code units, so "Spot" and
    // "spot" are two entries and capitals come before small letters.
    std::set<std::u16string> categories;
    DWORD count = 0;
    // Without a library the count stays 0 and the loop, which uses mLibrary unchecked, does not
    // run.
    if (mLibrary)
        mLibrary->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> other;
        ORX::String category;
        if (SUCCEEDED(mLibrary->GetItemAs(i, IFixtureClass::iid, other.putVoid())) && other &&
            SUCCEEDED(other->GetCategory(&category)) && !category.empty())
            categories.insert(category.utf16());
    }
    // The type's own category is added as well, for a type that is not in the library or has no
    // library to be found in. The set absorbs it when it was already there.
    if (!mType.Category().Value().empty())
        categories.insert(mType.Category().Value().utf16());
    for (const std::u16string &category : categories)
        mCategory->AddString(ORX::String(category));
    mCategory->SetText(mType.Category().Value());
    // The first row stays on the same two angles for every beam kind: they are the angle of a
    // fixed beam, the maximum of an adjustable one and the horizontal angle of an asymmetric one.
    // Only the label changes, in layOutBeam.
    mBeam1->SetAdjuster(&mType.BeamAngle(FixtureClass::kBeamMaxId));
    mField1->SetAdjuster(&mType.BeamAngle(FixtureClass::kFieldMaxId));
}

bool FixtureDetailsPage::showsSecondRow() const
{
    // Follows the combo box and not the type, so it agrees with what is on the screen. With
    // nothing selected the index is negative and the row stays hidden.
    const int kind = mBeamType->GetSelIndex();
    return kind == FixtureClass::kBeamAdjustable || kind == FixtureClass::kBeamAsymmetric;
}

// Fits the labels and the second row to the selected kind. The same two fields serve either the
// minimum or the vertical angles by being tied to other adjusters, so the two pairs are kept apart
// in the type and switching between kinds does not mix them. For a fixed beam the row is just
// hidden.
void FixtureDetailsPage::layOutBeam()
{
    const int kind = mBeamType->GetSelIndex();
    const bool secondRow = showsSecondRow();
    if (kind == FixtureClass::kBeamAdjustable)
    {
        SetDlgItemText(TypeId::Row1Label, "Angle(max):");
        SetDlgItemText(TypeId::Row2Label, "Angle(min):");
        mBeam2->SetAdjuster(&mType.BeamAngle(FixtureClass::kBeamMinId));
        mField2->SetAdjuster(&mType.BeamAngle(FixtureClass::kFieldMinId));
    }
    else if (kind == FixtureClass::kBeamAsymmetric)
    {
        SetDlgItemText(TypeId::Row1Label, "Angle(H):");
        SetDlgItemText(TypeId::Row2Label, "Angle(V):");
        mBeam2->SetAdjuster(&mType.BeamAngle(FixtureClass::kBeamVerticalId));
        mField2->SetAdjuster(&mType.BeamAngle(FixtureClass::kFieldVerticalId));
    }
    else
        SetDlgItemText(TypeId::Row1Label, "Angle:");
    for (int id : {TypeId::Beam2, TypeId::Field2, TypeId::Row2Label})
        ShowTypeItem(*this, id, secondRow);
}

void FixtureDetailsPage::CmBeamType()
{
    const int kind = mBeamType->GetSelIndex();
    if (kind < 0)
        return;
    // The copy takes the kind at once, before the page is applied. Cancel still undoes it, because
    // the copy is dropped.
    mType.SetBeamKind(static_cast<DWORD>(kind));
    layOutBeam();
}

void FixtureDetailsPage::refuse(TEdit &field)
{
    // The page is brought to the front before the focus is set, since the user may have pressed OK
    // on another page and a control on a hidden page cannot usefully take the focus. The sheet
    // selects by index, so the page looks itself up in the list.
    const std::vector<TPropertyPage *> &pages = GetSheet()->GetPages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == this)
            GetSheet()->SelectPage(static_cast<int>(i));
    field.SetFocus();
    // From 0 to -1 selects the whole text, so typing replaces the refused value.
    field.SetSelection(0, -1);
}

// Runs before Apply writes anything and stops at the first fault, so the user deals with one
// message and one field at a time.
bool FixtureDetailsPage::checkRanges()
{
    // A type shows by its name in the library, the patch and the plan's lists.
    if (!HasVisibleCharacter(mName->GetText()))
    {
        MessageBox(ORX::String(kNameWithoutVisibleCharacters), ORX::String("Kestrane"), MB_OK);
        refuse(*mName);
        return false;
    }
    // The power is a plain text field without a range of its own. Unchecked, 5000000000 would be
    // stored as 4294967295 without a word.
    if (PowerTooLarge(mPower->GetText().narrow()))
    {
        MessageBox("Value not in range 0 to 4294967295.", ORX::String(), MB_OK | MB_ICONEXCLAMATION);
        refuse(*mPower);
        return false;
    }
    std::vector<TEdit *> fields{mWeight, mGelX, mGelY, mBeam1, mField1};
    // The second row is checked only while it shows; otherwise a fault in a hidden field would
    // block OK with nothing on the screen to correct.
    if (showsSecondRow())
        fields.insert(fields.end(), {mBeam2, mField2});
    for (TEdit *field : fields)
    {
        if (!field->IsValid(true))
        {
            refuse(*field);
            return false;
        }
    }
    return true;
}

int FixtureDetailsPage::Apply()
{
    // A page that was never opened has no controls to read. The copy still holds the type's
    // values, so there is nothing to write.
    if (!IsCreated())
        return TPropertyPage::Apply();
    // PSNRET_INVALID keeps the sheet open. As the check comes before the first write, a refusal
    // leaves the fields below as they were in the copy.
    if (!checkRanges())
        return PSNRET_INVALID;
    mType.Name().SetText(mName->GetText(), true);
    mType.Manufacturer().SetText(mManufacturer->GetText(), true);
    std::u16string category(mCategory->GetText().utf16());
    // A typed category longer than 128 UTF-16 units is cut, not refused.
    if (category.size() > kMaxCategory)
        category.resize(kMaxCategory);
    mType.Category().SetText(ORX::String(category), true);
    mType.SetPower(LeadingTypeDigits(mPower->GetText().narrow()));
    // Each size is held to 16 bits before packing, so that Y cannot spill into X's half.
    // checkRanges has already limited both to kMaxGelSize; the hold keeps the packing right should
    // that limit be raised past 65535.
    const DWORD x = std::min<DWORD>(LeadingTypeDigits(mGelX->GetText().narrow(), kMaxGelText), 0xFFFF);
    const DWORD y = std::min<DWORD>(LeadingTypeDigits(mGelY->GetText().narrow(), kMaxGelText), 0xFFFF);
    mType.SetGelSize((x << 16) | y);
    // A reference into the copy, so the three assignments change it directly without a call to
    // SetAccessoryFlags.
    FixtureClass::Accessories &accessories = mType.AccessoryFlags();
    accessories.hasBarnDoors = IsDlgButtonChecked(TypeId::BarnDoors) == BST_CHECKED;
    accessories.goboHolder = IsDlgButtonChecked(TypeId::GoboHolder) == BST_CHECKED;
    accessories.gelFrameHolder = IsDlgButtonChecked(TypeId::GelFrameHolder) == BST_CHECKED;
    // Without a selection the index is negative and the kind stays as it is, as in CmBeamType.
    if (const int kind = mBeamType->GetSelIndex(); kind >= 0)
        mType.SetBeamKind(static_cast<DWORD>(kind));
    return TPropertyPage::Apply();
}

DEFINE_RESPONSE_TABLE1(FixtureDrawingPage, TPropertyPage)
EV_BN_CLICKED(TypeId::EditSymbol, CmEditSymbol),
    EV_BN_CLICKED(TypeId::ChooseSymbol, CmChooseSymbol), END_RESPONSE_TABLE;

// The name is taken over here and not in SetupWindow, because Apply writes it back without asking
// whether the page was opened.
FixtureDrawingPage::FixtureDrawingPage(TPropertySheet *sheet, FixtureClass &type, TModule *module)
    : TPropertyPage(sheet, kTypeImagePage, ORX::String("Image"), module), mType(type), mModule(module),
      mName(type.SymbolName()), mPreview(new SymbolPreview(this))
{
}

void FixtureDrawingPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    ShowTypeItem(*this, TypeId::ImportDxf, false);
    ShowTypeItem(*this, TypeId::Preview, false);
    // The preview is a window of its own that takes its place from the placeholder hidden above.
    OWLUtil::MoveWindowOverDlgItem(*this, *mPreview, TypeId::Preview);
    mPreview->ShowType(&mType);
    mPreview->ZoomToWidth(1.0);
    showName();
}

void FixtureDrawingPage::showName()
{
    SetDlgItemText(TypeId::SymbolName, mName);
}

void FixtureDrawingPage::CmChooseSymbol()
{
    ORX::String path;
    if (!ChooseSymbolFile(this, GetSymbolsFolder(), path))
        return;
    // Only the name is kept: the symbol is always looked up in the symbols folder.
    const ORX::String name = FileNameOf(path);
    // Checked before anything changes, so a refused name leaves the earlier symbol in the page,
    // the type and the preview.
    if (!IsBareFileName(name))
    {
        MessageBox(kNotBare, "Kestrane", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    mName = name;
    showName();
    // The copy gets the name and then the refresh, and only after that does the preview show the
    // type; in another order it could still draw the earlier symbol.
    mType.SetSymbolName(name);
    mType.RefreshSymbol();
    mPreview->ShowType(&mType);
}

// Asks until a name passes or the user gives up. After a refusal OK opens the chooser again and
// Cancel ends the loop. The name is written only on success, so the caller's text is unchanged
// when this returns false.
bool FixtureDrawingPage::askNewName(ORX::String &name)
{
    const ORX::String folder = GetSymbolsFolder();
    if (folder.empty())
        return false;
    for (;;)
    {
        ORX::String path;
        if (!ChooseNewSymbolFile(this, folder, path))
            return false;
        const ORX::String chosen = FileNameOf(path);
        const char *refusal = nullptr;
        // The plain name is tested first because the last test joins it to the folder. A path
        // without a folder part counts as one in the symbols folder. An existing file is refused,
        // as the name is for a new symbol that must not replace another.
        if (!IsBareFileName(chosen))
            refusal = kNotBare;
        else if (!FolderOf(path).empty() && !IsInFolder(path, folder))
            refusal = kWrongFolder;
        else if (FileExists((folder + chosen).narrow()))
            refusal = kNotUnique;
        if (!refusal)
        {
            name = chosen;
            return true;
        }
        if (MessageBox(refusal, "Kestrane", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return false;
    }
}

void FixtureDrawingPage::CmEditSymbol()
{
    COMPtr<CDrawing> copy;
    // The editor works on a clone, so leaving it without OK loses only the clone and the preview
    // keeps its drawing. With no drawing of this kind to clone, the editor starts on an empty one.
    if (auto *shown = dynamic_cast<CDrawing *>(mPreview->GetShownDrawing()))
        copy = shown->Clone();
    if (!copy)
        copy = COMPtr<CDrawing>(new CDrawing);
    ORX::String name = mName;
    // A type without a symbol needs a file name before the editor opens, so that nothing is drawn
    // that has nowhere to go. The name stays local until the file is stored: cancelling the editor
    // leaves mName empty, and the next try asks again.
    if (name.empty() && !askNewName(name))
        return;
    // The symbol's file is written when the editor closes: the file of an open document is refused before
    // anything is drawn that the refusal would lose.
    if (RefuseOpenDocumentFile(GetHandle(), SymbolCache::FileOf(name), ORX::String("Kestrane")))
        return;
    EditFixtureImageDlg editor(this, copy.get(), mModule);
    if (editor.Execute() != IDOK)
        return;
    // While the editor was up a show may have been opened from the file (a later start hands one over): the
    // write itself refuses it then, and the user is told why as before the editor opened.
    if (!SymbolCache::Store(name, static_cast<IDrawing *>(copy.get())))
    {
        // The refusal shows its own message when an open document is the cause; the general one
        // follows only when it is not, so the user sees one message and not two.
        if (!RefuseOpenDocumentFile(GetHandle(), SymbolCache::FileOf(name), ORX::String("Kestrane")))
            MessageBox(ORX::String("The symbol ") + name + ORX::String(" could not be saved"), "Kestrane",
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    mName = name;
    mType.SetSymbolName(name);
    mType.RefreshSymbol();
    // The preview takes the drawing just edited, which is what was stored under the name.
    mPreview->ShowDrawing(static_cast<IDrawing *>(copy.get()));
    showName();
}

int FixtureDrawingPage::Apply()
{
    // mName starts as the type's own name and follows each accepted change, so this is right for a
    // page that was never opened too: it writes back the same name.
    mType.SetSymbolName(mName);
    return TPropertyPage::Apply();
}

DEFINE_RESPONSE_TABLE1(FixturePicturePage, TPropertyPage)
EV_BN_CLICKED(TypeId::ChooseImage, CmChoosePicture), END_RESPONSE_TABLE;

FixturePicturePage::FixturePicturePage(TPropertySheet *sheet, FixtureClass &type, TModule *module)
    : TPropertyPage(sheet, kTypePicturePage, ORX::String("Picture"), module), mType(type),
      mPicture(new PictureControl(this))
{
    type.GetImage(&mName);
}

void FixturePicturePage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    ShowTypeItem(*this, TypeId::PicturePlace, false);
    // As on the symbol page, the picture's window covers the hidden placeholder.
    OWLUtil::MoveWindowOverDlgItem(*this, *mPicture, TypeId::PicturePlace);
    SetDlgItemText(TypeId::ImageName, mName);
    mPicture->LoadPicture(mName);
}

void FixturePicturePage::CmChoosePicture()
{
    ORX::String path;
    const ORX::String folder = GetImagesFolder();
    if (!ChooseImageFile(this, folder, path))
        return;
    const ORX::String name = FileNameOf(path);
    if (!IsBareFileName(name))
    {
        MessageBox("A picture file name must be a plain file name", "Kestrane", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The file is put in place before the name is taken. If that fails, the field, mName and the
    // shown picture all stay with the earlier choice.
    if (const std::optional<std::string> refusal = PlaceInImagesFolder(path, folder, name))
    {
        MessageBox(ORX::String(*refusal), "Kestrane", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The field shows the full path in the images folder, but mName keeps the bare file name,
    // which is what Apply stores in the type.
    SetDlgItemText(TypeId::ImageName,
                   ORX::String((std::filesystem::path(folder.narrow()) / name.narrow()).string()));
    mName = name;
    mPicture->LoadPicture(name);
    mPicture->Invalidate();
}

int FixturePicturePage::Apply()
{
    // The copy learns of a new picture here, not when it is chosen. An unopened page writes back
    // the name its constructor read.
    mType.SetImage(mName);
    return TPropertyPage::Apply();
}

void RunEditFixtureTypeSheet(TWindow *parent, IFixtureClass *type, IContainer *library, TModule *module)
{
    // The cast also gives null for a null type, so both that and a type of another class end here
    // without a sheet.
    auto *original = dynamic_cast<FixtureClass *>(type);
    if (!original)
        return;
    // Declared before the sheet so that it is destroyed after it: the pages hold references to
    // this copy and its adjusters for as long as the sheet lives.
    COMPtr<FixtureClass> edited(new FixtureClass(*original));
    TPropertySheet sheet(parent, ORX::String("Edit Light"), 0, false, PSH_NOAPPLYNOW, module);
    // The pages join the sheet through the pointer given to their constructors, which is why the
    // results of new are not kept here.
    new FixtureDetailsPage(&sheet, *edited.get(), library, module);
    new FixtureDrawingPage(&sheet, *edited.get(), module);
    new FixturePicturePage(&sheet, *edited.get(), module);
    if (sheet.Execute() == IDOK)
        WriteEditedType(*original, *edited.get());
}
