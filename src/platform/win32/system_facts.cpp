/*
 * Answers system queries on Windows: version, processor name, core counts, top frequency, drive
 * space, network addresses, uptime and the first hardware graphics adapter. Each query calls the
 * system directly and wraps a refusal in a Failure carrying the system's text through
 * win32_failure. Data that is missing but is no error comes back empty. Functions loaded at run
 * time go through exported, and unique_ptr deleters hold DLLs and COM objects, so every early
 * return releases them. gpu_facility_available only probes for DXGI; query_gpu takes that answer
 * and enumerates the adapters.
 */
#include "platform/system_facts.h"

// winsock2 before windows.h, or the old winsock comes in with it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <dxgi.h>
#include <iphlpapi.h>
#include <mstcpip.h>
#include <powrprof.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/win32/win_text.h"

namespace kro::platform {
namespace {

// A function of a DLL, typed. The detour through a generic function pointer
// is the documented way past -Wcast-function-type.
template <class F>
F* exported(HMODULE module, const char* name) {
    // A failed load arrives here as null, so a load and a lookup chain without a check of their
    // own.
    if (module == nullptr) return nullptr;
    return reinterpret_cast<F*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct LibraryFree {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFree>;

// From the system directory only, never from beside the program.
Library load_system_library(const wchar_t* name) {
    return Library(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

struct ComRelease {
    // Release through IUnknown serves every interface type held by Com.
    void operator()(IUnknown* p) const { p->Release(); }
};
template <class T>
using Com = std::unique_ptr<T, ComRelease>;

std::string_view trim(std::string_view s) {
    // Only ASCII blanks are trimmed, and the result is a view into the caller's string. For
    // example, "  name \r\n" becomes "name".
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Not declared by the SDK headers; its layout is documented with
// CallNtPowerInformation.
struct ProcessorPowerInformation {
    ULONG Number;
    // This is the only field read; max_frequency_mhz takes its largest value over all records.
    ULONG MaxMhz;
    ULONG CurrentMhz;
    ULONG MhzLimit;
    ULONG MaxIdleState;
    ULONG CurrentIdleState;
};

using RtlGetVersionFn = LONG WINAPI(RTL_OSVERSIONINFOW*);
using CreateDxgiFactory1Fn = HRESULT WINAPI(REFIID, void**);

}  // namespace

Fact<OsIdentity> os_identity() {
    // GetVersionEx lies to programs without a compatibility manifest;
    // RtlGetVersion does not.
    auto* const get_version =
        exported<RtlGetVersionFn>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    // ntdll.dll is loaded in every Win32 process, so there is nothing to load or free here.
    if (get_version == nullptr) return win::win32_failure("RtlGetVersion", GetLastError());
    RTL_OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    // The nonzero status is an NTSTATUS, passed on as the code for win32_failure to format or
    // print in hex.
    if (const LONG status = get_version(&v); status != 0)
        return win::win32_failure("RtlGetVersion", static_cast<DWORD>(status));

    OsIdentity id;
    id.name = "Windows";
    // For example, 10.0 build 22631 gives release "11" and version "10.0.22631".
    id.release = win::windows_release(v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber);
    id.version = std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
                 std::to_string(v.dwBuildNumber);
    return id;
}

Fact<std::string> processor_name() {
    const wchar_t* const key = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
    const wchar_t* const value = L"ProcessorNameString";
    DWORD bytes = 0;
    LSTATUS status =
        RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    // A processor that does not name itself is no failure of ours.
    if (status == ERROR_FILE_NOT_FOUND) return std::string();
    std::wstring text;
    // The value can grow between the size query and the read. A buffer that is too small gives
    // ERROR_MORE_DATA with a new size, and the loop goes round again.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        // One character more than the reported bytes: for example, 96 bytes become 49 wide
        // characters.
        text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_SZ, nullptr, text.data(),
                              &bytes);
        if (status == ERROR_SUCCESS) {
            // Cuts at the first null so that the padding is not kept.
            text.resize(wcsnlen(text.data(), text.size()));
            return std::string(trim(win::utf8(text)));
        }
    }
    if (status == ERROR_FILE_NOT_FOUND) return std::string();
    return win::win32_failure("ProcessorNameString", static_cast<DWORD>(status));
}

Fact<CoreCounts> core_counts() {
    CoreCounts counts;
    // Counting across all processor groups includes machines with more than 64 logical processors.
    // A zero count leaves the field as CoreCounts sets it.
    if (const DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS); n > 0)
        counts.logical = static_cast<int>(n);

    DWORD bytes = 0;
    // This size-only call fails and reports the bytes needed. If either call fails, physical is
    // left untouched rather than the whole fact failing.
    GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &bytes);
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && bytes > 0) {
        std::vector<unsigned char> buffer(bytes);
        auto* const first =
            reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data());
        if (GetLogicalProcessorInformationEx(RelationProcessorCore, first, &bytes)) {
            // One record per physical core, each of its own size.
            int cores = 0;
            for (DWORD at = 0; at < bytes;) {
                const auto* const r =
                    reinterpret_cast<const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data() +
                                                                                     at);
                // A zero-sized record would never advance the walk, so it ends the walk.
                if (r->Size == 0) break;
                if (r->Relationship == RelationProcessorCore) ++cores;
                at += r->Size;
            }
            if (cores > 0) counts.physical = cores;
        }
    }
    return counts;
}

Fact<std::optional<double>> max_frequency_mhz() {
    // One record per processor the system may run, not only the active ones.
    const DWORD n = std::max<DWORD>(GetMaximumProcessorCount(ALL_PROCESSOR_GROUPS), 1);
    std::vector<ProcessorPowerInformation> info(n);
    const auto bytes = static_cast<ULONG>(info.size() * sizeof info[0]);
    // A refused query leaves the page without a frequency, like a machine
    // that keeps no record; it is no reason to show no facts at all.
    if (CallNtPowerInformation(ProcessorInformation, nullptr, 0, info.data(), bytes) != 0)
        return std::optional<double>{};
    ULONG mhz = 0;
    // For example, records of 3400 and 4200 give 4200.0.
    for (const auto& p : info) mhz = std::max(mhz, p.MaxMhz);
    if (mhz == 0) return std::optional<double>{};
    return std::optional<double>{static_cast<double>(mhz)};
}

std::string_view system_drive() {
    return "C:\\";
}

Fact<DriveSpace> drive_space(std::string_view path) {
    ULARGE_INTEGER for_caller{}, total{}, total_free{};
    if (!GetDiskFreeSpaceExW(win::wide(path).c_str(), &for_caller, &total, &total_free))
        return win::win32_failure(path, GetLastError());
    DriveSpace d;
    d.total = total.QuadPart;
    d.free = for_caller.QuadPart;
    // total_free includes space a quota may bar the caller from. So free uses for_caller, while
    // used is total minus all free space, and min keeps used from wrapping below zero.
    d.used = total.QuadPart - std::min(total_free.QuadPart, total.QuadPart);
    return d;
}

Fact<std::vector<NetworkInterface>> network_interfaces() {
    constexpr ULONG flags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // The list can grow between asking for its size and fetching it.
    std::vector<unsigned char> buffer;
    // On ERROR_BUFFER_OVERFLOW the call writes the size it needs into bytes. Up to four tries
    // follow a list that keeps growing.
    ULONG bytes = 16 * 1024;
    ULONG status = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(bytes);
        status =
            GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &bytes);
    }
    // No adapters at all gives an empty list, not a failure.
    if (status == ERROR_NO_DATA) return std::vector<NetworkInterface>{};
    if (status != ERROR_SUCCESS) return win::win32_failure("GetAdaptersAddresses", status);

    std::vector<NetworkInterface> interfaces;
    for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr;
         a = a->Next) {
        NetworkInterface i;
        // Falls back to the adapter's own name when the friendly name is missing or converts to
        // nothing.
        i.name = a->FriendlyName != nullptr ? win::utf8(a->FriendlyName) : std::string();
        if (i.name.empty() && a->AdapterName != nullptr) i.name = a->AdapterName;
        for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
            const SOCKADDR* const s = u->Address.lpSockaddr;
            if (s == nullptr) continue;
            // Addresses of any family other than IPv4 and IPv6 are skipped.
            char text[64] = {};
            if (s->sa_family == AF_INET) {
                RtlIpv4AddressToStringA(&reinterpret_cast<const SOCKADDR_IN*>(s)->sin_addr, text);
                i.addresses.push_back({AddressFamily::ipv4, text});
            } else if (s->sa_family == AF_INET6) {
                RtlIpv6AddressToStringA(&reinterpret_cast<const SOCKADDR_IN6*>(s)->sin6_addr, text);
                i.addresses.push_back({AddressFamily::ipv6, text});
            }
        }
        interfaces.push_back(std::move(i));
    }
    return interfaces;
}

Fact<double> uptime_seconds() {
    // For example, 90061500 ms gives 90061.5 seconds. GetTickCount64 does not wrap after about
    // 49.7 days the way GetTickCount does.
    return static_cast<double>(GetTickCount64()) / 1000.0;
}

std::string_view gpu_facility_name() {
    return "DXGI";
}

bool gpu_facility_available() {
    // The DLL is freed again on return; only the presence of the export is checked.
    const Library dxgi = load_system_library(L"dxgi.dll");
    return exported<CreateDxgiFactory1Fn>(dxgi.get(), "CreateDXGIFactory1") != nullptr;
}

GpuQuery query_gpu(bool facility_available) {
    GpuQuery q;
    q.facility = std::string(gpu_facility_name());
    if (!facility_available) return q;
    // Records the failure in q and returns a copy of it, so each error path reads "return
    // fail(...)".
    const auto fail = [&q](std::string_view what, DWORD code) {
        q.outcome = GpuQuery::Outcome::failed;
        q.error = win::win32_failure(what, code).message;
        return q;
    };

    // Kept loaded until the factory and adapters below are released.
    const Library dxgi = load_system_library(L"dxgi.dll");
    auto* const create = exported<CreateDxgiFactory1Fn>(dxgi.get(), "CreateDXGIFactory1");
    if (create == nullptr) return fail("dxgi.dll", GetLastError());

    Com<IDXGIFactory1> factory;
    {
        void* raw = nullptr;
        const HRESULT hr = create(__uuidof(IDXGIFactory1), &raw);
        if (FAILED(hr)) return fail("CreateDXGIFactory1", static_cast<DWORD>(hr));
        // Ownership passes to factory at once, so every later return releases it.
        factory.reset(static_cast<IDXGIFactory1*>(raw));
    }
    // The first adapter that is hardware: the software rasteriser ("Microsoft
    // Basic Render Driver") is listed like a GPU but is none.
    for (UINT index = 0;; ++index) {
        IDXGIAdapter1* raw = nullptr;
        const HRESULT hr = factory->EnumAdapters1(index, &raw);
        // The end of the list, not a failure; any other error stops the query.
        if (hr == DXGI_ERROR_NOT_FOUND) break;
        if (FAILED(hr)) return fail("EnumAdapters1", static_cast<DWORD>(hr));
        const Com<IDXGIAdapter1> adapter(raw);
        DXGI_ADAPTER_DESC1 desc{};
        if (const HRESULT got = adapter->GetDesc1(&desc); FAILED(got))
            return fail("GetDesc1", static_cast<DWORD>(got));
        if ((desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0) continue;
        q.outcome = GpuQuery::Outcome::found;
        q.name = std::string(trim(win::utf8(std::wstring_view(
            desc.Description, wcsnlen(desc.Description, std::size(desc.Description))))));
        // Dedicated memory in MiB: for example, 8589934592 bytes gives 8192.0.
        q.vram_mb = static_cast<double>(desc.DedicatedVideoMemory) / (1024.0 * 1024.0);
        return q;
    }
    // Reached when the list ends without a hardware adapter, including when it has no adapters at
    // all.
    q.outcome = GpuQuery::Outcome::no_gpu;
    return q;
}

}  // namespace kro::platform
