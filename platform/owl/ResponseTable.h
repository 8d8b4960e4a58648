#pragma once
// Response tables: each window class (and the application) has one static table that maps window
// messages, command ids and control notifications to its member functions, chained to the tables of its
// base classes. A lookup searches the object's most-derived table first, its entries in order, then the
// base classes' tables; the first entry that matches answers.
//
// A class declares its table with DECLARE_RESPONSE_TABLE(Class) and defines it in its source file:
//
//     DEFINE_RESPONSE_TABLE1(CueWindow, TWindow)
//         EV_WM_SIZE,
//         EV_WM_TIMER,
//         EV_COMMAND(CM_GO, CmGo),
//         EV_COMMAND_ENABLE(CM_GO, CeGo),
//         EV_BN_CLICKED(IDC_BACK, BackClicked),
//         EV_REGISTERED("MRUFILEMESSAGE", MruFileMessage),
//     END_RESPONSE_TABLE;
//
// (clang-format does not know the macros: tables sit between "// clang-format off" and "on" lines.)
// EV_WM_xxx entries call the handler of the usual name (EvSize for WM_SIZE) with the message's parameters
// unpacked; a handler with the wrong signature does not compile. Handlers may answer void or a value.

#include "platform/owl/Geometry.h"
#include "platform/owl/WindowMessages.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

class TCommandEnabler;
class TDC;
class TEventHandler;
class TResponseTable;

// One entry of a response table.
struct TResponseEntry
{
    enum class Kind
    {
        Message,       // a window message, any parameters
        Command,       // WM_COMMAND from a menu, an accelerator or a button click with this id
        ChildNotify,   // WM_COMMAND from the control with this id, with this notification code
        CommandEnable, // a command enabler for this id
        Notify,        // WM_NOTIFY from the control with this id, with this notification code
    };
    using Dispatcher = LRESULT (*)(TEventHandler &target, WPARAM wParam, LPARAM lParam);

    Kind kind;
    UINT message;
    UINT id;
    UINT notifyCode;
    Dispatcher dispatch;
    // Commands: the last id of a range that starts at id; 0 for the one id.
    UINT lastId = 0;

    bool Covers(UINT value) const { return value >= id && value <= std::max(id, lastId); }

    static TResponseEntry ForMessage(UINT message, Dispatcher d) { return {Kind::Message, message, 0, 0, d}; }
    static TResponseEntry ForCommand(UINT id, Dispatcher d) { return {Kind::Command, WM_COMMAND, id, 0, d}; }
    static TResponseEntry ForChildNotify(UINT id, UINT code, Dispatcher d)
    {
        return {Kind::ChildNotify, WM_COMMAND, id, code, d};
    }
    static TResponseEntry ForCommandEnable(UINT id, Dispatcher d)
    {
        return {Kind::CommandEnable, WM_COMMAND_ENABLE, id, 0, d};
    }
    static TResponseEntry ForCommandRange(UINT first, UINT last, Dispatcher d)
    {
        return {Kind::Command, WM_COMMAND, first, 0, d, last};
    }
    static TResponseEntry ForNotify(UINT id, UINT code, Dispatcher d)
    {
        return {Kind::Notify, WM_NOTIFY, id, code, d};
    }
};

class TResponseTable
{
public:
    using BaseTable = const TResponseTable &(*)();

    TResponseTable(std::initializer_list<BaseTable> bases, std::initializer_list<TResponseEntry> entries)
        : mBases(bases), mEntries(entries)
    {
    }

    // The first entry of this table or of its bases (depth first, in the order given) of that kind for
    // the message, id and notification code; ids and codes count only for the kinds that carry them.
    const TResponseEntry *Find(TResponseEntry::Kind kind, UINT message, UINT id = 0,
                               UINT notifyCode = 0) const;

private:
    std::vector<BaseTable> mBases;
    std::vector<TResponseEntry> mEntries;
};

// Anything that has a response table: windows and the application.
class TEventHandler
{
public:
    virtual ~TEventHandler() = default;

    // The table of the object's most-derived class that declares one.
    virtual const TResponseTable &GetResponseTable() const { return ResponseTable(); }
    // The empty table at the root of every chain.
    static const TResponseTable &ResponseTable();

    // Runs the handler of a window message found in the table; false when the table has none.
    bool DispatchTableMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    // Runs the table's handler of the command (notification code 0 or 1 and no control, or a click on
    // a button of that id); false when the table has none.
    bool DispatchTableCommand(UINT id, UINT notifyCode, bool fromControl);
    // Fills the enabler from the table: its enable handler, or else, when the table has a handler for the
    // command itself, enabled. False when the table knows nothing of the command.
    bool DispatchTableCommandEnable(TCommandEnabler &enabler);
    // Runs the table's handler of the control's WM_NOTIFY (lParam the NMHDR); false when it has none.
    bool DispatchTableNotify(WPARAM wParam, LPARAM lParam, LRESULT &result);
};

namespace owl_detail {
// A table's handlers run on objects of the table's class; virtual bases rule out a static cast.
template <class T> T &Target(TEventHandler &handler)
{
    return dynamic_cast<T &>(handler);
}
template <class F> LRESULT Invoke(F &&call)
{
    if constexpr (std::is_void_v<decltype(call())>)
    {
        call();
        return 0;
    }
    else
        return static_cast<LRESULT>(call());
}
// The full 32-bit thumb position of a WM_HSCROLL or WM_VSCROLL: asked of the control that sent it
// (lParam), or of the window's own scroll bar; the 16 bits of wParam for other codes or without either.
int ThumbPosition(TEventHandler &window, int bar, WPARAM wParam, LPARAM lParam);
} // namespace owl_detail

// Declares the class's table; the declaration leaves the class's access public.
#define DECLARE_RESPONSE_TABLE(cls)                                                                          \
public:                                                                                                      \
    static const TResponseTable &ResponseTable();                                                            \
    const TResponseTable &GetResponseTable() const override                                                  \
    {                                                                                                        \
        return cls::ResponseTable();                                                                         \
    }                                                                                                        \
    static_assert(true)

#define DEFINE_RESPONSE_TABLE1(cls, base)                                                                    \
    const TResponseTable &cls::ResponseTable()                                                               \
    {                                                                                                        \
        using TMyClass = cls;                                                                                \
        static const TResponseTable table                                                                    \
        {                                                                                                    \
            {&base::ResponseTable},                                                                          \
            {
#define DEFINE_RESPONSE_TABLE2(cls, base1, base2)                                                            \
    const TResponseTable &cls::ResponseTable()                                                               \
    {                                                                                                        \
        using TMyClass = cls;                                                                                \
        static const TResponseTable table                                                                    \
        {                                                                                                    \
            {&base1::ResponseTable, &base2::ResponseTable},                                                  \
            {
#define END_RESPONSE_TABLE                                                                                   \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    return table;                                                                                            \
    }                                                                                                        \
    static_assert(true)

// An entry whose handler is called as self.method args, with wParam and lParam in scope for args.
#define OWL_MESSAGE_ENTRY(msg, method, args)                                                                 \
    TResponseEntry::ForMessage(msg, [](TEventHandler &handler, WPARAM wParam, LPARAM lParam) -> LRESULT {    \
        auto &self = owl_detail::Target<TMyClass>(handler);                                                  \
        (void)wParam;                                                                                        \
        (void)lParam;                                                                                        \
        return owl_detail::Invoke([&] { return self.method args; });                                         \
    })

#define EV_COMMAND(id, method)                                                                               \
    TResponseEntry::ForCommand(id, [](TEventHandler &handler, WPARAM, LPARAM) -> LRESULT {                   \
        owl_detail::Target<TMyClass>(handler).method();                                                      \
        return 0;                                                                                            \
    })
#define EV_COMMAND_ENABLE(id, method)                                                                        \
    TResponseEntry::ForCommandEnable(id, [](TEventHandler &handler, WPARAM, LPARAM lParam) -> LRESULT {      \
        owl_detail::Target<TMyClass>(handler).method(*reinterpret_cast<TCommandEnabler *>(lParam));          \
        return 0;                                                                                            \
    })
// A range of command ids (menu entries or buttons) for one handler that takes the id.
#define EV_COMMAND_RANGE(first, last, method)                                                                \
    TResponseEntry::ForCommandRange(                                                                         \
        first, last, [](TEventHandler &handler, WPARAM wParam, LPARAM) -> LRESULT {                          \
            owl_detail::Target<TMyClass>(handler).method(static_cast<UINT>(LOWORD(wParam)));                 \
            return 0;                                                                                        \
        })
#define EV_COMMAND_AND_ID(id, method) EV_COMMAND_RANGE(id, id, method)
#define EV_CHILD_NOTIFY(id, code, method)                                                                    \
    TResponseEntry::ForChildNotify(id, code, [](TEventHandler &handler, WPARAM, LPARAM) -> LRESULT {         \
        owl_detail::Target<TMyClass>(handler).method();                                                      \
        return 0;                                                                                            \
    })
#define EV_BN_CLICKED(id, method) EV_CHILD_NOTIFY(id, BN_CLICKED, method)
#define EV_EN_CHANGE(id, method) EV_CHILD_NOTIFY(id, EN_CHANGE, method)
#define EV_STN_CLICKED(id, method) EV_CHILD_NOTIFY(id, STN_CLICKED, method)
#define EV_EN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, EN_KILLFOCUS, method)
#define EV_CBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_SELCHANGE, method)
#define EV_CBN_SELENDOK(id, method) EV_CHILD_NOTIFY(id, CBN_SELENDOK, method)
#define EV_CBN_EDITCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_EDITCHANGE, method)
#define EV_CBN_DROPDOWN(id, method) EV_CHILD_NOTIFY(id, CBN_DROPDOWN, method)
#define EV_LBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, LBN_SELCHANGE, method)
#define EV_LBN_DBLCLK(id, method) EV_CHILD_NOTIFY(id, LBN_DBLCLK, method)
#define EV_EN_SETFOCUS(id, method) EV_CHILD_NOTIFY(id, EN_SETFOCUS, method)

// WM_NOTIFY from the control with the id and the code; the handler takes the notification's record (the
// header, or the record that starts with it) and may answer a value (UDN_DELTAPOS and TCN_SELCHANGING
// refuse with true).
#define EV_NOTIFY_AS(id, code, record, method)                                                               \
    TResponseEntry::ForNotify(id, code, [](TEventHandler &handler, WPARAM, LPARAM lParam) -> LRESULT {       \
        auto &self = owl_detail::Target<TMyClass>(handler);                                                  \
        return owl_detail::Invoke([&] { return self.method(*reinterpret_cast<record *>(lParam)); });         \
    })
#define EV_NOTIFY(id, code, method) EV_NOTIFY_AS(id, code, NMHDR, method)
#define EV_NM_CLICK(id, method) EV_NOTIFY(id, NM_CLICK, method)
#define EV_NM_DBLCLK(id, method) EV_NOTIFY(id, NM_DBLCLK, method)
#define EV_NM_RCLICK(id, method) EV_NOTIFY(id, NM_RCLICK, method)
#define EV_TCN_SELCHANGE(id, method) EV_NOTIFY(id, TCN_SELCHANGE, method)
#define EV_TCN_SELCHANGING(id, method) EV_NOTIFY(id, TCN_SELCHANGING, method)
#define EV_LVN_ITEMCHANGED(id, method) EV_NOTIFY_AS(id, LVN_ITEMCHANGED, NMLISTVIEW, method)
#define EV_LVN_COLUMNCLICK(id, method) EV_NOTIFY_AS(id, LVN_COLUMNCLICK, NMLISTVIEW, method)
#define EV_TVN_SELCHANGED(id, method) EV_NOTIFY_AS(id, TVN_SELCHANGED, NMTREEVIEW, method)
#define EV_TVN_ITEMEXPANDED(id, method) EV_NOTIFY_AS(id, TVN_ITEMEXPANDED, NMTREEVIEW, method)
#define EV_TVN_ITEMEXPANDING(id, method) EV_NOTIFY_AS(id, TVN_ITEMEXPANDING, NMTREEVIEW, method)
#define EV_TVN_BEGINLABELEDIT(id, method) EV_NOTIFY_AS(id, TVN_BEGINLABELEDIT, NMTVDISPINFO, method)
#define EV_TVN_ENDLABELEDIT(id, method) EV_NOTIFY_AS(id, TVN_ENDLABELEDIT, NMTVDISPINFO, method)
#define EV_UDN_DELTAPOS(id, method) EV_NOTIFY_AS(id, UDN_DELTAPOS, NMUPDOWN, method)

// Any message, the handler taking (WPARAM, LPARAM); for messages of WM_USER and up.
#define EV_MESSAGE(msg, method) OWL_MESSAGE_ENTRY(msg, method, (wParam, lParam))
// A registered window message by name, the handler taking (WPARAM, LPARAM).
#define EV_REGISTERED(name, method) OWL_MESSAGE_ENTRY(RegisterWindowMessage(name), method, (wParam, lParam))

#define EV_WM_PAINT OWL_MESSAGE_ENTRY(WM_PAINT, EvPaint, ())
// Scroll handlers take (SB_ code, the 32-bit thumb position, the scrolling control or null for the
// window's own bar).
#define EV_WM_HSCROLL                                                                                        \
    OWL_MESSAGE_ENTRY(WM_HSCROLL, EvHScroll,                                                                 \
                      (static_cast<UINT>(LOWORD(wParam)),                                                    \
                       owl_detail::ThumbPosition(self, SB_HORZ, wParam, lParam),                             \
                       reinterpret_cast<HWND>(lParam)))
#define EV_WM_VSCROLL                                                                                        \
    OWL_MESSAGE_ENTRY(WM_VSCROLL, EvVScroll,                                                                 \
                      (static_cast<UINT>(LOWORD(wParam)),                                                    \
                       owl_detail::ThumbPosition(self, SB_VERT, wParam, lParam),                             \
                       reinterpret_cast<HWND>(lParam)))
// The cursor handler takes (the window under the mouse, hit-test code, mouse message) and answers true
// when it set the cursor.
#define EV_WM_SETCURSOR                                                                                      \
    OWL_MESSAGE_ENTRY(WM_SETCURSOR, EvSetCursor,                                                             \
                      (reinterpret_cast<HWND>(wParam), static_cast<UINT>(LOWORD(lParam)),                    \
                       static_cast<UINT>(HIWORD(lParam))))
#define EV_WM_MOUSELEAVE OWL_MESSAGE_ENTRY(WM_MOUSELEAVE, EvMouseLeave, ())
// The erase handler takes the context to erase with and answers true when it erased.
#define EV_WM_ERASEBKGND OWL_MESSAGE_ENTRY(WM_ERASEBKGND, EvEraseBkgnd, (*reinterpret_cast<TDC *>(wParam)))
#define EV_WM_CANCELMODE OWL_MESSAGE_ENTRY(WM_CANCELMODE, EvCancelMode, ())
#define EV_WM_CAPTURECHANGED                                                                                 \
    OWL_MESSAGE_ENTRY(WM_CAPTURECHANGED, EvCaptureChanged, (reinterpret_cast<HWND>(lParam)))
#define EV_WM_SIZE                                                                                           \
    OWL_MESSAGE_ENTRY(WM_SIZE, EvSize, (static_cast<UINT>(wParam), TSize(LOWORD(lParam), HIWORD(lParam))))
#define EV_WM_MOVE OWL_MESSAGE_ENTRY(WM_MOVE, EvMove, (TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
#define OWL_MOUSE_ENTRY(msg, method)                                                                         \
    OWL_MESSAGE_ENTRY(msg, method,                                                                           \
                      (static_cast<UINT>(wParam), TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
#define EV_WM_MOUSEMOVE OWL_MOUSE_ENTRY(WM_MOUSEMOVE, EvMouseMove)
#define EV_WM_LBUTTONDOWN OWL_MOUSE_ENTRY(WM_LBUTTONDOWN, EvLButtonDown)
#define EV_WM_LBUTTONUP OWL_MOUSE_ENTRY(WM_LBUTTONUP, EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK OWL_MOUSE_ENTRY(WM_LBUTTONDBLCLK, EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN OWL_MOUSE_ENTRY(WM_RBUTTONDOWN, EvRButtonDown)
#define EV_WM_RBUTTONUP OWL_MOUSE_ENTRY(WM_RBUTTONUP, EvRButtonUp)
#define EV_WM_RBUTTONDBLCLK OWL_MOUSE_ENTRY(WM_RBUTTONDBLCLK, EvRButtonDblClk)
#define EV_WM_MBUTTONDOWN OWL_MOUSE_ENTRY(WM_MBUTTONDOWN, EvMButtonDown)
#define EV_WM_MBUTTONUP OWL_MOUSE_ENTRY(WM_MBUTTONUP, EvMButtonUp)
#define EV_WM_MOUSEHOVER OWL_MOUSE_ENTRY(WM_MOUSEHOVER, EvMouseHover)
// The wheel handler takes (modifier keys, delta in 1/120 notches, screen point).
#define EV_WM_MOUSEWHEEL                                                                                     \
    OWL_MESSAGE_ENTRY(WM_MOUSEWHEEL, EvMouseWheel,                                                           \
                      (GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam),                          \
                       TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
// Key handlers take (virtual key or character, repeat count, the high word of lParam).
#define OWL_KEY_ENTRY(msg, method)                                                                           \
    OWL_MESSAGE_ENTRY(msg, method, (static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define EV_WM_KEYDOWN OWL_KEY_ENTRY(WM_KEYDOWN, EvKeyDown)
#define EV_WM_KEYUP OWL_KEY_ENTRY(WM_KEYUP, EvKeyUp)
#define EV_WM_CHAR OWL_KEY_ENTRY(WM_CHAR, EvChar)
#define EV_WM_SYSKEYDOWN OWL_KEY_ENTRY(WM_SYSKEYDOWN, EvSysKeyDown)
#define EV_WM_SYSKEYUP OWL_KEY_ENTRY(WM_SYSKEYUP, EvSysKeyUp)
#define EV_WM_SETFOCUS OWL_MESSAGE_ENTRY(WM_SETFOCUS, EvSetFocus, (reinterpret_cast<HWND>(wParam)))
#define EV_WM_KILLFOCUS OWL_MESSAGE_ENTRY(WM_KILLFOCUS, EvKillFocus, (reinterpret_cast<HWND>(wParam)))
#define EV_WM_TIMER OWL_MESSAGE_ENTRY(WM_TIMER, EvTimer, (static_cast<UINT_PTR>(wParam)))
#define EV_WM_CLOSE OWL_MESSAGE_ENTRY(WM_CLOSE, EvClose, ())
#define EV_WM_DESTROY OWL_MESSAGE_ENTRY(WM_DESTROY, EvDestroy, ())
#define EV_WM_SHOWWINDOW                                                                                     \
    OWL_MESSAGE_ENTRY(WM_SHOWWINDOW, EvShowWindow, (wParam != 0, static_cast<UINT>(lParam)))
#define EV_WM_ACTIVATE                                                                                       \
    OWL_MESSAGE_ENTRY(WM_ACTIVATE, EvActivate,                                                               \
                      (LOWORD(wParam), HIWORD(wParam) != 0, reinterpret_cast<HWND>(lParam)))
// The context-menu handler takes (the window clicked, screen point).
#define EV_WM_CONTEXTMENU                                                                                    \
    OWL_MESSAGE_ENTRY(WM_CONTEXTMENU, EvContextMenu,                                                         \
                      (reinterpret_cast<HWND>(wParam), TPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))

// Registered window messages: the same name (compared without regard to case) always gives the same id,
// from kFirstRegisteredMessage up; 0 for an empty name or when the ids are used up. Any thread.
UINT RegisterWindowMessage(const char *name);
