#pragma once
// The fixture library's two dialogs. "Fixture Library" manages the library: browse by group, make new
// types, edit (double click) and remove them, copy them (the type list's menu). "Fixture Pallete" is the
// same browser with a name pattern, channel and number, previews of the chosen type's symbol and picture,
// and an Add button that adds fixtures of the chosen type to the show, or closes and hands the type to its
// caller. Types are dragged out of the type list onto the show's windows. Both follow every change of the
// library, made in them or in any other window. GUI thread only.

#include "kscore/dialogs/LibraryUILogic.h"
#include "kscore/document/ShowWindows.h"
#include "kscore/lib/windows/ContainerFollower.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "zaf/client/windows/PersistentWnd.h"

#include <functional>
#include <memory>
#include <optional>

struct IKestraneDocument;
class PictureControl;
class SymbolPreview;

namespace FixtureLibId {
inline constexpr int Grouping = 1031;
inline constexpr int Groups = 1003;
inline constexpr int Types = 1083;
inline constexpr int New = 102;
inline constexpr int Remove = 103;
inline constexpr int Name = 1074;
inline constexpr int NameLabel = 1129;
inline constexpr int Number = 106;
inline constexpr int NumberLabel = 1130;
inline constexpr int Channel = 1132;
inline constexpr int ChannelLabel = 1131;
inline constexpr int Add = 1067;
inline constexpr int Patch = 1176;
inline constexpr int SymbolPlace = 1142;
inline constexpr int PicturePlace = 1183;
} // namespace FixtureLibId

class FixtureLibBase : public TDialog
{
public:
    enum Options : DWORD
    {
        kCloseOnAdd = 1,
        kAddEnabled = 2,
        kHideNameAndNumber = 4,
    };
    static constexpr LONG kMaxChannel = 1024;
    static constexpr LONG kMaxNumber = 1024;
    // Posted to the dialog once the library changed.
    static constexpr UINT kLibraryChanged = WM_USER + 0x61;

    // startChannel is 0-based; -1 shows 0 and adds after the show's last used channel. The placement is
    // kept in the window positions of placedWith (a show, saved with it); none keeps no placement.
    FixtureLibBase(TWindow *parent, const DialogResource &resource, IContainer *library,
                   IKestraneDocument *show, const ORX::String &caption, LONG startChannel, DWORD options,
                   bool insertWithChannel, TModule *module, IUnknown *placedWith);

    // The key under which both dialogs keep their placement in a show's window positions (index 0), so
    // that moving one moves where the other opens next; 0 while the framework gives no ids.
    static DWORD PlacementKey();

    // Asked before a type joins the library (New..., Create Copy), over the dialog: false, having told the
    // user why, when the library cannot take it. None lets every type join.
    void SetLibraryAvailable(std::function<bool(HWND parent)> available);

    LibraryUILogic &Logic() { return mLogic; }
    LightListBox &Types() { return *mTypes; }
    TListWindow &Groups() { return *mGroups; }
    // The type chosen by the last Add; null when none was.
    IFixtureClass *GetSelected() const { return mSelected.get(); }
    // The channel field's number.
    LONG GetChannel() const;

    void CmNew();
    void CmRemove();
    void CmAdd();
    void CmEdit();
    void EvGroupClick(NMHDR &header);
    void CmGrouping();
    void CmTypeChanged();
    LRESULT EvLibraryChanged(WPARAM, LPARAM);

    DECLARE_RESPONSE_TABLE(FixtureLibBase);

protected:
    void SetupWindow() override;
    // Whether the type may go from the library; every type may here.
    virtual bool mayRemove(IFixtureClass *) { return true; }
    void hideItem(int id);
    // Lets go of the show, the library and the chosen type: a closed modeless palette holds none of them.
    void releaseShow();
    // Writes the library's changes to its file, through the show's owner (the show added to, else the show
    // the placement is kept in); with neither, the library is kept when the dialog closes.
    void keepLibrary();

    TModule *mModule;

private:
    // Adds the fixtures of the chosen type at the channel field's channel and moves the field on; false,
    // with the field where it was and the reason told, when the channel is none of the show's or the show
    // refuses the fixtures.
    bool addToShow(bool patch);

    // Whether the library takes a type now; the user told why not.
    bool libraryAvailable();

    LibraryUILogic mLogic;
    ContainerFollower mLibraryFollower;
    std::function<bool(HWND parent)> mLibraryAvailable;
    // Held while the dialog lives: its window reports its moves to it.
    COMPtr<IUnknown> mPlacedWith;
    std::optional<WindowPlacementKeeper> mPlacement;
    bool mPlacedAtCreation = false;
    COMPtr<IKestraneDocument> mShow;
    COMPtr<IFixtureClass> mSelected;
    ORX::String mCaptionText;
    LONG mStartChannel;
    DWORD mOptions;
    bool mInsertWithChannel;
    TComboBox *mGrouping;
    TListWindow *mGroups;
    LightListBox *mTypes;
    TEdit *mName;
    TEdit *mNumber;
    TEdit *mChannel;
    TButton *mAdd;
    TCheckBox *mPatch;
};

// Whether lights of an open show use a fixture type.
using FixtureTypeInUse = std::function<bool(IFixtureClass *type)>;

class FixtureLibraryDlg final : public FixtureLibBase
{
public:
    // inUse, when given, is asked before a type is removed: a type lights use is removed only after the
    // user agreed. The show in front, when given, keeps where the dialog stood.
    FixtureLibraryDlg(TWindow *parent, IContainer *library, TModule *module = nullptr,
                      FixtureTypeInUse inUse = {}, IUnknown *show = nullptr);

protected:
    void SetupWindow() override;
    bool mayRemove(IFixtureClass *type) override;

private:
    FixtureTypeInUse mInUse;
};

class FixturePalleteDlg final : public FixtureLibBase
{
public:
    FixturePalleteDlg(TWindow *parent, IContainer *library, IKestraneDocument *show,
                      const ORX::String &caption, LONG startChannel, DWORD options,
                      TModule *module = nullptr);

    SymbolPreview &GetSymbolPreview() { return *mSymbol; }
    PictureControl &GetPicturePreview() { return *mPicture; }
    // The one modeless palette while its window exists, else null.
    static FixturePalleteDlg *Modeless() { return sModeless; }
    // Whether the modeless palette adds to that show (any face of it), which is open.
    bool IsFor(IUnknown *show) const { return mShowLink && mShowLink->IsFor(show); }

    void EvDestroy();

    DECLARE_RESPONSE_TABLE(FixturePalleteDlg);

protected:
    void SetupWindow() override;

private:
    SymbolPreview *mSymbol;
    PictureControl *mPicture;
    // The modeless palette's place with its show, which closes it.
    std::unique_ptr<ShowWindowLink> mShowLink;

    friend FixturePalleteDlg *ShowFixturePalleteDlg(TWindow *, IKestraneDocument *, LONG, TModule *);
    static FixturePalleteDlg *sModeless;
};

// The modeless palette for the show (its class's library), adding from the start channel (0-based); when
// the show's palette is open already it is only brought to the top, and another show's gives way. The
// palette closes with its show. Null when it could not be made.
FixturePalleteDlg *ShowFixturePalleteDlg(TWindow *parent, IKestraneDocument *show, LONG startChannel,
                                         TModule *module = nullptr);
// The channel (0-based) after the last one the show's lights use; 0 for a show without lights.
LONG NextFreeChannel(IKestraneDocument &show);
// The library manager over the library's types, run modally; inUse and show as for the dialog, available as
// for SetLibraryAvailable.
void RunFixtureLibraryDlg(TWindow *parent, IContainer *library, TModule *module = nullptr,
                          FixtureTypeInUse inUse = {}, IUnknown *show = nullptr,
                          std::function<bool(HWND parent)> available = {});
// The palette run modally for the show (its class's library): the type chosen when Add closed it, else
// null. With addEnabled Add also adds fixtures of the type from the start channel (0-based, -1 after the
// last used one); hideNameAndNumber hides the name pattern and the number.
COMPtr<IFixtureClass> RunFixturePalleteDlg(TWindow *parent, const ORX::String &caption, bool addEnabled,
                                           bool hideNameAndNumber, LONG startChannel, IKestraneDocument *show,
                                           TModule *module = nullptr);
