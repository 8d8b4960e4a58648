#pragma once
// The media page of a media cue's property sheet ("Trovix"): the file the cue plays, typed in or chosen
// with the browse button from the media types the program knows. Browsing only fills the field; applying
// the sheet makes the change, one ModifyTrovix in the sheet's step, also when the name stayed the same.
// Any text is taken as a file name, at most 255 characters; a name that does not play ends its cue when it
// runs. GUI thread only.

#include "kscore/lib/windows/KSPropertySheet.h"

#include <span>

class StringEdit;
class Trovix;

namespace TrovixPageId {
enum : int
{
    FileName = 1001,
    Browse = 1002,
};
} // namespace TrovixPageId

class TrovixPage final : public KSPropertyPageBase
{
public:
    struct MediaType
    {
        const char *pattern;
        const char *description;
    };
    // The media types the browse dialog offers, in its order.
    static std::span<const MediaType> MediaTypes();
    // The browse dialog's filter: each type's description, " (", its pattern and " )", then the pattern,
    // each followed by "|"; an empty field ends the list.
    static ORX::String BrowseFilter();

    TrovixPage(KSPropertySheet *sheet, Trovix *cue, TModule *module = nullptr);

    IAction *MakeChangeAction() override;
    void CmBrowse();

    StringEdit &FileNameEdit() { return *mFileName; }

    DECLARE_RESPONSE_TABLE(TrovixPage);

protected:
    void SetupWindow() override;

private:
    Trovix *mCue;
    ORX::String mPrevious;
    StringEdit *mFileName;
};
