/*
 * Builds a dialog from a table of controls and turns the messages they send into lines of text in
 * log. The constructor binds an object to a control id of the table, and SetupWindow joins the
 * spin control to its edit. Commands pass through EvCommand, notifications reach their handlers
 * through the response table, and scroll messages arrive in EvHScroll and EvVScroll. The handlers
 * format with logLine, which gets the code's name from CodeName, and append in order of arrival.
 * The two handlers that are asked for permission answer with the shared flag refuse.
 */
#include "tests/platform/owl/Gallery.h"

#include "platform/owl/CommonControls.h"

#include <map>

namespace {
using namespace GalleryId;

// clang-format off
const DialogItem kGalleryItems[] = {
    {"static", Label, "&Name:", 8, 8, 40, 8, SS_LEFT},
    {"edit", Name, "", 50, 6, 90, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", Push, "Push", 150, 6, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
    {"button", Check, "Check", 210, 8, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", Group, "Choice", 8, 26, 132, 40, BS_GROUPBOX},
    {"button", RadioA, "Radio A", 16, 38, 50, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", RadioB, "Radio B", 16, 50, 50, 10, BS_AUTORADIOBUTTON},
    {"combobox", Combo, "", 150, 26, 80, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"listbox", List, "", 240, 26, 70, 40, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"scrollbar", Scroll, "", 8, 72, 132, 10, SBS_HORZ},
    {kTrackbarClass, HSlider, "", 150, 44, 80, 20, WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS},
    {kTrackbarClass, VSlider, "", 320, 6, 20, 80, WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS},
    {"edit", SpinBuddy, "0", 150, 70, 40, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
    {kUpDownClass, Spin, "", 190, 70, 10, 12, UDS_SETBUDDYINT | UDS_ARROWKEYS},
    {kTabControlClass, Tabs, "", 8, 90, 160, 14, WS_TABSTOP},
    {kListViewClass, Report, "", 8, 108, 160, 60, WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL},
    {kTreeViewClass, Tree, "", 176, 90, 100, 78, WS_TABSTOP | WS_BORDER},
    {kProgressClass, Gauge, "", 210, 70, 100, 12, 0},
    {"button", IDOK, "OK", 290, 176, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 236, 176, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
// clang-format on

const DialogResource kGallery{
    "Control gallery", 0, 0, 350, 196, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kGalleryItems};

// Makes the part the log lines have in common, such as "command 102 BN_CLICKED" for Push. The
// message is not printed; it only tells CodeName which set of names the code belongs to, since the
// same number means different things in different messages.
std::string logLine(const char *kind, UINT id, UINT message, UINT code)
{
    return std::string(kind) + " " + std::to_string(id) + " " + CodeName(message, code);
}
} // namespace

// Picks the set of names by message first and looks the code up second. A code without a name
// comes back as its number, so an unexpected notification still shows in the log.
std::string CodeName(UINT message, UINT code)
{
    // Button, edit and combo box codes can share one map because the values listed here do not
    // overlap; a code with the value of one already listed would be dropped by the map.
    static const std::map<UINT, const char *> commands{
        {BN_CLICKED, "BN_CLICKED"},         {EN_CHANGE, "EN_CHANGE"},         {EN_SETFOCUS, "EN_SETFOCUS"},
        {EN_KILLFOCUS, "EN_KILLFOCUS"},     {CBN_SELCHANGE, "CBN_SELCHANGE"}, {CBN_SELENDOK, "CBN_SELENDOK"},
        {CBN_EDITCHANGE, "CBN_EDITCHANGE"}, {CBN_DROPDOWN, "CBN_DROPDOWN"},   {CBN_CLOSEUP, "CBN_CLOSEUP"},
        {CBN_SETFOCUS, "CBN_SETFOCUS"},     {CBN_KILLFOCUS, "CBN_KILLFOCUS"},
    };
    static const std::map<UINT, const char *> notifications{
        {NM_CLICK, "NM_CLICK"},
        {NM_DBLCLK, "NM_DBLCLK"},
        {TCN_SELCHANGE, "TCN_SELCHANGE"},
        {TCN_SELCHANGING, "TCN_SELCHANGING"},
        {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
        {LVN_COLUMNCLICK, "LVN_COLUMNCLICK"},
        {TVN_SELCHANGED, "TVN_SELCHANGED"},
        {TVN_ITEMEXPANDED, "TVN_ITEMEXPANDED"},
        {UDN_DELTAPOS, "UDN_DELTAPOS"},
    };
    // Indexed by the code itself, so the order must stay that of the SB_ values, from SB_LINEUP as
    // 0 to SB_ENDSCROLL as 8. Horizontal bars use the same names: SB_LINELEFT is also 0 and is
    // logged as SB_LINEUP.
    static const char *const scrolls[] = {"SB_LINEUP",   "SB_LINEDOWN",      "SB_PAGEUP",
                                          "SB_PAGEDOWN", "SB_THUMBPOSITION", "SB_THUMBTRACK",
                                          "SB_TOP",      "SB_BOTTOM",        "SB_ENDSCROLL"};
    if (message == WM_HSCROLL || message == WM_VSCROLL)
        return code < 9 ? scrolls[code] : std::to_string(code);
    // List boxes share their codes' values with combo boxes.
    if (message == WM_COMMAND + 1)
        return code == LBN_SELCHANGE ? "LBN_SELCHANGE"
               : code == LBN_DBLCLK  ? "LBN_DBLCLK"
                                     : std::to_string(code);
    const auto &names = message == WM_NOTIFY ? notifications : commands;
    auto found = names.find(code);
    // Notification codes are negative numbers held in an unsigned type. The cast prints an unnamed
    // one such as NM_RETURN as -4 rather than 4294967292.
    return found != names.end() ? found->second : std::to_string(static_cast<int>(code));
}

// clang-format off
DEFINE_RESPONSE_TABLE1(GalleryDialog, TDialog)
    EV_COMMAND_RANGE(GalleryId::Push, GalleryId::RadioB, Command),
    EV_TCN_SELCHANGE(GalleryId::Tabs, Notified),
    EV_TCN_SELCHANGING(GalleryId::Tabs, Asked),
    EV_LVN_ITEMCHANGED(GalleryId::Report, ListChanged),
    EV_NM_CLICK(GalleryId::Report, Notified),
    EV_NM_DBLCLK(GalleryId::Report, Notified),
    EV_LVN_COLUMNCLICK(GalleryId::Report, ListChanged),
    EV_TVN_SELCHANGED(GalleryId::Tree, TreeChanged),
    EV_TVN_ITEMEXPANDED(GalleryId::Tree, TreeChanged),
    EV_UDN_DELTAPOS(GalleryId::Spin, DeltaAsked),
    EV_WM_HSCROLL,
    EV_WM_VSCROLL,
END_RESPONSE_TABLE;
// clang-format on

GalleryDialog::GalleryDialog(TWindow *parent)
    : TDialog(parent, kGallery), label(new TStatic(this, Label)), name(new TEdit(this, Name)),
      push(new TButton(this, Push)), check(new TCheckBox(this, Check)),
      radioA(new TRadioButton(this, RadioA)), radioB(new TRadioButton(this, RadioB)),
      group(new TGroupBox(this, Group)), combo(new TComboBox(this, Combo)), list(new TListBox(this, List)),
      scroll(new TScrollBar(this, Scroll)), hslider(new TSlider(this, HSlider)),
      vslider(new TSlider(this, VSlider)), spin(new TUpDown(this, Spin)),
      spinBuddy(new TEdit(this, SpinBuddy)), tabs(new TTabControl(this, Tabs)),
      report(new TListWindow(this, Report)), tree(new TTreeWindow(this, Tree)), gauge(new TGauge(this, Gauge))
{
}

// The base set-up runs first, because the buddy is passed by its window handle.
void GalleryDialog::SetupWindow()
{
    TDialog::SetupWindow();
    spin->SetBuddy(spinBuddy->GetHandle());
    spin->SetRange(0, 10);
}

// Logs before the base class handles the command, so the line precedes whatever that sets off. The
// four buttons of the command range are left out here, or a click would be logged twice. OK and
// Cancel lie outside that range and are logged here. For List, WM_COMMAND + 1 is passed as a
// marker that makes CodeName use the list box names.
LRESULT GalleryDialog::EvCommand(UINT id, HWND control, UINT code)
{
    // Buttons go to the command range; the other controls' codes are logged here.
    if (control && id != static_cast<UINT>(Push) && id != static_cast<UINT>(Check) &&
        id != static_cast<UINT>(RadioA) && id != static_cast<UINT>(RadioB))
        log.push_back(
            logLine("command", id, id == static_cast<UINT>(List) ? WM_COMMAND + 1 : WM_COMMAND, code));
    return TDialog::EvCommand(id, control, code);
}

// A range handler receives only the id, so BN_CLICKED is filled in here.
void GalleryDialog::Command(UINT id)
{
    log.push_back(logLine("command", id, WM_COMMAND, BN_CLICKED));
}

void GalleryDialog::Notified(NMHDR &header)
{
    log.push_back(logLine("notify", static_cast<UINT>(header.idFrom), WM_NOTIFY, header.code));
}

// Logs before answering, so a refused tab change leaves its TCN_SELCHANGING line too.
bool GalleryDialog::Asked(NMHDR &header)
{
    Notified(header);
    return refuse;
}

// Adds the position before the step and the step asked for: one step up from 5 ends in
// "UDN_DELTAPOS 5 1". A refused step is logged as well.
bool GalleryDialog::DeltaAsked(NMUPDOWN &change)
{
    log.push_back(logLine("notify", static_cast<UINT>(change.hdr.idFrom), WM_NOTIFY, change.hdr.code) + " " +
                  std::to_string(change.iPos) + " " + std::to_string(change.iDelta));
    return refuse;
}

// Serves item changes and column clicks, which share this structure. In a column click the item is
// -1 and only the column tells something.
void GalleryDialog::ListChanged(NMLISTVIEW &change)
{
    log.push_back(logLine("notify", static_cast<UINT>(change.hdr.idFrom), WM_NOTIFY, change.hdr.code) +
                  " item " + std::to_string(change.iItem) + " column " + std::to_string(change.iSubItem) +
                  " state " + std::to_string(change.uNewState));
}

// The item is logged by its text, as a handle differs from run to run. The action's meaning
// depends on the code: for TVN_ITEMEXPANDED it is a TVE_ value, so opening a node "Rig" ends in
// "Rig action 2".
void GalleryDialog::TreeChanged(NMTREEVIEW &change)
{
    log.push_back(logLine("notify", static_cast<UINT>(change.hdr.idFrom), WM_NOTIFY, change.hdr.code) + " " +
                  tree->GetItemText(change.itemNew.hItem).narrow() + " action " +
                  std::to_string(change.action));
}

// A scroll message carries the control's handle and no id, so the id is looked up from the handle.
void GalleryDialog::EvHScroll(UINT code, int position, HWND control)
{
    log.push_back(logLine("hscroll", static_cast<UINT>(GetDlgCtrlID(control)), WM_HSCROLL, code) + " " +
                  std::to_string(position));
}

void GalleryDialog::EvVScroll(UINT code, int position, HWND control)
{
    log.push_back(logLine("vscroll", static_cast<UINT>(GetDlgCtrlID(control)), WM_VSCROLL, code) + " " +
                  std::to_string(position));
}
