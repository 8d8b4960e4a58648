#pragma once
// "Edit Profiles": the show's dimmer profiles by name beside the curve of the selected one. The dialog
// works on copies: a profile is added under a name not yet in the list, removed (not while channels or
// dimmers use it), and its curve edited in the curve control. OK copies the curves and names back and adds
// and removes profiles in the show, while the engine's passes wait; Cancel leaves every profile as it was.
// None of it is an undoable step of the show.

#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

#include <map>
#include <vector>

class AdjusterItemList;
class ProfileControl;
struct IContainer;
struct IKestraneDocument;
struct IProfile;

namespace EditProfilesId {
inline constexpr int List = 1140;
inline constexpr int Add = 102;
inline constexpr int Remove = 1118;
} // namespace EditProfilesId

class EditProfilesDialog : public TDialog
{
public:
    static constexpr int kCurveSize = 512;
    static constexpr int kGap = 10;
    static constexpr int kNameWidth = 32;

    EditProfilesDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
    ~EditProfilesDialog() override;

    ProfileControl &Curve() { return *mCurve; }
    IContainer *Working() const { return mWorking.get(); }

    // Whether OK changed the show's profiles (a name, a curve, a profile added or removed).
    bool Changed() const { return mChanged; }

    void CmOk() override;
    void CmAdd();
    void CmRemove();
    void EvSelChange();

    DECLARE_RESPONSE_TABLE(EditProfilesDialog);

protected:
    void SetupWindow() override;

private:
    IProfile *selected() const;

    IKestraneDocument *mDocument;
    COMPtr<IContainer> mWorking;
    std::vector<COMPtr<IProfile>> mRemoved;
    std::vector<COMPtr<IProfile>> mAdded;
    // Each show profile's copy, and the other way round.
    std::map<IProfile *, COMPtr<IProfile>> mCloneOf;
    std::map<IProfile *, IProfile *> mShowProfileOf;
    AdjusterItemList *mList;
    ProfileControl *mCurve;
    bool mChanged = false;
};

// Answers whether OK changed the show's profiles, which are the show's and no undo step: the caller marks
// the show changed.
bool RunEditProfilesDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
