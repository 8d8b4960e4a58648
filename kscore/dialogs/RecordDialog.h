#pragma once
// The Record dialog: asks what the live look becomes and where it goes, and writes the answer into the
// record command's RecordSettings. It records nothing itself and changes nothing in the show; it only
// remembers, in the show's settings registrar, the default times and fade type (Make defaults) and, on OK,
// the mode, the sequence and the page chosen, for the next time. Names of new sequences and submaster pages
// that the operator confirms are only collected in the settings; the record command makes them.

#include "kscore/dialogs/StringEdit.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/RecordSettings.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TStatic.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IKSObjects.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

namespace RecordDialogId {
inline constexpr int Resource = 9;
inline constexpr int RecordAs = 1046;
inline constexpr int NumberLabel = 1055;
inline constexpr int CueNumberEdit = 1061;
inline constexpr int IndexList = 1053;
inline constexpr int PageLabel = 1056;
inline constexpr int PageList = 1048;
inline constexpr int NameLabel = 1057;
inline constexpr int Name = 1049;
inline constexpr int FadeTypeLabel = 1065;
inline constexpr int FadeType = 1064;
inline constexpr int MakeDefaults = 1066;
inline constexpr int UpTimeLabel = 1062;
inline constexpr int UpTime = 1050;
inline constexpr int DownTimeLabel = 1059;
inline constexpr int DownTime = 1051;
inline constexpr int WaitLabel = 1060;
inline constexpr int Wait = 1052;
inline constexpr int NewButton = 1063;
} // namespace RecordDialogId

// The parts of the show the dialog reads, each borrowed; any may be null (nothing of it is listed, found or
// remembered).
struct RecordDialogShow
{
    // Cue numbers in use, and the scene cues whose times a typed number takes over.
    ICueManager *cues = nullptr;
    // ISubMasterPage objects, in the show's order.
    IContainer *submasterPages = nullptr;
    // The show's effects: its sequences among sub scenes.
    IContainer *effects = nullptr;
    // The named-object registry: the names of the cue pallete entries.
    IKSObjects *objects = nullptr;
    // Where the dialog remembers its values.
    ISettingsRegistrar *settings = nullptr;
};

class RecordDialog : public TDialog
{
public:
    // The settings-registrar ids of the remembered values (each key: the id and 0).
    static constexpr DWORD kUpTimeKey = 0x800F0000;
    static constexpr DWORD kDownTimeKey = 0x800F0001;
    static constexpr DWORD kWaitKey = 0x800F0002;
    static constexpr DWORD kSpareKey = 0x800F0003;
    static constexpr DWORD kFadeTypeKey = 0x800F0004;
    static constexpr DWORD kModeKey = 0x800F0005;
    static constexpr DWORD kSequenceKey = 0x800F0006;
    static constexpr DWORD kPageKey = 0x800F0007;

    // cueOnly: only the Cue mode is offered and the mode chosen is not remembered.
    RecordDialog(TWindow *parent, const RecordDialogShow &show, LONG submasterCount, RecordSettings &settings,
                 bool cueOnly, TModule *module = nullptr);
    // The time fields let go of the dialog's adjusters before those go.
    ~RecordDialog() override;

    // Checks what the mode needs (a valid, confirmed cue number; a page; a free pallete entry name; a sub
    // scene name; a sequence), telling the operator what is wrong and staying open; then closes and writes
    // the settings and the remembered values.
    void CmOk() override;

    void CmMakeDefaults();
    void CmModeChosen();
    void CmIndexListLeft();
    void CmPageListLeft();
    void CmUpTimeLeft();
    void CmCueNumberLeft();

    DECLARE_RESPONSE_TABLE(RecordDialog);

protected:
    void SetupWindow() override;

private:
    void applyMode(LONG mode);
    // Asks whether to add the typed name to the list as a new one; answers whether it was added.
    bool offerNewName(TComboBox &list, const char *question, std::vector<ORX::String> &names);
    bool getInt(DWORD key, LONG &value) const;
    void setInt(DWORD key, LONG value) const;
    ORX::String getString(DWORD key) const;
    void setString(DWORD key, const ORX::String &text) const;

    RecordSettings &mSettings;
    RecordDialogShow mShow;
    LONG mSubmasterCount;
    bool mCueOnly;
    CueNumber mLastNumberLooked{0};
    ORX::String mLastSequence;
    ORX::String mLastPage;
    bool mFocusSet = false;
    TimeAdjuster mUp{Adjuster::StaticLifetime, 0, 0};
    TimeAdjuster mDown{Adjuster::StaticLifetime, 1, 0};
    TimeAdjuster mWait{Adjuster::StaticLifetime, 2, 0};
    TimeAdjuster mSpare{Adjuster::StaticLifetime, 3, 0};

    TComboBox *mRecordAs;
    TStatic *mNumberLabel;
    StringEdit *mCueNumber;
    TComboBox *mIndexList;
    TStatic *mPageLabel;
    TComboBox *mPageList;
    TStatic *mNameLabel;
    StringEdit *mName;
    TStatic *mFadeTypeLabel;
    TComboBox *mFadeType;
    TButton *mMakeDefaults;
    TStatic *mUpLabel;
    ADJEdit *mUpEdit;
    TStatic *mDownLabel;
    ADJEdit *mDownEdit;
    TStatic *mWaitLabel;
    ADJEdit *mWaitEdit;
    TButton *mNewButton;
};

// Runs the dialog over the parent; answers IDOK when it was accepted (the settings then hold the
// operator's choices), IDCANCEL otherwise.
int RunRecordDialog(TWindow *parent, const RecordDialogShow &show, LONG submasterCount,
                    RecordSettings &settings, bool cueOnly, TModule *module = nullptr);
