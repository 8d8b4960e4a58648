#pragma once
// The engine's button pages: the container of pages (show object type 11), the chooser of the current page
// over it (an index adjuster class keyed "ButtonPages", its adjuster on the engine's adjuster site), the
// lookups behind the engine's button operations and commands, and the button part of the show. A plain
// member of the engine; GUI thread only.
//
// Button part of the show: u32 version 1, then the page container in its own form. A version of 2 or more
// throws NeedAppUpdate; a damaged part fails the read and leaves the pages as they were. The current page
// is not stored.

#include "kscore/engine/Button.h"
#include "kscore/engine/IKSButton.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterFactory.h"
#include "zaf/interfaces/IBinStream.h"

#include <utility>

class ButtonManager
{
public:
    static constexpr DWORD kChooserAdjusterId = 0x80118028;
    static constexpr DWORD kChooserMessageId = 0x82000028;
    static constexpr DWORD kVersion = 1;

    // Makes the container and the chooser and adds the chooser to the site. Without a framework to make
    // the container there are no pages and no chooser.
    explicit ButtonManager(AdjusterSite &site);
    ButtonManager(const ButtonManager &) = delete;
    ButtonManager &operator=(const ButtonManager &) = delete;

    IContainer *Pages() const { return mPages.get(); }
    // Borrowed; null without a framework.
    IAdjuster *Chooser() const { return mChooser.get(); }
    IAdjusterClass *ChooserClass() const { return mChooserClass.get(); }

    // Selects the first page of that name in the chooser; false, and nothing changes, when none has it.
    bool LoadPage(const ORX::String &name);
    // The chooser's selected index.
    DWORD CurrentPage() const;
    // The button at a 0-based number of the chooser's page, borrowed; null when the chooser selects no
    // page or the number is not below the page's button count.
    IKSButton *GetButton(DWORD number) const;
    // "Create new button page": the container's undoable insert appending a new page of 32 buttons with
    // that name as it stands.
    COMPtr<IAction> CreateNewButtonPageAction(const ORX::String &name);

    // The button at the 0-based number of the first page with that name, borrowed; null when no page has
    // the name or the number is not below the page's button count.
    IKSButton *FindButton(const ORX::String &page, DWORD number) const;
    // The show's player of button actions for the operations below (the host's player without one).
    void SetActionPlayer(ButtonActionPlayer player) { mActionPlayer = std::move(player); }
    // Down, Up or Press on that button, its actions played through the show's player; false, and nothing
    // happens, when FindButton finds none.
    bool ButtonDown(const ORX::String &page, DWORD number);
    bool ButtonUp(const ORX::String &page, DWORD number);
    bool PressButton(const ORX::String &page, DWORD number);

    HRESULT Write(IBinOutStream *stream) const;
    HRESULT Read(IBinInStream *stream);

private:
    // The button at the number of the page's container, borrowed; null when there is none.
    static IKSButton *buttonOf(IButtonPage *page, DWORD number);

    ButtonActionPlayer mActionPlayer;

    COMPtr<IContainer> mPages;
    COMPtr<IAdjusterClass> mChooserClass;
    COMPtr<IAdjuster> mChooser;
};
