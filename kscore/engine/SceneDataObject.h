#pragma once
// A scene's selection on the system clipboard: a data object that offers the selection's clipboard form
// (SceneSelection.h) as a complete framework stream under the registered format "SceneDataAttributes",
// and the reader that takes a selection back from a pasted data object onto a show's channel map.

#include "kscore/engine/IScene.h"
#include "platform/DataObject.h"
#include "platform/com/ComObject.h"

#include <vector>

// The registered format of a selection on the system clipboard; 0 when it cannot be registered.
CLIPFORMAT SceneDataAttributesFormat();

class SceneDataObject final : public ComObject<IDataObject>
{
public:
    // Renders the selection's form now, so a later change of the selection does not reach the clipboard;
    // one reference for the caller.
    static HRESULT Create(ISceneSelection *selection, IDataObject **out);

    // The form in a new movable block, for the format as an HGLOBAL of its content only.
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT GetDataHere(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT QueryGetData(FORMATETC *format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC *format, FORMATETC *canonical) override;
    HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) override;
    // The one format, for DATADIR_GET; nothing can be set.
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) override;
    HRESULT DAdvise(FORMATETC *format, DWORD flags, IAdviseSink *sink, DWORD *connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override;

private:
    explicit SceneDataObject(std::vector<char> form) : mForm(std::move(form)) {}
    ~SceneDataObject() override = default;

    std::vector<char> mForm;
};

// A selection read from the data object's "SceneDataAttributes" data, on the map, for a paste into a scene
// of that show; one reference for the caller. DV_E_FORMATETC when the data object offers no such data, a
// failure when the data is damaged or not a selection's form; *out is set only on success.
HRESULT ReadSceneSelection(IDataObject *data, IChannelMap *map, ISceneSelection **out);
// Pastes the data object's selection into the scene (read on the scene's map); a refused form leaves the
// scene as it was.
HRESULT PasteSceneSelection(IDataObject *data, IScene *scene);
