#pragma once
// The gallery: one dialog from one resource table with every control class of the window layer, whose
// response table writes each notification it hears into a log. The offscreen tests drive it through
// messages; the X server test takes its picture.

#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TGauge.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TListWindow.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/TSlider.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TTreeWindow.h"
#include "platform/owl/TUpDown.h"

#include <string>
#include <vector>

namespace GalleryId {
inline constexpr int Label = 100;
inline constexpr int Name = 101;
inline constexpr int Push = 102;
inline constexpr int Check = 103;
inline constexpr int RadioA = 104;
inline constexpr int RadioB = 105;
inline constexpr int Group = 106;
inline constexpr int Combo = 107;
inline constexpr int List = 108;
inline constexpr int Scroll = 109;
inline constexpr int HSlider = 110;
inline constexpr int VSlider = 111;
inline constexpr int Spin = 112;
inline constexpr int SpinBuddy = 113;
inline constexpr int Tabs = 114;
inline constexpr int Report = 115;
inline constexpr int Tree = 116;
inline constexpr int Gauge = 117;
} // namespace GalleryId

class GalleryDialog : public TDialog
{
public:
    explicit GalleryDialog(TWindow *parent);

    // Every notification in order: "command <id> <code>", "notify <id> <code>", "hscroll <id> <code>
    // <32-bit position>", "vscroll ...", codes by their names.
    std::vector<std::string> log;
    // What UDN_DELTAPOS and TCN_SELCHANGING answer: true refuses.
    bool refuse = false;

    TStatic *label;
    TEdit *name;
    TButton *push;
    TCheckBox *check;
    TRadioButton *radioA;
    TRadioButton *radioB;
    TGroupBox *group;
    TComboBox *combo;
    TListBox *list;
    TScrollBar *scroll;
    TSlider *hslider;
    TSlider *vslider;
    TUpDown *spin;
    TEdit *spinBuddy;
    TTabControl *tabs;
    TListWindow *report;
    TTreeWindow *tree;
    TGauge *gauge;

    void Command(UINT id);
    void Notified(NMHDR &header);
    bool Asked(NMHDR &header);
    bool DeltaAsked(NMUPDOWN &change);
    void ListChanged(NMLISTVIEW &change);
    void TreeChanged(NMTREEVIEW &change);
    void EvHScroll(UINT code, int position, HWND control);
    void EvVScroll(UINT code, int position, HWND control);

    DECLARE_RESPONSE_TABLE(GalleryDialog);

protected:
    LRESULT EvCommand(UINT id, HWND control, UINT code) override;
    void SetupWindow() override;
};

// The name of a notification or scroll code, as the log writes it.
std::string CodeName(UINT message, UINT code);
