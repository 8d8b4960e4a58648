#pragma once
// The colour chooser. The caller's data holds the flags (CC_xxx) and the colour; the dialog starts at the
// data's colour when CC_RGBINIT is set, else at black, and only OK gives the colour chosen back to the
// data. Like every common dialog it runs through the modal-loop service: a responder installed by a test
// works it (GetColor and SetColor are what the user sees and changes), else Qt's colour dialog does.

#include "platform/owl/TColor.h"
#include "platform/owl/TCommonDialog.h"

constexpr DWORD CC_RGBINIT = 0x00000001;

class TChooseColorDialog : public TCommonDialog
{
public:
    class TData
    {
    public:
        explicit TData(DWORD flags = 0, TColor color = TColor::Black) : Flags(flags), Color(color) {}

        DWORD Flags;
        // 0: the data carries no error of the dialog.
        DWORD Error = 0;
        TColor Color;
    };

    // An empty title is "Colour".
    TChooseColorDialog(TWindow *parent, TData &data, const ORX::String &title = {},
                       TModule *module = nullptr);

    TData &GetData() const { return mData; }
    // The colour the dialog shows, as the user changes it.
    TColor GetColor() const { return mColor; }
    void SetColor(TColor color) { mColor = color; }

protected:
    int RunQtDialog(QWidget *parent) override;
    bool Accept() override;

private:
    TData &mData;
    TColor mColor;
};
