/*
 * Shows one text field for a cue's file name and turns the edited text into an undoable change.
 * The name is taken from the cue once, at construction; that copy fills the field and later serves
 * the action as the earlier value. The type table feeds the browse filter, and browsing ends in
 * the same field as typing does.
 */
#include "trovix/TrovixPage.h"

#include "kscore/dialogs/StringEdit.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "trovix/ModifyTrovix.h"
#include "trovix/Trovix.h"

namespace {
// The array order is the order of the browse list, and several patterns may share a description.
constexpr TrovixPage::MediaType kMediaTypes[] = {
    {"*.qt", "QuickTime video"}, {"*.mov", "QuickTime video"},
    {"*.avi", "AVI video"},      {"*.mpg", "MPEG video"},
    {"*.mpe*", "MPEG video"},    {"*.m1v", "MPEG video"},
    {"*.wav", "WAV audio"},      {"*.au", "AU audio"},
    {"*.aif*", "AIFF audio"},    {"*.snd", "SND audio"},
    {"*.mpa", "MPEG audio"},     {"*.mp1", "MPEG audio"},
    {"*.mp2", "MPEG audio"},     {"*.mid", "MIDI"},
    {"*.midi", "MIDI"},          {"*.rmi", "MIDI"},
    {"*.asf", "ASF Video"},      {"*.wma", "Windows Audio"},
    {"*.mp3", "MP3 audio"},      {"*.wmv", "Windows Video"},
    {"*.dat", "Video CD"},
};

const DialogItem kTrovixPageItems[] = {
    {"edit", TrovixPageId::FileName, "", 7, 16, 268, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "Filename:", 7, 7, 65, 8, SS_LEFT | WS_GROUP},
    {"button", TrovixPageId::Browse, "...", 276, 16, 18, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogResource kTrovixPage{"Trovix", 0, 0, 301, 170, WS_CHILD | WS_CAPTION, 8, kTrovixPageItems};
} // namespace

DEFINE_RESPONSE_TABLE1(TrovixPage, KSPropertyPageBase)
EV_BN_CLICKED(TrovixPageId::Browse, CmBrowse), END_RESPONSE_TABLE;

std::span<const TrovixPage::MediaType> TrovixPage::MediaTypes()
{
    return kMediaTypes;
}

ORX::String TrovixPage::BrowseFilter()
{
    std::string filter;
    // The first entry gives "QuickTime video (*.qt )|*.qt|".
    for (const MediaType &type : kMediaTypes)
        filter += std::string(type.description) + " (" + type.pattern + " )|" + type.pattern + "|";
    return ORX::String(filter + "|");
}

TrovixPage::TrovixPage(KSPropertySheet *sheet, Trovix *cue, TModule *module)
    : KSPropertyPageBase(sheet, kTrovixPage, u"Trovix", module), mCue(cue),
      mPrevious(cue ? cue->FileName() : ORX::String()),
      mFileName(new StringEdit(this, TrovixPageId::FileName))
{
}

void TrovixPage::SetupWindow()
{
    // The base call comes first, since OWL's base setup creates the child controls' windows.
    KSPropertyPageBase::SetupWindow();
    mFileName->SetText(mPrevious);
}

IAction *TrovixPage::MakeChangeAction()
{
    // A page made without a cue starts with an empty name and has nothing to change.
    if (!mCue)
        return nullptr;
    return new ModifyTrovix(mCue, mPrevious, mFileName->GetText());
}

void TrovixPage::CmBrowse()
{
    TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_FILEMUSTEXIST, BrowseFilter());
    // Any answer but IDOK leaves the typed text as it was.
    if (TFileOpenDialog(this, data).Execute() == IDOK)
        mFileName->SetText(data.FileName);
}
