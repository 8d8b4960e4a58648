#include "platform/owl/TEdit.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <utility>

TEdit::~TEdit()
{
    // The widget of an edit on a dialog item outlives the edit; it must stop asking the validator.
    if (mValidator && GetWidget())
        AttachValidator(GetWidget(), nullptr);
}

void TEdit::SetupWindow()
{
    TStatic::SetupWindow();
    if (mValidator)
        AttachValidator(GetWidget(), mValidator.get());
}

bool TEdit::IsMultiLine() const
{
    // A control of a dialog's resource knows its style only through the widget it was made as.
    if (const QWidget *widget = GetWidget())
        return qobject_cast<const QPlainTextEdit *>(widget) != nullptr;
    return (Attr.Style & ES_MULTILINE) != 0;
}

void TEdit::SetValidator(TValidator *validator)
{
    std::unique_ptr<TValidator> previous = std::exchange(mValidator, std::unique_ptr<TValidator>(validator));
    if (GetWidget())
        AttachValidator(GetWidget(), mValidator.get());
}

bool TEdit::IsValid(bool reportError)
{
    if (!mValidator)
        return true;
    const ORX::String text = GetText();
    return reportError ? mValidator->Valid(text, this) : mValidator->IsValid(text);
}

bool TEdit::CanClose()
{
    if (!TStatic::CanClose())
        return false;
    if (!IsCreated() || !GetWidget() || !GetWidget()->isEnabled() || IsValid(true))
        return true;
    SetFocus();
    return false;
}
