/*
 * Holds a printout's defaults: the context is kept as a plain pointer and not owned, and the
 * dialog is offered only page 1, matching the default HasPage.
 */
#include "platform/owl/TPrintout.h"

TPrintout::TPrintout(const ORX::String &title) : mTitle(title) {}

void TPrintout::SetPrintParams(TPrintDC *dc, const TSize &pageSize)
{
    mDC = dc;
    mPageSize = pageSize;
}

void TPrintout::GetDialogInfo(int &minPage, int &maxPage, int &selFromPage, int &selToPage)
{
    minPage = 1;
    maxPage = 1;
    selFromPage = 1;
    selToPage = 1;
}
