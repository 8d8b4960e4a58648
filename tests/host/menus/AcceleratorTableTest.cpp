// The accelerator table: keys of accelerator words, entries for commands without keys, and the keys
// installed on a frame.

#include "host/menus/AcceleratorTable.h"
#include "tests/host/menus/MenuTestSupport.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

using namespace menutest;

namespace {
constexpr DWORD kShift = 2;
constexpr DWORD kAlt = 4;
constexpr DWORD kFunctionKey = 8;
constexpr DWORD kVirtualKey = 0x10;

QKeySequence Keys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeySequence(QKeyCombination(modifiers, key));
}

class AcceleratorTableTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "HostTests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            application = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application.reset(); }
    static inline std::unique_ptr<QApplication> application;

protected:
    std::vector<QShortcut *> Installed() const
    {
        std::vector<QShortcut *> found;
        for (QShortcut *shortcut : frame.findChildren<QShortcut *>(AcceleratorTable::InstalledObjectName,
                                                                   Qt::FindDirectChildrenOnly))
            found.push_back(shortcut);
        return found;
    }

    QWidget frame;
};
} // namespace

TEST(AcceleratorKeysTest, AcceleratorWordsBecomeKeySequences)
{
    struct Case
    {
        const char *name;
        DWORD modifiers;
        DWORD key;
        QKeySequence expected;
    };
    const Case cases[] = {
        {"Ctrl and a letter", kCtrl, 'S', Keys(Qt::ControlModifier, Qt::Key_S)},
        {"a lower-case letter is upper-cased", kCtrl, 's', Keys(Qt::ControlModifier, Qt::Key_S)},
        {"Ctrl, Shift and a letter", kCtrl | kShift, 'Z',
         Keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)},
        {"Alt and a letter", kAlt, 'X', Keys(Qt::AltModifier, Qt::Key_X)},
        {"a character's own key", kCtrl, '-', Keys(Qt::ControlModifier, Qt::Key_Minus)},
        {"a control code stands for its letter", kCtrl, 1, Keys(Qt::ControlModifier, Qt::Key_A)},
        {"F1", kFunctionKey, 1, Keys(Qt::NoModifier, Qt::Key_F1)},
        {"Ctrl and F12", kFunctionKey | kCtrl, 12, Keys(Qt::ControlModifier, Qt::Key_F12)},
        {"a function key beyond F24", kFunctionKey, 25, QKeySequence()},
        {"virtual key Delete", kVirtualKey, 0x2E, Keys(Qt::NoModifier, Qt::Key_Delete)},
        {"virtual key Left with Shift", kVirtualKey | kShift, 0x25, Keys(Qt::ShiftModifier, Qt::Key_Left)},
        {"virtual key F5", kVirtualKey, 0x74, Keys(Qt::NoModifier, Qt::Key_F5)},
        {"virtual key of a letter", kVirtualKey | kCtrl, 'N', Keys(Qt::ControlModifier, Qt::Key_N)},
        {"virtual key of the keypad's plus", kVirtualKey, 0x6B, Keys(Qt::KeypadModifier, Qt::Key_Plus)},
        {"virtual key of keypad 7", kVirtualKey, 0x67, Keys(Qt::KeypadModifier, Qt::Key_7)},
        {"virtual key of the minus key", kVirtualKey, 0xBD, Keys(Qt::NoModifier, Qt::Key_Minus)},
        {"an unknown virtual key", kVirtualKey, 0xFF, QKeySequence()},
        {"no key", 0, 0, QKeySequence()},
        {"modifiers without a key", kCtrl, 0, QKeySequence()},
        {"function key 0", kFunctionKey, 0, QKeySequence()},
        {"a control character without a letter", kCtrl, 0x1B, QKeySequence()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcceleratorTable::KeysOf(c.modifiers, c.key), c.expected)
            << c.name << ": " << AcceleratorTable::KeysOf(c.modifiers, c.key).toString().toStdString();
}

TEST(AcceleratorKeysTest, EveryCommandGetsAnEntryAlsoWithoutKeys)
{
    AcceleratorTable table;
    table.Add('S' << 16 | kCtrl, 4000);
    table.Add(0, 4004);
    ASSERT_EQ(table.Entries().size(), 2u);
    EXPECT_EQ(table.Entries()[0].windowCommandId, 4000u);
    EXPECT_EQ(table.Entries()[0].keys, Keys(Qt::ControlModifier, Qt::Key_S));
    EXPECT_EQ(table.Entries()[1].windowCommandId, 4004u);
    EXPECT_TRUE(table.Entries()[1].keys.isEmpty());
}

TEST_F(AcceleratorTableTest, InstalledKeysRunTheirWindowCommandIdsAndTheFirstCommandKeepsSharedKeys)
{
    AcceleratorTable table;
    table.Add('S' << 16 | kCtrl, 4000);
    table.Add(0, 4004);
    table.Add('S' << 16 | kCtrl, 4008);
    table.Add(5 << 16 | kFunctionKey, 4012);
    std::vector<DWORD> ran;
    table.Install(frame, [&ran](DWORD id) { ran.push_back(id); });

    const std::vector<QShortcut *> installed = Installed();
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0]->key(), Keys(Qt::ControlModifier, Qt::Key_S));
    EXPECT_EQ(installed[1]->key(), Keys(Qt::NoModifier, Qt::Key_F5));
    emit installed[1]->activated();
    emit installed[0]->activated();
    EXPECT_EQ(ran, (std::vector<DWORD>{4012, 4000}));
}

TEST_F(AcceleratorTableTest, InstallingAgainReplacesOnlyTheTablesKeys)
{
    auto *own = new QShortcut(Keys(Qt::ControlModifier, Qt::Key_Q), &frame);
    AcceleratorTable first;
    first.Add('S' << 16 | kCtrl, 4000);
    first.Add('O' << 16 | kCtrl, 4004);
    first.Install(frame, [](DWORD) {});
    ASSERT_EQ(Installed().size(), 2u);

    AcceleratorTable second;
    second.Add('P' << 16 | kCtrl, 4008);
    std::vector<DWORD> ran;
    second.Install(frame, [&ran](DWORD id) { ran.push_back(id); });
    const std::vector<QShortcut *> installed = Installed();
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0]->key(), Keys(Qt::ControlModifier, Qt::Key_P));
    emit installed[0]->activated();
    EXPECT_EQ(ran, (std::vector<DWORD>{4008}));
    EXPECT_EQ(frame.findChildren<QShortcut *>(Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(own->parent(), &frame);
}
