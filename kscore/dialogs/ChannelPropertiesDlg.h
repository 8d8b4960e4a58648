#pragma once
// The channel properties: a sheet that follows the channels selected in the show's mimic and edits their
// attributes live. Its "Attributes" page holds one control per attribute type of the first selected
// channel's fixture type, named as the fixture type names the attribute (the control the type asks for,
// else a list of the type's named values where it has them, else a slider), each moving that attribute of
// every selected channel of the same fixture type together (the selection is taken from its first channel as
// long as the fixture type stays the same, so a channel of another type is never edited there); the
// "Position" and "Colour" pages get every selected channel. Every change is one undoable step of the show at
// once (see LiveMimicValues), so OK commits nothing of its own. The caption names the selected channels
// ("Channel 1, 2, 5"). Whenever the mimic's selection changes, the sheet rebuilds itself for the new one; a
// change of levels made anywhere else moves the controls, pad and texts of the attributes it changed on
// every page, as the values under them follow the mimic (see LiveMimicValues).

#include "kscore/document/ShowWindows.h"
#include "kscore/engine/IMimicObserver.h"
#include "kscore/lib/adjust/CompositeAdjuster.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "platform/com/ComObject.h"

#include <memory>
#include <vector>

struct IChannelMimic;
struct IKestraneDocument;
class AdjusterPropertyPage;
class ColourPage;
class LiveMimicValues;
class PositionPage;

class ChannelPropertiesDlg final : public UnownedComObject<IMimicObserver>, public KSPropertySheet
{
public:
    ChannelPropertiesDlg(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
    ~ChannelPropertiesDlg() override;

    HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override;
    HRESULT OnMimicReset() override;

    const std::vector<DWORD> &Selected() const { return mSelected; }
    // The channels the attributes page edits.
    const std::vector<DWORD> &Edited() const { return mEdited; }
    AdjusterPropertyPage &Attributes() { return *mAttributes; }
    PositionPage &Position() { return *mPosition; }
    ColourPage &Colour() { return *mColour; }
    // The attributes page's row of the type, null when it has none.
    CompositeAdjuster *Row(DWORD type) const;

    void EvDestroy();
    DECLARE_RESPONSE_TABLE(ChannelPropertiesDlg);

    // A sheet left open (not run modally) deletes itself once closed, by OK, Cancel or its window's close
    // box, and when its show closes: it holds the show, which must not wait for the sheet's parent window to
    // go.
    void DeleteWhenClosed();
    void CmOk() override;
    void CmCancel() override;

protected:
    // The sheet's window takes the caption of the selection it was made with.
    void SetupWindow() override;

private:
    void deleteIfClosed();
    void selectionChanged();
    void fillAttributes();
    void clearRows();
    void stopFollowing();

    IKestraneDocument *mDocument;
    IChannelMimic *mMimic;
    std::shared_ptr<LiveMimicValues> mValues;
    std::vector<DWORD> mSelected;
    std::vector<DWORD> mEdited;
    ORX::String mCaption;
    std::vector<std::pair<DWORD, COMPtr<CompositeAdjuster>>> mRows;
    AdjusterPropertyPage *mAttributes;
    PositionPage *mPosition;
    ColourPage *mColour;
    bool mFollowing = false;
    bool mDeleteWhenClosed = false;
    // A sheet left open: its place with its show, which closes it.
    std::unique_ptr<ShowWindowLink> mShowLink;
};

// The sheet over the parent for the show: run modally, or made and shown without waiting. E_FAIL without a
// show.
HRESULT ShowChannelProperties(TWindow *parent, IKestraneDocument *document, TModule *module, bool modal);
