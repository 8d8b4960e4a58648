#pragma once
// The system clipboard for data objects, over the Qt clipboard. A data object put on the clipboard
// is asked to render a format only when a reader wants it; flushing renders every format it offers
// into plain data that stays after the object goes. GUI thread only: without a Qt GUI application,
// or from another thread, the calls answer CO_E_NOTINITIALIZED.

#include "platform/DataObject.h"

// Puts the data object's formats (those it enumerates for DATADIR_GET) on the clipboard, replacing
// whatever was there and letting the previous data object go; null empties the clipboard. The
// clipboard holds a reference on the data object while it is there. The data object's enumerator
// failure is passed on and leaves the clipboard as it was.
HRESULT OleSetClipboard(IDataObject *dataObject);

// Renders every format of the data object on the clipboard into plain data and lets the object go.
// S_OK also when no data object of this process is on the clipboard (nothing to do).
HRESULT OleFlushClipboard();

// S_OK when this data object is the one on the clipboard, else S_FALSE.
HRESULT OleIsCurrentClipboard(IDataObject *dataObject);

// What the clipboard holds, for a paste: this process's data object while it is there, else a data
// object over the clipboard's data as it stands at each call, which renders a registered format (as an
// HGLOBAL) from the data under its MIME type and answers DV_E_FORMATETC for every other format. One
// reference for the caller.
HRESULT OleGetClipboard(IDataObject **out);
