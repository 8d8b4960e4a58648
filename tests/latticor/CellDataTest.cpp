/*
 * Checks how cells turn their value into text and text back into a value. The small cell classes
 * only store a value and leave GetString and SetString to the bases under test, so a test can
 * write the value and read the text, or set text and look at the value. Cells on the stack are
 * used without taking references; the ones made with new are held by AddRef and end at the
 * matching Release.
 */
#include "latticor/CellData.h"
#include "latticor/StandardCells.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace {

using namespace NKGrid;

// Counts destructions so that a test sees when a cell dies.
template <class Base> class Counted : public RefCounted<Base>
{
public:
    explicit Counted(int &deaths) : mDeaths(deaths) {}
    ~Counted() override { ++mDeaths; }

private:
    // Belongs to the test and is written in the destructor, so it has to be declared before the
    // cell and outlive it.
    int &mDeaths;
};

class BoolCell : public Counted<CellBoolData>
{
public:
    using Counted::Counted;
    bool value = false;
    void SetValue(bool v) override { value = v; }
    bool GetValue() override { return value; }
};

class DoubleCell : public Counted<CellDoubleData>
{
public:
    using Counted::Counted;
    double value = 0;
    void SetValue(double v) override { value = v; }
    double GetValue() override { return value; }
};

class UintCell : public Counted<CellUint32Data>
{
public:
    using Counted::Counted;
    std::uint32_t value = 0;
    void SetValue(std::uint32_t v) override { value = v; }
    std::uint32_t GetValue() override { return value; }
};

// The count of a new cell starts at zero. Were it to start at one, two AddRef and two Release
// would leave the cell alive and deaths at 0.
TEST(CellData, FreshCellDiesAtTheReleaseOfItsOnlyReference)
{
    int deaths = 0;
    auto *cell = new BoolCell(deaths);
    cell->AddRef();
    cell->AddRef();
    cell->Release();
    EXPECT_EQ(deaths, 0);
    cell->Release();
    EXPECT_EQ(deaths, 1);
}

// Each text set here is the opposite of the value held at that moment, so a cell that took the
// text would be caught.
TEST(CellData, BoolShowsOnOffAndIgnoresText)
{
    int deaths = 0;
    BoolCell cell(deaths);
    EXPECT_EQ(cell.GetString(), "Off");
    cell.SetString("On");
    EXPECT_FALSE(cell.value);
    cell.SetValue(true);
    EXPECT_EQ(cell.GetString(), "On");
    cell.SetString("Off");
    EXPECT_TRUE(cell.value);
}

// Six significant digits are shown: 1234567 has seven before the point and so turns to
// 1.23457e+06. Reading stops at the first character that doesn't fit, so "7x" gives 7.
TEST(CellData, DoubleTextBothWays)
{
    struct Case
    {
        double value;
        const char *shown;
    } cases[] = {
        {0, "0"}, {1.5, "1.5"}, {3.14159265, "3.14159"}, {1234567.0, "1.23457e+06"}, {-0.25, "-0.25"}};
    int deaths = 0;
    DoubleCell cell(deaths);
    for (const Case &c : cases)
    {
        cell.value = c.value;
        EXPECT_EQ(cell.GetString(), c.shown) << c.shown;
    }
    struct Parse
    {
        const char *text;
        double stored;
    } parses[] = {{"2.5", 2.5}, {"1e3", 1000}, {"abc", 0}, {"7x", 7}, {"", 0}};
    for (const Parse &p : parses)
    {
        // No case stores -1, so the 0 expected for "abc" and "" proves that SetString wrote it and
        // didn't just leave the old value.
        cell.value = -1;
        cell.SetString(p.text);
        EXPECT_DOUBLE_EQ(cell.value, p.stored) << '"' << p.text << '"';
    }
}

TEST(CellData, DoubleTextIsReadWithAPointUnderAGermanLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the buffer it returned.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    struct Case
    {
        const char *text;
        double stored;
    } cases[] = {{"1.5", 1.5}, {" -0.25", -0.25}, {"+2.5e1", 25}, {"1,5", 1}, {"x1.5", 0}};
    int deaths = 0;
    DoubleCell cell(deaths);
    for (const Case &c : cases)
    {
        cell.value = -1;
        cell.SetString(c.text);
        EXPECT_DOUBLE_EQ(cell.value, c.stored) << '"' << c.text << '"';
    }
    // What the cell shows it reads back.
    cell.value = 0.75;
    // The shown text must carry a point too: "0,75" would be read only up to the comma and come
    // back as 0.
    const ORX::String shown = cell.GetString();
    cell.SetString(shown);
    EXPECT_DOUBLE_EQ(cell.value, 0.75) << shown.narrow();
    // The locale belongs to the whole process and would leak into later tests. The checks after
    // the switch are EXPECT, not ASSERT, so a failed one still gets here.
    std::setlocale(LC_ALL, old.c_str());
}

// The same 32 bits are shown as a signed number, so 0xffffffff appears as "-1", and reading "-1"
// gives 0xffffffff again.
TEST(CellData, Uint32ShowsSigned32AndReadsDecimal)
{
    struct Case
    {
        std::uint32_t value;
        const char *shown;
    } cases[] = {
        {0, "0"}, {42, "42"}, {0x7fffffffu, "2147483647"}, {0x80000000u, "-2147483648"}, {0xffffffffu, "-1"}};
    int deaths = 0;
    UintCell cell(deaths);
    for (const Case &c : cases)
    {
        cell.value = c.value;
        EXPECT_EQ(cell.GetString(), c.shown) << c.shown;
    }
    struct Parse
    {
        const char *text;
        std::uint32_t stored;
    } parses[] = {{"12abc", 12}, {"abc", 0}, {" 7", 7}, {"-1", 0xffffffffu}};
    for (const Parse &p : parses)
    {
        cell.SetString(p.text);
        EXPECT_EQ(cell.value, p.stored) << '"' << p.text << '"';
    }
}

// Made with new because the final Release destroys the cell; it must not be touched after that.
TEST(CellData, ReadOnlyStringKeepsItsText)
{
    auto *cell = new ReadOnlyString("Cue 1");
    cell->AddRef();
    cell->SetString("changed");
    EXPECT_EQ(cell->GetString(), "Cue 1");
    cell->Release();
}

// The text is one above the stored number and is held to 1 to 512: "600" counts as 512 and stores
// 511, "0" counts as 1 and stores 0 instead of wrapping below zero. The cell works on the test's
// own n.
TEST(CellData, ValidatorShowsWithOffsetAndStoresWithinRange)
{
    std::uint32_t n = 9;
    CellUint32Validator cell(1, 512, 1, n);
    EXPECT_EQ(cell.GetString(), "10");
    struct Case
    {
        const char *text;
        std::uint32_t stored;
    } cases[] = {{"0", 0}, {"600", 511}, {"1", 0}, {"512", 511}, {"100", 99}, {"513", 511}};
    for (const Case &c : cases)
    {
        cell.SetString(c.text);
        EXPECT_EQ(n, c.stored) << c.text;
        EXPECT_EQ(cell.GetValue(), c.stored + 1) << c.text;
    }
}

} // namespace
