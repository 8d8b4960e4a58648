#pragma once
// The fixture library that every show shares: the fixture types in library order, kept in the compound
// file "FixtureLibrary.ksflib" as one stream, "LightLibrary", holding the library container in its stored
// form (no version word in front, unlike the show file's copy).
//
// Read takes the stream's types in manufacturer order (the order within one manufacturer is not kept) and
// appends them; a file without the stream leaves the library as it is. A stream that does not read is
// reported, leaves the library as it is and makes the library unsaveable: Write refuses, so the file that
// could not be read is never replaced by the empty library the program went on with.
//
// The library remembers the stored form of its types as last read or kept in the file: Changed tells whether
// anything about them (a type added, removed, or any of its fields edited, from whatever window) differs from
// it, so a change is written however it was made, and an unchanged library is never written again.
//
// GUI thread.

#include "kscore/model/IFixtureClass.h"
#include "platform/Storage.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

#include <functional>
#include <vector>

class FixtureLibrary
{
public:
    static constexpr const char16_t *kStreamName = u"LightLibrary";

    // An empty library; empty too when the framework makes no container (Read and Write then fail).
    FixtureLibrary();

    // Hears the text of a library file that could not be read; the diagnostics log has it always.
    void SetReporter(std::function<void(const ORX::String &text)> reporter)
    {
        mReporter = std::move(reporter);
    }

    // The first type of exactly the name (case counts), borrowed; null for none.
    IFixtureClass *FindFixtureClass(const ORX::String &name) const;
    // Appends the type, whatever the library holds already.
    HRESULT AddFixtureClass(IFixtureClass *type);
    // The library's own container, borrowed.
    IContainer *GetFixtureClasses() const { return mTypes.get(); }
    // The types of the container whose id the library lacks, appended in order; a type of an id the
    // library has is skipped: the library's own definition wins. The number added.
    DWORD MergeFixtureClasses(IContainer *types);

    bool Read(IStorage *storage);
    // False, writing nothing, after a read that failed.
    bool Write(IStorage *storage);
    bool ReadFailed() const { return mReadFailed; }
    // Whether the types' stored form differs from the one last read or kept (for a new library, from an
    // empty one's). Never after a read that failed: that library is not written.
    bool Changed() const;
    // The types as they stand are in the file now: a Write whose file was committed.
    void MarkKept();

private:
    void report(const ORX::String &text);

    COMPtr<IContainer> mTypes;
    // The stored form of the types as last read or kept.
    std::vector<char> mKept;
    std::function<void(const ORX::String &text)> mReporter;
    bool mReadFailed = false;
};
