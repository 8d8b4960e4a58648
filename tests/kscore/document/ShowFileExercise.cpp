#include "tests/kscore/document/ShowFileExercise.h"

#include "platform/CompoundFile.h"
#include "platform/StorageObject.h"
#include "tests/common/MemoryFile.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Every stream below the storage, by its path from the root.
void CollectStreams(const StorageNode &storage, const std::u16string &prefix,
                    std::vector<std::u16string> &out)
{
    for (const std::shared_ptr<StorageNode> &child : storage.children)
    {
        const std::u16string path = prefix + child->name;
        if (child->type == STGTY_STREAM)
            out.push_back(path);
        else
            CollectStreams(*child, path + u"/", out);
    }
}

// The element at the path below the storage, or null.
std::shared_ptr<StorageNode> ElementAt(const std::shared_ptr<StorageNode> &storage, std::u16string_view path)
{
    const std::size_t slash = path.find(u'/');
    std::shared_ptr<StorageNode> child = storage->Find(path.substr(0, slash));
    if (!child || slash == std::u16string_view::npos)
        return child;
    return ElementAt(child, path.substr(slash + 1));
}

// The tree as a root storage kept in memory, opened with the mode.
COMPtr<IStorage> StorageOver(std::shared_ptr<StorageNode> tree, DWORD mode)
{
    auto document = std::make_shared<StorageDocument>(tree);
    return COMPtr<IStorage>::adopt(new StorageObject(std::move(document), std::move(tree), mode, true));
}

// Whether the two trees hold the same elements, in the same order, with the same bytes.
bool SameElements(const StorageNode &a, const StorageNode &b)
{
    if (a.type != b.type || a.name != b.name || a.data != b.data || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!SameElements(*a.children[i], *b.children[i]))
            return false;
    return true;
}

// The show as it saves, as a tree in memory.
std::shared_ptr<StorageNode> SavedTree(KestraneDocument &show)
{
    std::shared_ptr<StorageNode> tree = StorageNode::MakeStorage();
    if (!show.Write(StorageOver(tree, STGM_READWRITE | STGM_SHARE_EXCLUSIVE).get()))
        std::abort();
    return tree;
}

// The folder of the link; it goes when the process exits (the world itself is never torn down, as the
// shows' classes must outlive every show).
const TempDir &LinkFolder()
{
    static const TempDir folder("showfile-exercise");
    return folder;
}

// One world of shows for the process, with a new show's file as a tree to put damaged streams into. The
// shows open a file in memory through a link named as a show file, as the manager picks the class by the
// extension.
struct ExerciseWorld
{
    ExerciseWorld()
    {
        RegisterSceneCueClass();
        {
            TempDir saved("showfile-exercise");
            const std::string base = saved.file("base.ksshow");
            KestraneDocument *show = world.NewShow();
            if (!show ||
                FAILED(show->SaveAs(ORX::String(base.c_str()), KestraneDocument::kShowFileType, 0, 0)))
                std::abort();
            world.CloseShow(show);
            const std::string bytes = ReadFile(base);
            if (FAILED(ReadCompoundFile(std::span(reinterpret_cast<const BYTE *>(bytes.data()), bytes.size()),
                                        baseTree)))
                std::abort();
        }
        CollectStreams(*baseTree, u"", streams);
        mainTree = baseTree->DeepCopy();
        mainStream = mainTree->Find(u"Main");
        if (symlink(memory.Path().c_str(), link.c_str()) != 0)
            std::abort();
        world.showClass->windowOpeners.notice = [this](HWND, const ORX::String &) { ++notices; };
    }

    ShowReadOutcome Read(const std::vector<BYTE> &image)
    {
        memory.Hold(image.data(), image.size());
        notices = 0;
        ShowReadOutcome outcome;
        outcome.attempted = true;
        if (KestraneDocument *show = world.OpenShow(link))
        {
            outcome.read = true;
            world.CloseShow(show);
        }
        settle();
        outcome.notices = notices;
        return outcome;
    }

    // The stream read as "Main" into the show kept for it, with the new show's other streams. A read
    // that went far enough to change what the show saves is undone by reading the show's own "Main" as it
    // was made, which replaces every part a "Main" holds; a show still not as made is made again. So
    // every stream is read into the same show.
    ShowReadOutcome ReadMain(const Bytes &stream)
    {
        keptShow();
        const ShowReadOutcome outcome = readMainInPlace(stream);
        if (!asMade())
        {
            readMainInPlace(mainShowSaved->Find(u"Main")->data);
            if (!asMade())
                makeMainShow();
        }
        return outcome;
    }

    bool asMade() { return SameElements(*SavedTree(*mainShow), *mainShowSaved); }

    // The show kept for "Main" streams, made on first use.
    KestraneDocument &keptShow()
    {
        if (!mainShow)
            makeMainShow();
        return *mainShow;
    }

    // What the shows posted to the application, and the objects they left for deletion, go now as they
    // would in the program's event loop; else every exercise would leave them behind.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::erase_if(world.documents, [](const COMPtr<IDocument> &document) { return !document; });
    }

    // A show made as File Open makes one for a file that is not there yet, so nothing was read into it,
    // which then refused a "Main" holding only a version: as every read of a show, that one read the
    // file's other streams and had the engine let go of the new show's interfaces before the stream
    // ended. A stream refused earlier than that changes nothing of the show. Made again, the show must
    // save as it did the first time.
    void makeMainShow()
    {
        if (mainShow)
            world.CloseShow(mainShow);
        const std::string path = LinkFolder().file("in-place.ksshow");
        mainShow = world.OpenShow(path, nullptr, OpenFlag::CreateMissing);
        std::remove(path.c_str());
        if (!mainShow)
            std::abort();
        if (readMainInPlace({1, 0, 0, 0}).read)
            std::abort();
        const std::shared_ptr<StorageNode> saved = SavedTree(*mainShow);
        if (!mainShowSaved)
            mainShowSaved = saved;
        else if (!SameElements(*saved, *mainShowSaved))
            std::abort();
    }

    ShowReadOutcome readMainInPlace(const Bytes &stream)
    {
        mainStream->data = stream;
        notices = 0;
        ShowReadOutcome outcome;
        outcome.attempted = true;
        outcome.read = mainShow->Read(StorageOver(mainTree, STGM_READ | STGM_SHARE_DENY_WRITE).get());
        settle();
        outcome.notices = notices;
        return outcome;
    }

    ShowWorld world;
    std::shared_ptr<StorageNode> baseTree;
    std::vector<std::u16string> streams;
    MemoryFile memory{"show"};
    std::string link = LinkFolder().file("exercise.ksshow");
    std::size_t notices = 0;
    // The show "Main" streams are read into in place, the tree it reads them from and that tree's "Main",
    // and the show's saved tree as it was first made.
    KestraneDocument *mainShow = nullptr;
    std::shared_ptr<StorageNode> mainTree;
    std::shared_ptr<StorageNode> mainStream;
    std::shared_ptr<StorageNode> mainShowSaved;
};

ExerciseWorld &World()
{
    static ExerciseWorld *const world = new ExerciseWorld;
    return *world;
}

} // namespace

void PrepareShowFileExercise()
{
    World();
}

ShowReadOutcome ExerciseShowFile(const Bytes &image)
{
    return World().Read(image);
}

ShowReadOutcome ExerciseShowMain(const Bytes &stream)
{
    return World().ReadMain(stream);
}

Bytes SavedMainStream(KestraneDocument &show)
{
    return SavedTree(show)->Find(u"Main")->data;
}

std::size_t DataEnd(const Bytes &stream)
{
    auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16 |
                                        stream[at + 3] << 24);
    };
    const std::size_t ids = word(8);
    const std::size_t objects = word(12);
    return ids != 0 && (objects == 0 || ids < objects) ? ids : objects != 0 ? objects : stream.size();
}

Bytes SavedShowMainReader()
{
    Bytes image;
    if (FAILED(WriteCompoundFile(*SavedTree(World().keptShow()), image)))
        std::abort();
    return image;
}

const std::vector<std::u16string> &ShowFileStreams()
{
    return World().streams;
}

ShowReadOutcome ExerciseShowStream(const std::u16string &path, const Bytes &stream)
{
    ExerciseWorld &world = World();
    const std::shared_ptr<StorageNode> tree = world.baseTree->DeepCopy();
    const std::shared_ptr<StorageNode> element = ElementAt(tree, path);
    if (!element || element->type != STGTY_STREAM)
        return {};
    element->data = stream;
    std::vector<BYTE> image;
    if (FAILED(WriteCompoundFile(*tree, image)))
        return {};
    return world.Read(image);
}
