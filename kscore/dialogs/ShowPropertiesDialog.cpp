/*
 * Ties each edit to a text adjuster that the document supplies through its IAdjusterSite face. The
 * constructor makes the controls and binds the edits; SetupWindow then fills in the two counts
 * once, so they do not follow the show while the dialog is open. Nothing is read back from the
 * edits here after the dialog closes, because their texts travel through the adjusters. Without a
 * document the edits stay unbound and both counts show 0.
 */
#include "kscore/dialogs/ShowPropertiesDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/NumericEdit.h"
#include "platform/owl/TStatic.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <string>

namespace {
namespace PropsId = ShowPropertiesId;

constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
const DialogItem kPropertiesItems[] = {
    {"static", -1, "Director:", 7, 9, 70, 8, SS_RIGHT},
    {"edit", PropsId::Director, "", 81, 7, 114, 12, kEdit},
    {"static", -1, "Lighting Designer:", 7, 27, 70, 8, SS_RIGHT},
    {"edit", PropsId::LightingDesigner, "", 81, 25, 114, 12, kEdit},
    {"static", -1, "Producer:", 7, 45, 70, 8, SS_RIGHT},
    {"edit", PropsId::Producer, "", 81, 43, 114, 12, kEdit},
    {"static", -1, "Venue:", 7, 63, 70, 8, SS_RIGHT},
    {"edit", PropsId::Venue, "", 81, 61, 114, 12, kEdit},
    {"button", -1, "Information:", 7, 84, 188, 80, BS_GROUPBOX},
    {"static", -1, "Number of Cues:", 15, 102, 70, 8, SS_RIGHT},
    {"static", PropsId::CueCount, "", 91, 102, 90, 8, SS_LEFT},
    {"static", -1, "Number Fixtures:", 15, 122, 70, 8, SS_RIGHT},
    {"static", PropsId::FixtureCount, "", 91, 122, 90, 8, SS_LEFT},
    {"button", IDOK, "OK", 90, 172, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 145, 172, 50, 14, WS_TABSTOP},
};
const DialogResource kPropertiesDialog{
    "Show Properties", 0, 0, 202, 193, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kPropertiesItems};

struct TextBinding
{
    int edit;
    DWORD adjuster;
};
// A new text field needs a row here as well as its item in the template: an edit missing from this
// table is never made as an ADJEdit and never reaches the show.
const TextBinding kTextBindings[] = {
    {PropsId::Director, ShowPropertiesDialog::kDirectorAdjuster},
    {PropsId::LightingDesigner, ShowPropertiesDialog::kLightingDesignerAdjuster},
    {PropsId::Producer, ShowPropertiesDialog::kProducerAdjuster},
    {PropsId::Venue, ShowPropertiesDialog::kVenueAdjuster},
};
} // namespace

ShowPropertiesDialog::ShowPropertiesDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TDialog(parent, kPropertiesDialog, module), mDocument(document),
      mCues(new TStatic(this, PropsId::CueCount)), mFixtures(new TStatic(this, PropsId::FixtureCount))
{
    COMPtr<IAdjusterSite> site = document ? QueryAs<IAdjusterSite>(document) : COMPtr<IAdjusterSite>();
    for (const TextBinding &binding : kTextBindings)
    {
        // Made even when no adjuster is found, so the field then still works as a plain edit. The
        // dialog owns it as its child window.
        auto *edit = new ADJEdit(this, binding.edit);
        COMPtr<IAdjuster> adjuster;
        // A failed or empty answer leaves only this edit unbound; the loop goes on with the
        // others.
        if (site && site->GetAdjuster(binding.adjuster, adjuster.put()) == S_OK && adjuster)
            edit->SetAdjuster(adjuster.get());
    }
}

void ShowPropertiesDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The cues come first in the pair and the fixtures second. The empty pair used without a
    // document is zero in both halves.
    const std::pair<DWORD, DWORD> counts = mDocument ? mDocument->GetCounts() : std::pair<DWORD, DWORD>{};
    SetControlText(*mCues, ORX::String(std::to_string(counts.first)));
    SetControlText(*mFixtures, ORX::String(std::to_string(counts.second)));
}

void RunShowPropertiesDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    ShowPropertiesDialog dialog(parent, document, module);
    dialog.Execute();
}
