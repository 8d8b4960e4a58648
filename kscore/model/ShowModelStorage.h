#pragma once
// The lighting model's part of a show in the show's compound file: the fixtures, every compartment in
// patch order, the channel map, the plot groups and the locations, in one framework stream of the show's
// storage, so that a compartment that a fixture, the compartment container and a channel all name is
// stored once and read back as one object.
//
// Stream "Lighting Model": u32 version 1, then the fixture container, the compartment container, the
// channel map, the plot-group container and the location container, each in its own record form.
//
// A show is read whole into a new model before the caller's model changes. Besides each record's own
// checks, the containers must hold only fixtures, compartments, plot groups and locations respectively;
// anything else fails the read with STG_E_DOCFILECORRUPT. Compartments of no fixture are dropped, and the
// channel map is laid out from the compartments that stay. A stream whose tables are damaged fails the
// read with the stream's error; a newer record anywhere throws NeedAppUpdate.

#include "kscore/model/ChannelMap.h"
#include "platform/Storage.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

inline constexpr char16_t kShowModelStream[] = u"Lighting Model";

struct ShowModel
{
    static constexpr DWORD kVersion = 1;

    // Empty framework containers and an empty channel map; the containers are null when the framework
    // cannot make them.
    static ShowModel Create();

    COMPtr<IContainer> fixtures;
    COMPtr<IContainer> compartments;
    COMPtr<ChannelMap> channelMap;
    COMPtr<IContainer> plotGroups;
    COMPtr<IContainer> locations;
};

// Writes the stream, replacing one of that name.
HRESULT SaveShowModel(IStorage *storage, const ShowModel &model);
// Reads the stream; on success the model's members are replaced by what was read. The show document,
// when given, is offered to the fixtures' plan items (Fixture::kShowDocumentKey).
HRESULT LoadShowModel(IStorage *storage, ShowModel &model, IUnknown *showDocument = nullptr);
