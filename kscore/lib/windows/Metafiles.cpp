/*
 * Fills a clipboard picture record around the recording it is given.
 */
#include "kscore/lib/windows/Metafiles.h"

namespace OWLUtil {

TMetafile EnhToWinMetafile(const TMetafile &metafile, int, TDC *)
{
    return metafile;
}

std::unique_ptr<METAFILEPICT> MakeMetafilePict(const TMetafile &metafile, int mappingMode, TDC *reference)
{
    auto picture = std::make_unique<METAFILEPICT>();
    picture->mm = mappingMode;
    const TRect frame = metafile.GetFrame();
    // The extents are edges, not width and height: a frame from 100 to 500 gives 500.
    picture->xExt = frame.right;
    picture->yExt = frame.bottom;
    picture->hMF = EnhToWinMetafile(metafile, mappingMode, reference);
    return picture;
}

} // namespace OWLUtil
