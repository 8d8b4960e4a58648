/*
 * Checks a keyboard shortcut made of a modifier word and a key word: its display text, its
 * comparison and its packing into a single accelerator word. Modifier bits 1, 2 and 4 show as
 * Ctrl, Shift and Alt, while 8 and 16 change how the key word is read.
 */
#include "zaf/client/ShortcutKey.h"

#include <gtest/gtest.h>

TEST(ShortcutKey, DisplayTexts)
{
    struct Case
    {
        DWORD modifiers, key;
        const char *text;
    };
    // With bit 8 the key is a function key number, and this wins when 16 is set too. With 16 alone
    // it is a virtual key code, and one without a name, such as 45, gives no text. Otherwise 1 to
    // 26 stand for A to Z, and 0x141 shows as "A" because its low byte, 0x41, decides.
    const Case cases[] = {
        {0, 0, ""},
        {3, 'S', "Ctrl+Shift+S"},
        {7, 'x', "Ctrl+Shift+Alt+x"},
        {4, 0, "Alt+"},
        {8, 12, "F12"},
        {9, 1, "Ctrl+F1"},
        {8 | 16, 4, "F4"},
        {16, 46, "Delete"},
        {16, 45, ""},
        {16, 35, "End"},
        {16, 36, "Home"},
        {16, 37, "Left"},
        {16, 38, "Up"},
        {16, 39, "Right"},
        {16, 40, "Down"},
        {2 | 16, 40, "Shift+Down"},
        {0, 1, "A"},
        {0, 26, "Z"},
        {1, 27, "Ctrl+\x1b"},
        {0, 0x141, "A"},
        {0, 0xE9, "\xc3\xa9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShortcutKey(c.modifiers, c.key).GetText().narrow(), c.text) << c.modifiers << " " << c.key;
}

TEST(ShortcutKey, ACharacterMeansCtrlAndTheCharacter)
{
    const ShortcutKey a('a');
    EXPECT_EQ(a.Modifiers(), ShortcutKey::Ctrl);
    EXPECT_EQ(a.Key(), DWORD('a'));
    EXPECT_EQ(a.GetText().narrow(), "Ctrl+a");
    // As a signed 8-bit number 0xE9 is -23, which widens to 0xFFFFFFE9.
    EXPECT_EQ(ShortcutKey(static_cast<char>(0xE9)).Key(), 0xFFFFFFE9u) << "taken as a signed 8-bit number";
}

TEST(ShortcutKey, KeysCompareByBothWords)
{
    EXPECT_EQ(ShortcutKey(1, 'O'), ShortcutKey('O'));
    EXPECT_NE(ShortcutKey(1, 'O'), ShortcutKey(3, 'O'));
    EXPECT_NE(ShortcutKey(1, 'O'), ShortcutKey(1, 'P'));
}

TEST(ShortcutKey, AcceleratorWordsCarryTheKeyHighAndTheModifiersLow)
{
    struct Case
    {
        DWORD modifiers, key;
        DWORD accelerator;
    };
    const Case cases[] = {
        {1, 'O', 0x004F0001}, {3, 'Z', 0x005A0003}, {8, 4, 0x00040008}, {0, 0, 0}, {0x10, 0xBB, 0x00BB0010},
    };
    for (const Case &c : cases)
    {
        // The key goes into the upper 16 bits: 'O' is 0x4F, so with Ctrl the word is 0x004F0001.
        EXPECT_EQ(ShortcutKey(c.modifiers, c.key).Accelerator(), c.accelerator)
            << c.modifiers << " " << c.key;
        EXPECT_EQ(ShortcutKey::FromAccelerator(c.accelerator), ShortcutKey(c.modifiers, c.key))
            << c.accelerator;
    }
    // The key word 0xFFFFFFE9 keeps its low half, 0xFFE9, above the modifier 1.
    EXPECT_EQ(ShortcutKey('\xe9').Accelerator(), 0xFFE90001u) << "each word is cut to 16 bits";
}
