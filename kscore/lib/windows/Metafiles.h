#pragma once
// Metafile pictures for the clipboard. This system has one kind of metafile (recorded drawing,
// TMetafile), so the old-style metafile made from an enhanced one is the same recording; the picture
// record carries the mapping mode and the extents of the metafile's frame.

#include "platform/Types.h"
#include "platform/owl/TMetafile.h"

#include <memory>

class TDC;

namespace OWLUtil {

// A metafile picture: the mapping mode to play it in, its extents (the right and bottom edges of the
// metafile's frame, hundredths of a millimetre) and the metafile.
struct METAFILEPICT
{
    LONG mm = 0;
    LONG xExt = 0;
    LONG yExt = 0;
    TMetafile hMF;
};

// The metafile as an old-style one for the mapping mode and reference context: the same recording here.
TMetafile EnhToWinMetafile(const TMetafile &metafile, int mappingMode, TDC *reference);
// The picture record of the metafile; an empty metafile gives a record with empty extents.
std::unique_ptr<METAFILEPICT> MakeMetafilePict(const TMetafile &metafile, int mappingMode, TDC *reference);

} // namespace OWLUtil
