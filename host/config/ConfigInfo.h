#pragma once
// Base of the host's configuration pages: it answers IZAFConfigInfo and leaves the page's title and
// text to the page. Pages are made with new, with a count of 0, and owned by their references.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFConfigInfo.h"

#include <ostream>

// The two texts a page is asked for.
namespace ConfigTextMode {
inline constexpr DWORD Shown = 0;
inline constexpr DWORD Clipboard = 1;
} // namespace ConfigTextMode

// Lines of the pages end in CR LF.
inline constexpr const char *kConfigLineEnd = "\r\n";

class ConfigInfo : public ComObject<IZAFConfigInfo>
{
public:
    // The page's Title; S_OK.
    HRESULT GetName(ORX::String *name) override;
    // What the page's Write puts into a fresh text stream with that mode; S_OK.
    HRESULT GetText(ORX::String *text, DWORD mode) override;

    // The tab's text.
    virtual ORX::String Title() = 0;
    // The page's text for the mode (ConfigTextMode), UTF-8.
    virtual void Write(std::ostream &out, DWORD mode) = 0;

protected:
    ConfigInfo() = default;
};
