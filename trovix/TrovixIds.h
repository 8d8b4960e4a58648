#pragma once
// The ids of the media extension: the families its class ids are made in, the interfaces by which the cue,
// the cue list and the windows know its objects, and the class ids themselves, each (the family's dynamic
// id << 16) | index, worked out through the framework's dynamic-id factory.

#include "platform/Unknown.h"
#include "zaf/interfaces/ZafIds.h"

// The executor's family, and the family of the media document, its view and its command.
inline constexpr GUID kTrovixExecutorFamily = MakeGuid("{CF83E70C-A89B-43DE-B9FB-F01CD4C0C741}");
inline constexpr GUID kMediaDocumentFamily = MakeGuid("{2ADD0DEF-4444-41D2-B00D-DE1D77A39BDF}");

inline constexpr WORD kTrovixCueClassIndex = 33;
inline constexpr WORD kTrovixExecutorClassIndex = 0;
inline constexpr WORD kMediaDocumentClassIndex = 1;
inline constexpr WORD kMediaOutputViewClassIndex = 2;
// The media document's own command shares its index with the document's class.
inline constexpr WORD kMediaDocumentCommandIndex = 1;

// The cue type's class, in the lighting core's family.
ClassId TrovixCueClassId();
ClassId TrovixExecutorClassId();
ClassId MediaDocumentClassId();
ClassId MediaOutputViewClassId();

// Marks a media document among the documents of a show.
struct IMediaDocInterface : IUnknown
{
    static constexpr IID iid = MakeGuid("{878D0085-D949-450E-8C83-6AD805870788}");
};
