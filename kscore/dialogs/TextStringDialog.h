#pragma once
// The one-line prompts: a text (names of new objects, new names, to-do texts) and a whole number from 1
// to 100 (how many channels to insert). Both show the prompt on the left and the answer's field on the
// right and size themselves to the prompt and to the expected length of the answer. The text prompt takes
// at most the caller's limit of characters (255 unless the caller gives fewer); a text it is given that is
// longer is shown whole, never cut. The caller's value changes on OK only; Cancel and Escape leave it.

#include "kscore/dialogs/StringEdit.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TStatic.h"

namespace TextStringDialogId {
inline constexpr int Prompt = 1014;
inline constexpr int Answer = 103;
} // namespace TextStringDialogId

// The prompt, the answer field and the buttons of both prompts, and their layout.
class TextPromptDialog : public TDialog
{
public:
    TStatic &GetPrompt() { return *mPrompt; }
    StringEdit &GetAnswer() { return *mAnswer; }

protected:
    TextPromptDialog(TWindow *parent, const ORX::String &caption, TModule *module);

    // Shows the caption, the prompt text and the answer, then places the prompt, the answer field wide
    // enough for answerWidth average characters and the buttons to the right, widening the dialog to fit a
    // prompt of promptLength characters (never narrower than three OK buttons).
    void ShowAndLayOut(const ORX::String &promptText, int promptLength, const ORX::String &answer,
                       int answerWidth);

private:
    ORX::String mCaptionText;
    TStatic *mPrompt;
    StringEdit *mAnswer;
    TButton *mOk;
    TButton *mCancel;
};

class TextStringDialog : public TextPromptDialog
{
public:
    TextStringDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt,
                     ORX::String &text, int width, TModule *module = nullptr,
                     int limit = StringEdit::kDefaultLimit);

    // Every text is taken, the empty one too.
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ORX::String mPromptText;
    ORX::String &mText;
    int mWidth;
    int mLimit;
};

class IntDialog : public TextPromptDialog
{
public:
    static constexpr LONG kMinimum = 1;
    static constexpr LONG kMaximum = 100;
    static constexpr int kWidth = 5;

    IntDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt, LONG &value,
              TModule *module = nullptr);

    // The text read as C's atoi reads it; a number outside 1 to 100 is refused with a message and the
    // dialog stays open.
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ORX::String mPromptText;
    LONG &mValue;
};

// Each builds its dialog, runs it and answers IDOK or IDCANCEL; the text or value changes on IDOK only.
// The width is the field's in average characters, the limit the most characters it takes.
int RunTextStringDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt,
                        ORX::String &text, int width, TModule *module = nullptr,
                        int limit = StringEdit::kDefaultLimit);
int RunIntDialog(TWindow *parent, const ORX::String &caption, const ORX::String &prompt, LONG &value,
                 TModule *module = nullptr);
