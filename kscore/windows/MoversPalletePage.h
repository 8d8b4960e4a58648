#pragma once
// The "Movers" page of the Palletes sheet: one row of buttons per group of moving lights (the engine's
// mover groups: the fixture types of more than one attribute, the largest group first), each row the
// group's name, then "All" and one button per fixture of the group. A press asks the show to select in its
// mimic the intensity of the group's fixture at that place, or of every fixture of the group for "All"
// (SelectMoverGroupMsg with the group's name and the place, -1 for "All"). The page has ten rows from the
// start and adds rows when there are more groups; it rebuilds them whenever the engine says its fixtures
// changed. Rows and buttons are never taken away, only hidden: a row past the groups shows no buttons and no
// name.
// Control ids: button k of row r is 100 x (r + 1) + k, so a row holds "All" and at most 99 fixtures' buttons
// (the fixtures after the 99th of a group are reached through "All" only). GUI thread.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPropertySheet.h"

#include <memory>
#include <vector>

struct IKestraneDocument;
struct IMessageHandler;
class TButton;
class TStatic;

// One row of the page: the group's name in its label, then its buttons from left to right.
class MoverEntry
{
public:
    // The row's label at (25, y + 3) and its first six buttons ("All", "1" to "5"), made at once.
    MoverEntry(TWindow &page, int idBase, int y, int buttonWidth, int buttonHeight);

    // Makes the buttons up to the one of the count'th fixture where they are missing, shows "All" and
    // those, and hides the rest; a count of 0 hides them all.
    void AddButtons(int count);
    void SetName(const ORX::String &name);

    const ORX::String &Name() const { return mName; }
    int IdBase() const { return mIdBase; }
    int Y() const { return mY; }
    TStatic &Label() const { return *mLabel; }
    const std::vector<TButton *> &Buttons() const { return mButtons; }

private:
    TWindow &mPage;
    TStatic *mLabel;
    std::vector<TButton *> mButtons;
    int mIdBase;
    int mX;
    int mY;
    int mButtonWidth;
    int mButtonHeight;
    ORX::String mName;
};

class MoversPalletePage final : public TPropertyPage
{
public:
    // The message a press sends the show: {group name, place in the group or -1 for every fixture}.
    static constexpr DWORD kSelectMoverGroupMsg = 0x8011003b;
    static constexpr int kFirstRows = 10;
    static constexpr int kIdsPerRow = 100;
    // The label's left edge and the first row's top, in pixels.
    static constexpr int kMargin = 25;
    static constexpr int kRowGap = 4;

    MoversPalletePage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module = nullptr);
    ~MoversPalletePage() override;

    const std::vector<std::unique_ptr<MoverEntry>> &Rows() const { return mRows; }
    int ButtonWidth() const { return mButtonWidth; }
    int ButtonHeight() const { return mButtonHeight; }

    // Rows for every mover group the engine has, each named and showing its buttons; the rows after them
    // hide theirs and clear their names.
    void Rebuild();

    // Every command of the page is a press of a row's button; ids of no row are ignored.
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    void EvDestroy();

    DECLARE_RESPONSE_TABLE(MoversPalletePage);

protected:
    void SetupWindow() override;

private:
    class Listener;

    void addRow();
    void stopListening();

    IKestraneDocument *mDocument;
    // The show's message sink, borrowed: the sheet holds the show.
    IMessageHandler *mTarget = nullptr;
    std::unique_ptr<Listener> mListener;
    bool mListening = false;
    int mButtonWidth = 0;
    int mButtonHeight = 0;
    std::vector<std::unique_ptr<MoverEntry>> mRows;
};
