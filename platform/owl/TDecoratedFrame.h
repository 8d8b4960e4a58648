#pragma once
// A frame with decorations around its client window: a menu bar at the top that shows the program's menus
// (SetMenu; tests and the window layer may also fill it with actions whose data is their command id), then
// decorations inserted at the top and at the bottom (a
// status bar), and the client window in the space left between them.
//
// Choosing a menu entry posts WM_COMMAND with the entry's id to the frame; opening a menu asks the
// frame's command enabling (WM_COMMAND_ENABLE) for each of its entries, and an entry that nobody enables
// is disabled. A chosen entry is asked again, and posts nothing once its command is disabled, nor when the
// menu was replaced while open and the new one no longer offers the entry (the same id and text). With
// menu-selection tracking on, the entry under the mouse shows its hint text (GetHintText) in the frame's
// status bar until the menus close.

#include "platform/owl/TFrameWindow.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class TMenu;
class TStatusBar;

// What a hint text is for.
enum THintText
{
    htStatus = 1,
    htTooltip = 2,
    htUser = 3,
};

class TDecoratedFrame : public TFrameWindow
{
public:
    enum TLocation
    {
        Top,
        Bottom,
    };

    TDecoratedFrame(TWindow *parent, const ORX::String &title, TWindow *clientWindow = nullptr,
                    bool trackMenuSelection = false, TModule *module = nullptr);
    ~TDecoratedFrame() override;

    // Adds a decoration, a child window of this frame, at the top (below the menu bar and the earlier
    // top decorations) or at the bottom (above the earlier bottom decorations). A decoration takes the
    // frame's width and the height its widget asks for (a widget that asks for none keeps its height).
    // False for a window whose parent is not the frame.
    bool Insert(TWindow &decoration, TLocation location = Top);
    // The first status bar inserted, or null.
    TStatusBar *GetStatusBar() const;

    // Replaces what the menu bar shows with the menu's items: the popups and entries shown before leave
    // the bar and are destroyed once control is back in the event loop, and the decorations and the client
    // window make room for the bar's new height. While a menu of the bar is open the bar keeps what it
    // shows and takes the last menu given once its menus have closed. Nothing while the frame's window does
    // not exist.
    void SetMenu(const TMenu &menu);
    // Whether a menu given while a menu of the bar was open still waits for the menus to close.
    bool IsMenuPending() const;
    // The menu bar, while the frame's window exists (null before and after).
    QMenuBar *GetMenuBar() const;
    bool IsTrackingMenuSelection() const { return mTrackMenuSelection; }

    // The hint of a command for the status bar or a tool tip, copied into the buffer cut to fit (at most
    // size - 1 characters and a terminating 0); answers the hint's full length, 0 for no hint. The
    // default takes the module's string of that id: the status hint before its first line break, the
    // tool tip after it.
    virtual int GetHintText(UINT id, char16_t *buffer, int size, THintText hintType) const;
    // The hint as a string, through GetHintText.
    ORX::String HintText(UINT id, THintText hintType) const;

    // Fills the command enablers of a menu's entries (a menu of the menu bar is updated this way before it
    // opens). Entries with a submenu and entries without an id are left alone.
    void UpdateMenuCommands(QMenu &menu);
    // What the menu bar does when an entry is chosen, when the mouse moves over an entry, and when its
    // menus close.
    void MenuEntryChosen(QAction *action);
    void MenuEntryHovered(QAction *action);
    void MenusClosed();
    // The user pressed on the menu bar, which then opens the menu under the press: nothing here. A frame
    // whose menus act on what is in front in it brings that in front here, before the menu asks which of its
    // entries are enabled.
    virtual void MenuBarPressed();

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;
    void SetupWindow() override;
    TRect GetClientWindowArea() const override;
    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(TDecoratedFrame);

private:
    struct Decoration
    {
        TWindow *window;
        TLocation location;
    };

    std::vector<Decoration> LiveDecorations() const;
    void LayoutDecorations();
    static bool MenuOpen(const QMenuBar &bar);
    void ShowMenu(QMenuBar &bar, const TMenu &menu);
    void ShowPendingMenu();

    bool mTrackMenuSelection;
    std::vector<Decoration> mDecorations;
    // The menu given while a menu of the bar was open.
    std::unique_ptr<TMenu> mPendingMenu;
    // This frame while it lives, null after: what the bar does later asks it.
    std::shared_ptr<TDecoratedFrame *> mSelf = std::make_shared<TDecoratedFrame *>(this);
};
