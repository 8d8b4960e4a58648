#pragma once
// Static texts ("static"), and the base of the edit class: a control with a text that may be bound to a
// string for transfer.

#include "platform/owl/TControl.h"

class TStatic : public TControl
{
public:
    TStatic(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h,
            DWORD style = SS_LEFT)
        : TControl(parent, "static", id, text, x, y, w, h, style)
    {
    }
    TStatic(TWindow *parent, int resourceId) : TControl(parent, resourceId) {}

    void BindTransfer(ORX::String *text) { mTransfer = text; }
    void Transfer(TTransferDirection direction) override
    {
        TransferValue(
            direction, mTransfer, [this] { return GetText(); },
            [this](const ORX::String &text) { SetText(text); });
    }

protected:
    TStatic(TWindow *parent, const char *className, int id, const ORX::String &text, int x, int y, int w,
            int h, DWORD style)
        : TControl(parent, className, id, text, x, y, w, h, style)
    {
    }

private:
    ORX::String *mTransfer = nullptr;
};
