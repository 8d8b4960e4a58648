#pragma once
// Files of fixture types written as the program writes them, for tests that start from files of their own:
// the fixture library's file, and a show file whose own types are other than those the show wrote.

#include "kscore/document/ContainerStreams.h"
#include "kscore/document/FixtureLibrary.h"
#include "platform/OrxString.h"
#include "platform/Storage.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace program_driver {

// The library's types written to a library file at the path, in place of any file there.
inline void WriteLibraryFile(const std::string &path, FixtureLibrary &library)
{
    COMPtr<IStorage> file;
    ASSERT_EQ(StgCreateDocfile(ORX::String(path).utf16(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               0, file.put()),
              S_OK);
    ASSERT_TRUE(library.Write(file.get()));
    ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
}

// The show file's own types ("LightLibrary") replaced with these, as a show holding them writes them. The
// show class must be registered, so that the types' streams are those of the program.
inline void WriteShowTypes(const std::string &path, IContainer *types)
{
    COMPtr<IStorage> file;
    ASSERT_EQ(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, file.put()),
              S_OK);
    file->DestroyElement(u"LightLibrary");
    {
        COMPtr<IBinOutStream> stream;
        ASSERT_EQ(GetBinOutStreamClass()->CreateOnStorage(file.get(), u"LightLibrary", stream.put()), S_OK);
        ASSERT_EQ(stream->WriteUInt32(0), S_OK);
        ASSERT_EQ(WriteContainer(types, stream.get()), S_OK);
    }
    ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
}

} // namespace program_driver
