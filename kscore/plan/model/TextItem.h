#pragma once
// A box of free text: lines separated by a carriage return and a line feed, in a resizable box.
//
// Record: the item record, then u32 version (1), double text height, the text.

#include "kscore/plan/model/TwoPointItems.h"
#include "platform/OrxString.h"

class TextItem : public G6DrawingItem
{
public:
    static constexpr WORD kClassNumber = 8;
    static constexpr DWORD kVersion = 1;
    TextItem() : G6DrawingItem(true) {}
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // Anywhere in its box.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    const ORX::String &Text() const { return mText; }
    void SetText(const ORX::String &text) { mText = text; }
    // The lines of the text: one more than it has line ends.
    std::vector<ORX::String> Lines() const;
    double TextHeight() const { return mHeight; }
    void SetTextHeight(double height) { mHeight = height; }
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

protected:
    TextItem(const TextItem &) = default;

private:
    ORX::String mText = ORX::String("Right Click to Edit text");
    double mHeight = 0.003;
};
