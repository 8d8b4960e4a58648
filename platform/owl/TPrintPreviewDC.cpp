/*
 * Painting goes to the page while capability questions go to the printer, which must outlive this
 * context.
 */
#include "platform/owl/TPrintPreviewDC.h"

TPrintPreviewDC::TPrintPreviewDC(TPrintDC &printer, QPaintDevice &page) : TPrintDC(page), mPrinter(printer) {}
