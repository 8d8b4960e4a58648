#include "tests/kscore/document/ShowFileExercise.h"

#include "platform/CompoundFile.h"
#include "tests/common/MemoryFile.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <unistd.h>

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
        // What the shows posted to the application, and the objects they left for deletion, go now as
        // they would in the program's event loop; else every exercise would leave them behind.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::erase_if(world.documents, [](const COMPtr<IDocument> &document) { return !document; });
        outcome.notices = notices;
        return outcome;
    }

    ShowWorld world;
    std::shared_ptr<StorageNode> baseTree;
    std::vector<std::u16string> streams;
    MemoryFile memory{"show"};
    std::string link = LinkFolder().file("exercise.ksshow");
    std::size_t notices = 0;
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
    return ExerciseShowStream(u"Main", stream);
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
