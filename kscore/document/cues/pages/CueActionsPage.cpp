/*
 * Lets the user edit a cue's start and end macros on copies while the cue keeps its own. The
 * constructor reads the present macros and copies them, SetupWindow puts a macro view site over
 * each placeholder, and MakeChangeAction passes on both the present and the edited pair, so the
 * step can be done and undone.
 */
#include "kscore/document/cues/pages/CueActionsPage.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/ZafIds.h"

namespace {
// Where the sites go, in dialog units.
constexpr TRect kStartPlace{7, 19, 7 + 286, 19 + 94};
// Right and bottom are position plus size: this place spans 7 to 293 across and 129 to 223 down,
// inside the page's 300 by 233.
constexpr TRect kEndPlace{7, 129, 7 + 286, 129 + 94};
const DialogItem kCueActionsItems[] = {
    {"static", -1, "&Start Actions:", 7, 7, 100, 8, SS_LEFT},
    {"static", CueActionsPageId::StartActions, "", kStartPlace.left, kStartPlace.top, 286, 94, SS_LEFT},
    {"static", -1, "End Actions:", 7, 117, 100, 8, SS_LEFT},
    {"static", CueActionsPageId::EndActions, "", kEndPlace.left, kEndPlace.top, 286, 94, SS_LEFT},
};
const DialogResource kCueActionsPage{"", 0, 0, 300, 233, WS_CHILD, 8, kCueActionsItems};

// Gives null when there is no object factory or it makes no macro.
COMPtr<IMacro> newMacro()
{
    COMPtr<IMacro> macro;
    if (IObjectFactory *factory = GetObjectFactory())
        factory->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    return macro;
}

// A copy to edit: the macro's clone, or a new empty macro for an absent action (or one that cannot be
// copied, so that editing never reaches the cue's own before OK).
COMPtr<IMacro> editableCopyOf(IMacro *macro)
{
    COMPtr<IMacro> copy;
    if (macro && SUCCEEDED(macro->Clone(copy.put())) && copy)
        return copy;
    return newMacro();
}
} // namespace

CueActionsPage::CueActionsPage(KSPropertySheet *sheet, ICue *cue, IKestraneDocument *show, TModule *module)
    : KSPropertyPageBase(sheet, kCueActionsPage, u"Actions", module), mCue(cue), mShow(show),
      mPresent(CueMacros::Of(cue))
{
    mEdited.start = editableCopyOf(mPresent.start.get());
    mEdited.end = editableCopyOf(mPresent.end.get());
}

CueActionsPage::~CueActionsPage() = default;

void CueActionsPage::SetupWindow()
{
    KSPropertyPageBase::SetupWindow();
    const TRect places[] = {kStartPlace, kEndPlace};
    IMacro *shown[] = {mEdited.start.get(), mEdited.end.get()};
    COMPtr<IDocument> document = QueryAs<IDocument>(mShow.get());
    // MapDialogRect needs the finished window to turn dialog units into pixels, so this follows
    // the base class's setup. In all three arrays 0 is start and 1 is end.
    for (int which = 0; which < 2; ++which)
        mSites[which] = CreateMacroViewSite(this, MapDialogRect(places[which]), document.get(), shown[which]);
}

IAction *CueActionsPage::MakeChangeAction()
{
    return mCue ? new CueActionsAction(mCue.get(), mPresent, mEdited) : nullptr;
}
