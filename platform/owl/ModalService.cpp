/*
 * Runs message boxes and modal windows, either for the user through Qt or through an installed
 * ModalResponder that answers instead. MessageBox packs its arguments into a request and hands it
 * to one or the other. RunModalLoop puts a record on a shared stack, waits, and takes its answer
 * from that record, where EndModalLoop left it. The responder pointer and the stack are globals
 * without a lock.
 */
#include "platform/owl/ModalService.h"

#include "platform/owl/MessageBoxWidget.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <map>
#include <optional>

namespace {
ModalResponder *gResponder = nullptr;

QMessageBox::StandardButton standardButton(int result)
{
    switch (result)
    {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

QMessageBox::Icon iconOf(UINT flags)
{
    switch (flags & MB_ICONMASK)
    {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int showMessageBox(const MessageBoxRequest &request)
{
    QWidget *owner = WidgetFromHandle(request.owner);
    owl_detail::MessageBoxWidget box(iconOf(request.flags), QString::fromStdU16String(request.caption.u16()),
                                     QString::fromStdU16String(request.text.u16()),
                                     owner ? owner->window() : nullptr);
    std::vector<int> buttons = MessageBoxButtons(request.flags);
    for (int result : buttons)
        box.addButton(standardButton(result));
    // The shift turns the default-button flag into an index: MB_DEFBUTTON2 (0x100) gives 1. An
    // index past the last button sets no default.
    std::size_t defaultIndex = (request.flags & MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(standardButton(buttons[defaultIndex]));
    box.setEscapeButton(box.button(standardButton(MessageBoxCloseAnswer(request.flags))));
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (int result : buttons)
    {
        if (clicked && clicked == box.button(standardButton(result)))
            return result;
    }
    return MessageBoxCloseAnswer(request.flags);
}
} // namespace

int ModalResponder::RunCommonDialog(TCommonDialog &)
{
    return IDCANCEL;
}

ModalResponder *CurrentModalResponder()
{
    return gResponder;
}

// Each scope remembers the responder it replaced, so nested scopes must end in reverse order to
// restore the right one.
ScopedModalResponder::ScopedModalResponder(ModalResponder &responder) : mPrevious(gResponder)
{
    gResponder = &responder;
}

ScopedModalResponder::~ScopedModalResponder()
{
    gResponder = mPrevious;
}

std::vector<int> MessageBoxButtons(UINT flags)
{
    switch (flags & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

// The answer for a box closed without a choice: IDNO for MB_YESNO, IDABORT for
// MB_ABORTRETRYIGNORE. A lone OK matches no preference and is answered by front(), which is valid
// because the button list is never empty.
int MessageBoxCloseAnswer(UINT flags)
{
    std::vector<int> buttons = MessageBoxButtons(flags);
    for (int preferred : {IDCANCEL, IDNO, IDABORT})
    {
        if (std::find(buttons.begin(), buttons.end(), preferred) != buttons.end())
            return preferred;
    }
    return buttons.front();
}

int MessageBox(HWND owner, const ORX::String &text, const ORX::String &caption, UINT flags)
{
    MessageBoxRequest request{owner, text, caption, flags};
    CancelMode();
    if (ModalResponder *responder = CurrentModalResponder())
        return responder->AnswerMessageBox(request);
    return showMessageBox(request);
}

namespace {
// The modal loops that run for windows, innermost last, and the result each was ended with.
struct ModalLoop
{
    TWindow *window;
    QEventLoop *loop;
    // Empty until the loop is ended, which also marks the record as still open to EndModalLoop.
    std::optional<int> result;
};
std::vector<ModalLoop> gModalLoops;
} // namespace

int ModalResponder::RunModalWindow(TWindow &window)
{
    // Ends the window's loop at once. RunModalLoop ignores the value returned here and reads the
    // record, so an override has to call EndModalLoop for its result to count.
    EndModalLoop(window, IDCANCEL);
    return IDCANCEL;
}

int RunModalLoop(TWindow &window)
{
    CancelMode();
    QEventLoop loop;
    gModalLoops.push_back({&window, &loop, std::nullopt});
    if (ModalResponder *responder = CurrentModalResponder())
        responder->RunModalWindow(window);
    else
        loop.exec(QEventLoop::DialogExec);
    std::optional<int> result;
    // Searched by the loop's address, since one window may have several records on the stack.
    for (auto it = gModalLoops.rbegin(); it != gModalLoops.rend(); ++it)
        if (it->loop == &loop)
        {
            result = it->result;
            // A reverse iterator's base() points one element further on, so stepping first makes
            // erase hit this very record.
            gModalLoops.erase(std::next(it).base());
            break;
        }
    return result.value_or(IDCANCEL);
}

// Ends the innermost loop of the window that has no result yet. A first result is never
// overwritten: a second call reaches an outer loop of the same window, or answers false.
bool EndModalLoop(TWindow &window, int result)
{
    for (auto it = gModalLoops.rbegin(); it != gModalLoops.rend(); ++it)
        if (it->window == &window && !it->result)
        {
            it->result = result;
            it->loop->exit(result);
            return true;
        }
    return false;
}
