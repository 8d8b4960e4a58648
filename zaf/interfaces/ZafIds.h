#pragma once
// Class ids and well-known class GUIDs shared by every module.

#include "platform/Unknown.h"

using ClassId = DWORD;
// A framework id: (category << 16) | index.
using ZAFId = DWORD;

inline constexpr CLSID CLSID_ZAFFrameWork = MakeGuid("{B5B0C144-97CD-4481-BD74-DB8ABE81C8F8}");
inline constexpr CLSID CLSID_ZAFBootLog = MakeGuid("{3A0D5BCC-84A8-4A99-BDF3-DC7A0FC0C1B9}");

// Static class ids of the framework's own classes.
namespace ZafClass {
inline constexpr ClassId Menu = 0x80000000;
inline constexpr ClassId SettingsRegistrar = 0x80000001;
inline constexpr ClassId MessageSet = 0x80000002;
inline constexpr ClassId MessageList = 0x80000003;
inline constexpr ClassId Macro = 0x80000004;
inline constexpr ClassId BlockMessage = 0x80000005;
inline constexpr ClassId StandardMessage = 0x80000007;
inline constexpr ClassId BinInStream = 0x80000008;
inline constexpr ClassId BinOutStream = 0x80000009;
inline constexpr ClassId SettingsKeys = 0x8000000A;
inline constexpr ClassId SettingsUInt32 = 0x8000000B;
inline constexpr ClassId SettingsInt32 = 0x8000000C;
inline constexpr ClassId SettingsDouble = 0x8000000D;
inline constexpr ClassId ViewClassPart = 0x8000000F;
inline constexpr ClassId ViewSiteClass = 0x80000010;
inline constexpr ClassId DocumentPart = 0x80000011;
inline constexpr ClassId DocumentClassPart = 0x80000012;
inline constexpr ClassId CommandClass = 0x80000013;
inline constexpr ClassId CommandGroupClass = 0x80000014;
inline constexpr ClassId MacroPlayer = 0x80000015;
inline constexpr ClassId ContextClass = 0x80000016;
inline constexpr ClassId CompositeMessage = 0x80000018;
inline constexpr ClassId ClipboardDataObject = 0x8000001A;
inline constexpr ClassId StreamObjectMap = 0x8000001C;
inline constexpr ClassId MasterContainer = 0x8000001D;
inline constexpr ClassId Executor = 0x8000001E;
// The host's macro view class: a view of any document that shows and edits the macro handed to it.
inline constexpr ClassId MacroView = 0x8000001F;
inline constexpr ClassId MessageEditor = 0x80000021;
inline constexpr ClassId MacroRecorder = 0x80000022;
inline constexpr ClassId CoreApplication = 0x80000023;
inline constexpr ClassId CoreDocManager = 0x80000024;
inline constexpr ClassId MacroPlayerClass = 0x80000025;
} // namespace ZafClass

// Broadcast codes of the diagnostics messages.
namespace ZafDiag {
inline constexpr DWORD ObjectCreated = 0x80030000;
inline constexpr DWORD ObjectGone = 0x80030003;
inline constexpr DWORD Trace = 0x80030005;
inline constexpr DWORD Error = 0x80030006;
inline constexpr DWORD FailedHResult = 0x80030007;
} // namespace ZafDiag
