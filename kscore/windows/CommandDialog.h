#pragma once
// The command window "Commands": the command history of the active show above an edit line. A typed line
// is posted to the show's engine with the request to keep it in the history when Enter is pressed, and when
// the edit loses the keyboard focus (Tab, a click into the history list before the click selects a line, a
// click into another window, the window closed) if it was typed since it last ran: a line Enter ran is not
// run again by leaving the edit, and an empty line runs nothing. The line stays in the edit, all selected,
// so that Enter runs it again. A double click on a history line runs that line again without adding it to
// the history. The list follows the active show: each time the application says another view became
// active, it shows that show's history. At most one exists in the process. Enter and Escape leave it open;
// closing it (the window manager's close) destroys it with its object.

#include "kscore/document/IKestraneDocument.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"

#include <functional>
#include <memory>

struct ISubject;

class CommandDialog final : public TDialog
{
public:
    enum Id : int
    {
        kEditId = 103,
        kHistoryId = 1204,
    };
    // The longest line run; the rest of a longer text is cut.
    static constexpr std::size_t kMaxLine = 512;

    // The show whose view is active (null when none is): asked at every line run and at every fill.
    using ActiveShow = std::function<COMPtr<IKestraneDocument>()>;

    // Shows the open window and gives its edit the focus, else makes one over the parent (which deletes it
    // with itself); a window closed is made again.
    // The application's subject (null: none) tells the window when another view becomes active.
    static CommandDialog *Show(TWindow *parent, ActiveShow activeShow, ISubject *application = nullptr);
    // The window while one is open.
    static CommandDialog *Instance() { return sInstance; }

    ~CommandDialog() override;

    // Shows the history of the active show (nothing when no show is active).
    void FillHistory();
    TEdit &Edit();
    TListBox &History();

protected:
    void SetupWindow() override;

private:
    class LineEdit;
    class HistoryList;

    class ActivationListener;

    CommandDialog(TWindow *parent, ActiveShow activeShow, ISubject *application);

    // Enter and Escape do nothing: the window stays for the next line.
    void CmOk() override {}
    void CmCancel() override {}
    void EvClose();
    void CmRunHistoryLine();
    void EvLineChanged();
    void EvLineLeft();
    // Enter: the line runs, whether or not it ran before.
    void RunTypedLine();
    // The line runs when it was typed since it last ran and is not empty.
    void RunLineTypedSinceItRan();
    void Run(const ORX::String &line, bool addToHistory);

    static CommandDialog *sInstance;

    ActiveShow mActiveShow;
    COMPtr<ISubject> mApplication;
    std::unique_ptr<ActivationListener> mListener;
    LineEdit *mEdit = nullptr;
    HistoryList *mHistory = nullptr;
    // The edit's text changed since its line last ran (or since the window opened).
    bool mTypedSinceRun = false;

    DECLARE_RESPONSE_TABLE(CommandDialog);
};

// The show's "Command Window" command: the command window over the parent (a window of the program),
// following the show that the show's application has active. E_FAIL when the window cannot be made.
HRESULT ShowCommandWindow(HWND parent, IUnknown *show);
