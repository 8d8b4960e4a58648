#pragma once
// "Show Properties": the four texts that describe the show (director, lighting designer, producer, venue),
// each an edit bound to the show's own text adjuster, and how many cues and fixtures the show has. Each
// edit hands its text to the show when it loses the focus, so a text left before Cancel stays; OK and
// Cancel only close the dialog.

#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

struct IKestraneDocument;
class TStatic;

namespace ShowPropertiesId {
inline constexpr int Director = 103;
inline constexpr int LightingDesigner = 106;
inline constexpr int Producer = 1218;
inline constexpr int Venue = 1219;
inline constexpr int CueCount = 1220;
inline constexpr int FixtureCount = 1221;
} // namespace ShowPropertiesId

class ShowPropertiesDialog : public TDialog
{
public:
    // The show's text adjusters, in the order of the edits above.
    static constexpr DWORD kDirectorAdjuster = 0x80118033;
    static constexpr DWORD kLightingDesignerAdjuster = 0x80118035;
    static constexpr DWORD kProducerAdjuster = 0x80118036;
    static constexpr DWORD kVenueAdjuster = 0x80118034;

    ShowPropertiesDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);

protected:
    void SetupWindow() override;

private:
    COMPtr<IKestraneDocument> mDocument;
    TStatic *mCues;
    TStatic *mFixtures;
};

void RunShowPropertiesDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
