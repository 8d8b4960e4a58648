// Symbol files: a compound file of the one stream "drawing" that other readers (gsf, olefile) list as
// such, read back to the same items; DXF drawings become symbols under free numbered names.

#include "kscore/reports/exchange/SymbolFile.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/model/SymbolCache.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/Files.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/Storage.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// A DXF drawing of two lines, as a CAD program writes the least of one.
std::string TwoLineDxf()
{
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    const double lines[2][4] = {{0, 0, 1, 0}, {0, 0, 0, 2}};
    for (const auto &l : lines)
        dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(l[0]) + "\n20\n" + std::to_string(l[1]) +
               "\n30\n0\n11\n" + std::to_string(l[2]) + "\n21\n" + std::to_string(l[3]) + "\n31\n0\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

TEST(SymbolFile, ASavedSymbolReadsBackAndHoldsTheOneStreamDrawing)
{
    RegisterModelTestClasses();
    TempDir dir("symbols");
    COMPtr<CDrawing> drawing(new CDrawing);
    drawing->AddItem(COMPtr<DrawingItem>(new Line(Point{0, 0}, Point{1, 0})).get(), false);
    drawing->AddItem(COMPtr<DrawingItem>(new Line(Point{0, 0}, Point{0, 1})).get(), false);
    const std::string path = dir.file("spot.kssym");
    ASSERT_TRUE(SaveSymbolFile(static_cast<IDrawing *>(drawing.get()), ORX::String(path)));

    COMPtr<IDrawing> read = LoadSymbolFile(ORX::String(path));
    ASSERT_TRUE(read);
    auto *plain = dynamic_cast<CDrawing *>(read.get());
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->Items().size(), 2u);
    EXPECT_EQ(plain->Items()[1]->Points(), drawing->Items()[1]->Points());

    std::string output;
    ASSERT_EQ(RunCommand("gsf list '" + path + "' 2>&1", output), 0) << output;
    EXPECT_NE(output.find("drawing"), std::string::npos) << output;
    ASSERT_EQ(
        RunCommand(
            "/usr/bin/python3 -c 'import olefile,sys; print(olefile.OleFileIO(sys.argv[1]).listdir())' '" +
                path + "' 2>&1",
            output),
        0)
        << output;
    EXPECT_EQ(output, "[['drawing']]\n");
}

TEST(SymbolFile, AFileThatIsNoSymbolGivesNoDrawing)
{
    RegisterModelTestClasses();
    TempDir dir("symbols");
    WriteFile(dir.file("text.kssym"), "not a compound file");
    struct Case
    {
        const char *name;
        std::string path;
    };
    // Found by the symbol file fuzz target: a "drawing" stream whose tables are damaged made the reader
    // throw out of the load.
    const std::string damaged = dir.file("damaged.kssym");
    {
        COMPtr<IStorage> file;
        COMPtr<IStream> stream;
        const BYTE bytes[] = {0xAA, 0xAA, 0x60, 0x55, 0x70, 0x70, 0x3A, 0, 0,
                              0,    0,    0,    0,    0,    0,    0xAA, 0, 0x55};
        ASSERT_EQ(StgCreateDocfile(ORX::String(damaged).utf16(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, file.put()),
                  S_OK);
        ASSERT_EQ(file->CreateStream(kSymbolStreamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                     0, 0, stream.put()),
                  S_OK);
        ASSERT_EQ(stream->Write(bytes, sizeof bytes, nullptr), S_OK);
        stream.reset();
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    const Case cases[] = {{"missing", dir.file("none.kssym")},
                          {"not a compound file", dir.file("text.kssym")},
                          {"stream tables damaged", damaged}};
    for (const Case &c : cases)
        EXPECT_FALSE(LoadSymbolFile(ORX::String(c.path))) << c.name;
    // A symbol that cannot be written is refused, and nothing is left behind.
    COMPtr<CDrawing> drawing(new CDrawing);
    EXPECT_FALSE(
        SaveSymbolFile(static_cast<IDrawing *>(drawing.get()), ORX::String(dir.file("none/x.kssym"))));
}

TEST(SymbolFile, ImportedDxfDrawingsTakeTheNextFreeName)
{
    RegisterModelTestClasses();
    TempDir dir("symbols");
    const std::string folder = dir.file("LX Symbols");
    std::filesystem::create_directories(folder);
    for (const char *name : {"rig.dxf", "a.dxf", "b.dxf"})
        WriteFile(dir.file(name), TwoLineDxf());
    WriteFile(dir.file("broken.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n");

    struct Case
    {
        std::vector<std::string> dxf;
        std::vector<std::string> made;
        // The drawings that made no symbol.
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {{"rig.dxf"}, {"rig.kssym"}, {}},     {{"rig.dxf"}, {"rig (1).kssym"}, {}},
        {{"rig.dxf"}, {"rig (2).kssym"}, {}}, {{"a.dxf", "b.dxf"}, {"a.kssym", "b.kssym"}, {}},
        {{"broken.dxf"}, {}, {"broken.dxf"}}, {{"broken.dxf", "a.dxf"}, {"a (1).kssym"}, {"broken.dxf"}},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> paths;
        for (const std::string &name : c.dxf)
            paths.push_back(dir.file(name));
        std::vector<std::string> made;
        std::vector<std::string> refusedPaths;
        for (const std::string &path : ImportDxfSymbols(paths, folder, &refusedPaths))
            made.push_back(std::filesystem::path(path).filename().string());
        EXPECT_EQ(made, c.made) << c.dxf[0];
        std::vector<std::string> refused;
        for (const std::string &path : refusedPaths)
            refused.push_back(std::filesystem::path(path).filename().string());
        EXPECT_EQ(refused, c.refused) << c.dxf[0];
    }
    // Every symbol made holds the DXF file's two lines.
    COMPtr<IDrawing> symbol = LoadSymbolFile(ORX::String(folder + "/rig (2).kssym"));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(dynamic_cast<CDrawing *>(symbol.get())->Items().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/broken.kssym"));
}

// A drawing that cannot become a symbol is named with the reason, makes no file, and the others of the
// same import still become symbols: a polyline of more points than the DXF reader holds (which overran the
// reader before), a drawing with nothing to draw (which made an empty symbol before), an empty file.
TEST(SymbolFile, ADrawingThatCannotBecomeASymbolIsNamedWithItsReason)
{
    RegisterModelTestClasses();
    TempDir dir("symbols");
    const std::string folder = dir.file("LX Symbols");
    std::filesystem::create_directories(folder);
    std::string polyline = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n5\n2F\n8\nWalls\n90\n40000\n";
    for (int i = 0; i < 40000; ++i)
        polyline += "10\n" + std::to_string(i % 200) + "\n20\n" + std::to_string(i / 200) + "\n";
    polyline += "0\nENDSEC\n0\nEOF\n";
    WriteFile(dir.file("walls.dxf"), polyline);
    WriteFile(dir.file("words.dxf"), "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nSTAGE\n0\nENDSEC\n0\nEOF\n");
    WriteFile(dir.file("empty.dxf"), "");
    WriteFile(dir.file("rig.dxf"), TwoLineDxf());
    std::vector<std::string> refused;
    std::vector<std::string> reasons;
    const std::vector<std::string> made = ImportDxfSymbols(
        {dir.file("walls.dxf"), dir.file("words.dxf"), dir.file("rig.dxf"), dir.file("empty.dxf")}, folder,
        &refused, &reasons);
    EXPECT_EQ(made, std::vector<std::string>{folder + "/rig.kssym"});
    EXPECT_EQ(refused, (std::vector<std::string>{dir.file("walls.dxf"), dir.file("words.dxf"),
                                                 dir.file("empty.dxf")}));
    EXPECT_EQ(reasons,
              (std::vector<std::string>{
                  "The drawing holds the LWPOLYLINE at line 6 (handle 2F, layer Walls) of 40,000 points; "
                  "the DXF reader takes at most 32,768 points in one polyline.",
                  "The drawing holds no lines, circles, arcs or polylines.", "The file is empty."}));
    for (const char *name : {"walls.kssym", "words.kssym", "empty.kssym"})
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
}

// Every write of a symbol file asks, as it writes, whether the file is an open document's: a symbol saved
// (what Edit Symbol writes through the symbol cache) and a DXF drawing made a symbol, each given an open
// show's file under its own name, a symbolic and a hard link, write nothing and keep every byte of the show;
// the import gives the refusal's words as its reason. The same writes onto another file write it.
TEST(SymbolFile, NoSymbolIsWrittenOverTheFileOfAnOpenDocument)
{
    RegisterModelTestClasses();
    TempDir dir("symbols");
    const std::string show = dir.file("show.ksshow");
    WriteFile(show, "the show's own bytes");
    std::filesystem::create_symlink(show, dir.file("linked.kssym"));
    std::filesystem::create_hard_link(show, dir.file("hard.kssym"));
    WriteFile(dir.file("rig.dxf"), TwoLineDxf());
    SetOpenDocumentFileQuestion([&](const std::string &path) { return SameFile(path, show); });
    COMPtr<CDrawing> drawing(new CDrawing);
    drawing->AddItem(COMPtr<DrawingItem>(new Line(Point{0, 0}, Point{1, 0})).get(), false);
    struct Write
    {
        const char *name;
        std::function<bool(const std::string &path, std::string &reason)> write;
        // Whether the write names its reason for the user.
        bool givesReason;
    };
    const Write writes[] = {
        {"a symbol saved",
         [&](const std::string &path, std::string &) {
             return SaveSymbolFile(static_cast<IDrawing *>(drawing.get()), ORX::String(path));
         },
         false},
        {"a DXF drawing made a symbol",
         [&](const std::string &path, std::string &reason) {
             return MakeSymbolFromDxf(dir.file("rig.dxf"), path, &reason);
         },
         true},
    };
    for (const Write &w : writes)
    {
        for (const std::string &target : {show, dir.file("linked.kssym"), dir.file("hard.kssym")})
        {
            std::string reason;
            EXPECT_FALSE(w.write(target, reason)) << w.name << " onto " << target;
            EXPECT_EQ(ReadFile(show), "the show's own bytes") << w.name << " onto " << target;
            if (w.givesReason)
            {
                EXPECT_EQ(reason, target + "\n" + kOpenDocumentFileRefusal) << w.name;
            }
        }
        const std::string other = dir.file(std::string(w.name) + ".kssym");
        std::string reason;
        EXPECT_TRUE(w.write(other, reason)) << w.name << ": " << reason;
        EXPECT_TRUE(LoadSymbolFile(ORX::String(other))) << w.name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("linked.kssym")));
    SetOpenDocumentFileQuestion({});
}

// Installed, the symbol cache stores a fixture type's symbol as a file in the symbols folder and reads it
// back from there once it has forgotten it.
TEST(SymbolFile, TheSymbolCacheKeepsSymbolsAsSymbolFiles)
{
    RegisterModelTestClasses();
    InstallSymbolFiles();
    ASSERT_TRUE(EnsureProductFolders());
    COMPtr<CDrawing> drawing(new CDrawing);
    drawing->AddItem(COMPtr<DrawingItem>(new Line(Point{0, 0}, Point{2, 0})).get(), false);
    const ORX::String name("cached symbol.kssym");
    ASSERT_TRUE(SymbolCache::Store(name, static_cast<IDrawing *>(drawing.get())));
    const std::string path = GetSymbolsFolder().narrow() + "/" + name.narrow();
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    SymbolCache::Clear();
    COMPtr<IDrawing> read = SymbolCache::Lookup(name);
    ASSERT_TRUE(read);
    ASSERT_EQ(dynamic_cast<CDrawing *>(read.get())->Items().size(), 1u);
    SymbolCache::Clear();
    std::filesystem::remove(path);
}

} // namespace
