#include "tests/kscore/document/ShowFileExercise.h"

#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <memory>

namespace {

// One world of shows for the process, with a saved new show to put damaged streams into.
struct ExerciseWorld
{
    ExerciseWorld()
    {
        RegisterSceneCueClass();
        KestraneDocument *show = world.NewShow();
        show->SaveAs(ORX::String(base.c_str()), KestraneDocument::kShowFileType, 0, 0);
        world.CloseShow(show);
        world.showClass->windowOpeners.notice = [this](HWND, const ORX::String &) { ++notices; };
    }

    TempDir folder{"showfile-exercise"};
    std::string base = folder.file("base.ksshow");
    std::string damaged = folder.file("damaged.ksshow");
    ShowWorld world;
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

ShowReadOutcome ExerciseShowFile(const std::string &path)
{
    ExerciseWorld &world = World();
    world.notices = 0;
    ShowReadOutcome outcome;
    outcome.attempted = true;
    if (KestraneDocument *show = world.world.OpenShow(path))
    {
        outcome.read = true;
        world.world.CloseShow(show);
    }
    outcome.notices = world.notices;
    return outcome;
}

ShowReadOutcome ExerciseShowMain(const Bytes &stream)
{
    ExerciseWorld &world = World();
    WriteFile(world.damaged, ReadFile(world.base));
    {
        COMPtr<IStorage> file;
        if (FAILED(StgOpenStorage(ORX::String(world.damaged.c_str()).utf16(), nullptr,
                                  STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put())))
            return {};
        file->DestroyElement(u"Main");
        COMPtr<IStream> main;
        if (FAILED(file->CreateStream(u"Main", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      main.put())))
            return {};
        main->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr);
        main.reset();
        if (FAILED(file->Commit(STGC_DEFAULT)))
            return {};
    }
    return ExerciseShowFile(world.damaged);
}
