// The program's load-configuration directory. Its DependentLoadFlags make the
// loader take every DLL the program imports from System32 only, before main
// runs: the program runs elevated, and a version.dll or winmm.dll lying beside
// it (a Downloads folder) must never be loaded. ld.lld fills the directory
// from this symbol. MinGW's winnt.h still names the field Reserved1, so the
// structure is declared here, in the layout the loader reads (the first
// version of the 64-bit directory, which ends after SEHandlerCount).
#include <windows.h>

#include <cstddef>

namespace {

struct LoadConfigDirectory64 {
    DWORD Size;
    DWORD TimeDateStamp;
    WORD MajorVersion;
    WORD MinorVersion;
    DWORD GlobalFlagsClear;
    DWORD GlobalFlagsSet;
    DWORD CriticalSectionDefaultTimeout;
    ULONGLONG DeCommitFreeBlockThreshold;
    ULONGLONG DeCommitTotalFreeThreshold;
    ULONGLONG LockPrefixTable;
    ULONGLONG MaximumAllocationSize;
    ULONGLONG VirtualMemoryThreshold;
    ULONGLONG ProcessAffinityMask;
    DWORD ProcessHeapFlags;
    WORD CSDVersion;
    WORD DependentLoadFlags;
    ULONGLONG EditList;
    ULONGLONG SecurityCookie;
    ULONGLONG SEHandlerTable;
    ULONGLONG SEHandlerCount;
};

static_assert(offsetof(LoadConfigDirectory64, DependentLoadFlags) == 78);
static_assert(sizeof(LoadConfigDirectory64) == 112);

constexpr WORD SEARCH_SYSTEM32 = 0x800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
static_assert(SEARCH_SYSTEM32 == LOAD_LIBRARY_SEARCH_SYSTEM32);

}  // namespace

extern "C" const LoadConfigDirectory64 _load_config_used = {
    .Size = sizeof(LoadConfigDirectory64),
    .TimeDateStamp = 0,
    .MajorVersion = 0,
    .MinorVersion = 0,
    .GlobalFlagsClear = 0,
    .GlobalFlagsSet = 0,
    .CriticalSectionDefaultTimeout = 0,
    .DeCommitFreeBlockThreshold = 0,
    .DeCommitTotalFreeThreshold = 0,
    .LockPrefixTable = 0,
    .MaximumAllocationSize = 0,
    .VirtualMemoryThreshold = 0,
    .ProcessAffinityMask = 0,
    .ProcessHeapFlags = 0,
    .CSDVersion = 0,
    .DependentLoadFlags = SEARCH_SYSTEM32,
    .EditList = 0,
    .SecurityCookie = 0,
    .SEHandlerTable = 0,
    .SEHandlerCount = 0,
};
