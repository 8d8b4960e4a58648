/*
 * Asks for one line of text or one whole number in a small modal prompt. Both dialogs share one
 * template and TextPromptDialog, whose ShowAndLayOut works on live windows and so is called from
 * each SetupWindow after the base has run. The caller's variable is held by reference and must
 * outlive the dialog. CmOk writes it only after the base has ended the dialog with IDOK.
 */
#include "kscore/dialogs/TextStringDialog.h"

#include "platform/owl/TextMetrics.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
const DialogItem kPromptItems[] = {
    {"static", TextStringDialogId::Prompt, "Static", 7, 9, 60, 8, SS_LEFT},
    {"edit", TextStringDialogId::Answer, "", 72, 7, 134, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", IDOK, "OK", 102, 32, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 156, 32, 50, 14, WS_TABSTOP},
};
const DialogResource kPromptDialog{
    "Dialog", 0, 0, 213, 55, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kPromptItems};

// Takes an item's place from the template and turns its dialog units into pixels, so the layout
// starts from the template's sizes and not from wherever a control stands now. An unknown id gives
// a default rectangle.
TRect ItemRect(const TDialog &dialog, int id)
{
    for (const DialogItem &item : kPromptDialog.items)
        if (item.id == id)
            return dialog.MapDialogRect(TRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
    return {};
}

// What C's atoi makes of the text: blanks, a sign and the digits up to the first other character; no
// digits give 0. Held at the ends of LONG instead of overflowing.
LONG LeadingNumber(const std::string &text)
{
    std::size_t i = 0;
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // One sign at most is taken: "-12abc" gives -12, while "--5" stops at the second sign and
    // gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Lies beyond both ends of LONG, so a number held here still clamps to the right end, and ten
    // times it is far from overflowing 64 bits. "99999999999" is held at 4294967296 and comes out
    // as 2147483647.
    constexpr std::int64_t kBeyond = std::int64_t(1) << 32;
    std::int64_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min(number * 10 + (text[i] - '0'), kBeyond);
    if (negative)
        number = -number;
    return static_cast<LONG>(std::clamp<std::int64_t>(number, INT32_MIN, INT32_MAX));
}
} // namespace

TextPromptDialog::TextPromptDialog(TWindow *parent, const ORX::String &caption, TModule *module)
    : TDialog(parent, kPromptDialog, module), mCaptionText(caption),
      mPrompt(new TStatic(this, TextStringDialogId::Prompt)),
      mAnswer(new StringEdit(this, TextStringDialogId::Answer)), mOk(new TButton(this, IDOK)),
      mCancel(new TButton(this, IDCANCEL))
{
}

void TextPromptDialog::ShowAndLayOut(const ORX::String &promptText, int promptLength,
                                     const ORX::String &answer, int answerWidth)
{
    mAnswer->SetText(answer);
    mPrompt->SetText(promptText);
    SetCaption(mCaptionText);

    const int acw = GetWindowTextMetrics(*this).tmAveCharWidth;
    const int editWidth = (answerWidth + 2) * acw;
    // The extra character and the 10 pixels are slack, since the average width only estimates the
    // real length of the prompt.
    const int labelWidth = (promptLength + 1) * acw + 10;
    const TRect ok = ItemRect(*this, IDOK);
    const TRect edit = ItemRect(*this, TextStringDialogId::Answer);
    const TRect prompt = ItemRect(*this, TextStringDialogId::Prompt);
    // With acw 6, an answer of 30, a prompt of 10 and an OK button 75 pixels wide, the edit is 192
    // and the label 76, so the dialog is 192 + 36 + 76 = 304 wide. An answer of 5 needs only 154,
    // and the three buttons' 225 wins.
    const int dialogWidth = std::max(editWidth + 6 * acw + labelWidth, 3 * ok.Width());

    // Everything is placed from the right edge, so spare width gathers on the left. In the 304
    // pixel example the edit starts at 94 and the prompt at 8.
    const int editLeft = dialogWidth - editWidth - 3 * acw;
    mAnswer->MoveWindow(editLeft, edit.top, editWidth, edit.Height());
    mPrompt->MoveWindow(editLeft - labelWidth - 10, prompt.top, labelWidth, prompt.Height());
    // OK and Cancel are of one size.
    const int cancelLeft = dialogWidth - 3 * acw - ok.Width();
    mCancel->MoveWindow(cancelLeft, ok.top, ok.Width(), ok.Height());
    mOk->MoveWindow(cancelLeft - acw - ok.Width(), ok.top, ok.Width(), ok.Height());
    const TRect place = GetWindowRect();
    MoveWindow(place.left, place.top, dialogWidth, GetClientRect().Height());
}

// The limit is clamped, so 0 becomes 1 and 1000 becomes 255: a caller can lower the default but
// not raise it.
TextStringDialog::TextStringDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt,
                                   ORX::String &text, int width, TModule *module, int limit)
    : TextPromptDialog(parent, caption, module), mPromptText(prompt), mText(text), mWidth(width),
      mLimit(std::clamp(limit, 1, StringEdit::kDefaultLimit))
{
}

void TextStringDialog::SetupWindow()
{
    TextPromptDialog::SetupWindow();
    // A longer text that the caller already holds (a name read from a show) is shown whole: the field
    // then takes no more than that.
    GetAnswer().LimitText(std::max(mLimit, static_cast<int>(mText.length())));
    ShowAndLayOut(mPromptText, static_cast<int>(mPromptText.length()), mText, mWidth);
}

void TextStringDialog::CmOk()
{
    // Read before the base call, while the dialog is certainly still open.
    const ORX::String typed = GetAnswer().GetText();
    TextPromptDialog::CmOk();
    // If the base left the dialog open, the caller's text must stay as it was.
    if (IsModalEnded() && GetModalResult() == IDOK)
        mText = typed;
}

IntDialog::IntDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt, LONG &value,
                     TModule *module)
    : TextPromptDialog(parent, caption, module), mPromptText(prompt), mValue(value)
{
}

void IntDialog::SetupWindow()
{
    TextPromptDialog::SetupWindow();
    // The colon is not counted in the length passed; the label's one extra character makes room
    // for it. The starting value is shown unchecked, as only OK tests the range.
    ShowAndLayOut(mPromptText + ":", static_cast<int>(mPromptText.length()),
                  ORX::String(std::to_string(mValue)), kWidth);
}

void IntDialog::CmOk()
{
    // An empty field or one without leading digits reads as 0, which is below the minimum and so
    // refused. "12abc" is taken as 12.
    const LONG typed = LeadingNumber(GetAnswer().GetText().narrow());
    if (typed < kMinimum || typed > kMaximum)
    {
        MessageBox(ORX::String("Value is out of range, the value must be between " +
                               std::to_string(kMinimum) + " and " + std::to_string(kMaximum)),
                   "Kestrane", MB_OK);
        // Leaving without the base call is what keeps the dialog open, with the typed text still
        // in the field.
        return;
    }
    TextPromptDialog::CmOk();
    if (IsModalEnded() && GetModalResult() == IDOK)
        mValue = typed;
}

int RunTextStringDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt,
                        ORX::String &text, int width, TModule *module, int limit)
{
    TextStringDialog dialog(parent, caption, prompt, text, width, module, limit);
    return dialog.Execute();
}

int RunIntDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt, LONG &value,
                 TModule *module)
{
    IntDialog dialog(parent, caption, prompt, value, module);
    return dialog.Execute();
}
