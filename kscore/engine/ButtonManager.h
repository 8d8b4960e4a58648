#pragma once
// The engine's button pages: the container of pages (show object type 11), the chooser of the current page
// over it (an index adjuster class keyed "ButtonPages", its adjuster on the engine's adjuster site), and
// the lookups behind the engine's button operations. A plain member of the engine; GUI thread only.

#include "kscore/engine/IKSButton.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterFactory.h"

class ButtonManager
{
public:
    static constexpr DWORD kChooserAdjusterId = 0x80118028;
    static constexpr DWORD kChooserMessageId = 0x82000028;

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

private:
    COMPtr<IContainer> mPages;
    COMPtr<IAdjusterClass> mChooserClass;
    COMPtr<IAdjuster> mChooser;
};
