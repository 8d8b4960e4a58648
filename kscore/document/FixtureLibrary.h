#pragma once
// The fixture library that every show shares: the fixture types in library order, kept in the compound
// file "FixtureLibrary.ksflib" as one stream, "LightLibrary", holding the library container in its stored
// form (no version word in front, unlike the show file's copy), each type in its compact form (a few hundred
// bytes where the full form takes more than 6 kB: users keep tens of thousands of types). Files whose types
// are in the full form read as well. The file holds the types in the order a reading puts them in (by
// manufacturer, in the library's order within one), wherever a type added stands in the library meanwhile.
//
// Read takes the stream's bytes and checks its header and tables; the types themselves are taken from them
// when the library is first used (any call below but ReadFailed and Pending), in manufacturer order (the
// order within one manufacturer is that of the file) and appended: a program that starts with tens of
// thousands of types and uses none of them reads no more than its file, and an unused library is as its file
// has it (unchanged, never written). A file without the stream leaves the library as it is. A stream that
// does not read is reported (by Read when its header or tables are damaged, else as its types are taken),
// leaves the library as it is and makes the library unsaveable: Write refuses, so the file that could not be
// read is never replaced by the empty library the program went on with. Taking the types of a library of tens
// of thousands holds the window's thread for a while: a progress (SetProgressMaker) shows how far it has
// come.
//
// The library remembers its stream as last read or kept in the file: Changed tells whether anything about its
// types (a type added, removed, or any of its fields edited, from whatever window) differs from it, so a
// change is written however it was made, and an unchanged library is never written again. Making the stream
// costs time linear in the library, little enough to do on every change. A file in the program's order stands
// for itself once its types are taken; for a file in another order (an older program's), the taking makes the
// stream of its types once more to know what it holds.
//
// GUI thread.

#include "kscore/lib/util/WorkProgress.h"
#include "kscore/model/IFixtureClass.h"
#include "platform/Storage.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_set>
#include <vector>

// How long the library's work (taking its types, making its stream, an import into it) may hold the window
// before a progress box shows it.
inline constexpr std::chrono::milliseconds kLibraryProgressDelay{100};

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
    // Makes what shows the taking of the types to the user (the window layer's progress box): made as a
    // taking starts and let go as it ends, before a failure is reported; none when not set or when it
    // answers null. The taking tells it how many of the types are done, and it may serve the window system
    // meanwhile: whatever then uses the library finishes the taking first, without progress, so nothing ever
    // finds the library half taken.
    void SetProgressMaker(std::function<std::unique_ptr<WorkProgress>()> maker)
    {
        mProgressMaker = std::move(maker);
    }

    // The first type of exactly the name (case counts), borrowed; null for none.
    IFixtureClass *FindFixtureClass(const ORX::String &name) const;
    // Appends the type, whatever the library holds already.
    HRESULT AddFixtureClass(IFixtureClass *type);
    // The library's own container, borrowed, holding the file's types: the road by which every window, show
    // and import reaches the library, so the types are taken here at the latest.
    IContainer *GetFixtureClasses() const
    {
        takePending();
        return mTypes.get();
    }
    // The same container with the types of the file not taken: for a window that only follows its changes
    // (it hears the types come in when something takes them). Whatever reads or changes the types uses
    // GetFixtureClasses.
    IContainer *ContainerToFollow() const { return mTypes.get(); }
    // Whether the types of the file read wait to be taken (nothing has used the library since).
    bool Pending() const { return mPending != nullptr; }
    // The types of the container whose id the library lacks, appended in order; a type of an id the
    // library has is skipped: the library's own definition wins. The number added.
    DWORD MergeFixtureClasses(IContainer *types);

    bool Read(IStorage *storage);
    // False, writing nothing, after a read that failed.
    bool Write(IStorage *storage);
    // Whether Read, or the taking of the types it read, failed: a library not used yet may still fail.
    bool ReadFailed() const { return mReadFailed; }
    // The bytes of the stream "LightLibrary" as Write writes them; empty when they cannot be made.
    std::vector<BYTE> StreamBytes() const;
    // Whether the stream differs from the one last read or kept (for a new library, from an empty one's).
    // Never after a read that failed: that library is not written; never while the types read are pending.
    bool Changed() const;
    // The types as they stand are in the file now: a Write whose file was committed.
    void MarkKept();
    // The stream's bytes when they differ from those last read or kept, and from now on taken as kept: the
    // change is on its way to the file. Null when unchanged, and always after a read that failed. The bytes
    // are shared with the library (which holds them as kept) and never change. The progress hears how far
    // the types are written; it may serve the window system meanwhile.
    std::shared_ptr<const std::vector<BYTE>> TakeChange(WorkProgress *progress = nullptr);
    // What was taken did not reach the file: the library counts as changed until it is kept again.
    void ForgetKept()
    {
        takePending();
        forgetKept();
    }

private:
    // The stream read and not yet taken, whose header, tables and count were found whole, and how far its
    // taking has come, so that a taking interrupted (its progress serving the window system) goes on from
    // there: its types read from the stream, each put under its manufacturer, then appended to the library
    // (which counts as taken only once all are).
    struct PendingStream
    {
        enum class Step
        {
            Reading,
            Ordering,
            Appending
        };
        using ByManufacturer = std::map<ORX::String, std::vector<COMPtr<IFixtureClass>>>;

        std::vector<BYTE> bytes;
        Step step = Step::Reading;
        COMPtr<IBinInStream> stream;
        // The count of items the stream holds.
        DWORD count = 0;
        // The items read, while reading; the types put in order, while ordering; appended, while appending.
        std::size_t next = 0;
        // The types read, in the file's order, each once: a type the stream names more than once (the program
        // writes each type whole, so only a damaged file does) is one type, taken once. Held at two places,
        // an edit of one would be an edit of the other, and the file written would hold two copies that the
        // next start made two types of.
        std::vector<COMPtr<IFixtureClass>> types;
        std::unordered_set<IFixtureClass *> taken;
        // The same by manufacturer, in the file's order within each; the next to append.
        ByManufacturer ordered;
        ByManufacturer::iterator appendAt;
        std::size_t appendIndex = 0;
        // The ids of the types ordered, whether one of them came twice, and whether types of one id were
        // given ids of their own.
        std::set<GUID> ids;
        bool repeated = false;
        bool separated = false;
        // Whether the file holds its types each once, in the order the taking puts them in (the manufacturer
        // of the type ordered last): what the types make, read and kept again, unless a type is in an older
        // form.
        bool asMade = true;
        ORX::String lastManufacturer;
        // Whether the library's notifications wait while the types are appended.
        bool quiet = false;
        // Whether a taking with a progress is under way (a call from within its progress shows none).
        bool shown = false;
    };

    void report(const ORX::String &text);
    // Reports the stream as one that did not read and makes the library unsaveable.
    void failRead(const ORX::String &reason);
    // Takes the types of the stream read, once. Const as the library's face to its users: taking the types
    // changes what is stored, not what the library is.
    void takePending() const;
    void take();
    // Reads the types of the stream and puts them in the library's order, on from where an earlier call
    // stood; false when they do not read (the reason said). Then appends them to the library; false when a
    // call from within the progress took the rest. The progress hears how far each has come; a call from
    // within it may take the rest, which leaves mPending no longer the pending stream.
    bool prepareTypes(PendingStream &pending, WorkProgress *progress, ORX::String &reason);
    bool readTypes(PendingStream &pending, WorkProgress *progress, ORX::String &reason);
    bool appendTypes(PendingStream &pending, WorkProgress *progress);
    // MarkKept, the progress hearing how far the stream is made.
    void markKept(WorkProgress *progress);
    // The same at the end of a taking: the stream made is kept once, and the memory it was made in let go, so
    // that a library that is only read holds no second copy of it.
    void keepTaken(WorkProgress *progress);
    void forgetKept() const;
    // Whether the stream made (mMade) is the one kept. Kept as read from the file, the bytes may differ from
    // what the same types make, unchanged: then what they make is made from the file's bytes (the progress
    // hears how far) and kept in their place, once.
    bool sameAsKept(WorkProgress *progress) const;
    // Makes the stream's bytes in mMade; false, mMade empty, when they cannot be made or are being made
    // already (a call from within the progress).
    bool makeStream(WorkProgress *progress) const;
    // Lets go of the stream made and of the memory it was made in: a making that found the library as kept
    // (nothing changed) leaves the library holding its stream once, not three or four times over.
    void forgetMaking() const;
    // The bytes as the stream kept, their memory handed back to mSpare when the last holder lets them go.
    std::shared_ptr<std::vector<BYTE>> keep(std::vector<BYTE> bytes) const;

    COMPtr<IContainer> mTypes;
    // The stream as last read or kept; null when that is not known to be in the file. Whether it holds the
    // file's bytes as read (which may differ from what its types make unchanged). Both may be set by a
    // comparison, which finds out once what the types of the file make.
    mutable std::shared_ptr<std::vector<BYTE>> mKept;
    mutable bool mKeptAsRead = false;
    // The stream as last made, and the memory it is made in: kept from one making to the next while the
    // library changes, since tens of megabytes taken afresh for each change cost more in page faults than in
    // writing them; let go when a making finds nothing changed.
    mutable std::vector<BYTE> mMade;
    // The memory of a stream kept before, for mMade to take once nobody holds that stream any longer. The
    // writer's thread may be the last to let it go, so it comes back under the lock: only then has that
    // thread's reading of it surely ended.
    struct Spare
    {
        std::mutex mutex;
        std::vector<BYTE> memory;
    };
    std::shared_ptr<Spare> mSpare = std::make_shared<Spare>();
    mutable COMPtr<IStream> mScratch;
    mutable bool mMaking = false;
    std::function<void(const ORX::String &text)> mReporter;
    std::function<std::unique_ptr<WorkProgress>()> mProgressMaker;
    bool mReadFailed = false;
    // Shared with a taking under way, which finds out so whether a call from within its progress took the
    // rest.
    std::shared_ptr<PendingStream> mPending;
};
