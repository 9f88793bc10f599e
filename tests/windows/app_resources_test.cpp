// What Windows reads from KROOptimizer.exe before any of its code runs: the
// manifest (elevation, supported systems, common controls), the version
// resource, the icon, and the subsystem that keeps a console away. Read back
// through the system's own resource calls from the file a user gets, the one
// scripts/build-windows writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "pe_load_config.h"
#include "process_testing.h"

namespace kro {
namespace {

std::filesystem::path app_exe() {
    return (test::own_dir() / KRO_APP_EXE_FROM_TESTS).lexically_normal();
}

// The program loaded as a bag of resources: none of its code is mapped to run.
struct ResourceImage {
    explicit ResourceImage(const std::filesystem::path& path)
        : module(LoadLibraryExW(path.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceImage() {
        if (module != nullptr) FreeLibrary(module);
    }
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // The bytes of one resource; empty when there is none.
    [[nodiscard]] std::string bytes(const wchar_t* name, const wchar_t* type) const {
        HRSRC found = FindResourceW(module, name, type);
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module, found);
        const DWORD size = SizeofResource(module, found);
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (data == nullptr) return {};
        return {static_cast<const char*>(data), size};
    }

    HMODULE module;
};

// The first <element ...> tag of the manifest whose text holds `marker`.
std::string tag(const std::string& xml, const std::string& element,
                const std::string& marker = {}) {
    const std::regex opening("<" + element + "(\\s[^>]*)?/?>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), opening);
         it != std::sregex_iterator(); ++it) {
        if (it->str().find(marker) != std::string::npos) return it->str();
    }
    return {};
}

// The value of one attribute of a tag.
std::string attribute(const std::string& tag, const std::string& name) {
    const std::regex pair("\\s" + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(tag, m, pair) ? m[1].str() : std::string("(absent)");
}

class AppResources : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(app_exe()))
            << test::utf8(app_exe()) << " is missing; scripts/build-windows makes it";
        ASSERT_NE(image.module, nullptr) << "cannot load " << test::utf8(app_exe());
    }

    ResourceImage image{app_exe()};
};

TEST_F(AppResources, ManifestAsksForTheHighestAvailableLevel) {
    // Type 24, identifier 1: the manifest the loader applies to a program.
    const std::string manifest = image.bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    const std::string level = tag(manifest, "requestedExecutionLevel");
    EXPECT_EQ(attribute(level, "level"), "highestAvailable") << manifest;
    EXPECT_EQ(attribute(level, "uiAccess"), "false");
    // Inside the security section that Windows reads it from.
    const auto trust = manifest.find("<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">");
    const auto requested = manifest.find("<requestedPrivileges>");
    const auto position = manifest.find(level);
    ASSERT_NE(trust, std::string::npos);
    ASSERT_NE(requested, std::string::npos);
    EXPECT_LT(trust, requested);
    EXPECT_LT(requested, position);
    EXPECT_LT(position, manifest.find("</requestedPrivileges>"));
}

TEST_F(AppResources, ManifestDeclaresWindows10And11AndTheCommonControls) {
    const std::string manifest = image.bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    // Windows 10 and 11 share one identifier.
    EXPECT_EQ(attribute(tag(manifest, "supportedOS"), "Id"),
              "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
    EXPECT_NE(manifest.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">"),
              std::string::npos);
    const std::string controls =
        tag(manifest, "assemblyIdentity", "name=\"Microsoft.Windows.Common-Controls\"");
    EXPECT_EQ(attribute(controls, "version"), "6.0.0.0");
    EXPECT_EQ(attribute(controls, "publicKeyToken"), "6595b64144ccf1df");
    // One root element, closed at the end: the loader rejects anything else.
    EXPECT_EQ(manifest.find("<assembly "), manifest.rfind("<assembly "));
    const auto last = manifest.find_last_not_of(" \r\n\t");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(manifest.substr(0, last + 1).ends_with("</assembly>"), true);
}

// The text of the first <element ...>text</element> of the manifest.
std::string element_text(const std::string& xml, const std::string& element) {
    const std::regex whole("<" + element + "(\\s[^>]*)?>([^<]*)</" + element + ">");
    std::smatch m;
    return std::regex_search(xml, m, whole) ? m[2].str() : std::string("(absent)");
}

// UTF-8 as the ANSI code page, and the DPI awareness Qt 6 sets itself
// (per-monitor v2), so that the two never disagree; each entry in the
// namespace Windows reads it from.
TEST_F(AppResources, ManifestSetsUtf8AndPerMonitorV2Awareness) {
    const std::string manifest = image.bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    EXPECT_EQ(element_text(manifest, "activeCodePage"), "UTF-8");
    EXPECT_EQ(attribute(tag(manifest, "activeCodePage"), "xmlns"),
              "http://schemas.microsoft.com/SMI/2019/WindowsSettings");
    EXPECT_EQ(element_text(manifest, "dpiAwareness"), "PerMonitorV2");
    EXPECT_EQ(attribute(tag(manifest, "dpiAwareness"), "xmlns"),
              "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
    EXPECT_EQ(element_text(manifest, "dpiAware"), "true/pm");
    EXPECT_EQ(attribute(tag(manifest, "dpiAware"), "xmlns"),
              "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
    EXPECT_NE(manifest.find("<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">"),
              std::string::npos);
}

TEST_F(AppResources, VersionResourceNamesTheProgram) {
    const std::wstring path = app_exe().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
    ASSERT_GE(fixed_size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), KRO_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), KRO_VERSION_MINOR);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } strings[] = {
        {L"ProductName", L"KRO Optimizer"},
        {L"FileDescription", L"KRO Optimizer"},
        {L"OriginalFilename", L"KROOptimizer.exe"},
    };
    for (const auto& s : strings) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + s.key;
        wchar_t* text = nullptr;
        UINT length = 0;
        ASSERT_TRUE(
            VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << test::utf8(s.key);
        EXPECT_EQ(std::wstring(text), s.value) << test::utf8(s.key);
    }
}

// The layout of an icon group resource (the directory of one icon's images).
#pragma pack(push, 2)
struct IconGroupHeader {
    std::uint16_t reserved;
    std::uint16_t type;  // 1: icon
    std::uint16_t count;
};
struct IconGroupEntry {
    std::uint8_t width;  // 0 means 256
    std::uint8_t height;
    std::uint8_t colours;
    std::uint8_t reserved;
    std::uint16_t planes;
    std::uint16_t bits;
    std::uint32_t bytes;
    std::uint16_t id;
};
#pragma pack(pop)

TEST_F(AppResources, IconHasTheSizesWindowsAsksFor) {
    // The name Qt's Windows platform gives every window as its icon.
    const std::string group = image.bytes(L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    IconGroupHeader header{};
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));

    std::vector<int> sizes;
    for (int i = 0; i < header.count; ++i) {
        IconGroupEntry e{};
        std::memcpy(&e, group.data() + sizeof header + i * sizeof e, sizeof e);
        const int w = e.width == 0 ? 256 : e.width;
        EXPECT_EQ(e.width, e.height);
        sizes.push_back(w);
        // Every image the group names is there, as big as it says.
        EXPECT_EQ(image.bytes(MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3)).size(),
                  e.bytes)  // RT_ICON
            << w << " px";
    }
    for (int wanted : {16, 32, 48, 256}) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), wanted), sizes.end()) << wanted << " px";
    }
    // The system picks an image for a 32-px window icon and makes an icon of it.
    auto* dir = reinterpret_cast<PBYTE>(const_cast<char*>(group.data()));
    const int id = LookupIconIdFromDirectoryEx(dir, TRUE, 32, 32, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    std::string picked = image.bytes(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(picked.data()),
                                          static_cast<DWORD>(picked.size()), TRUE, 0x00030000, 32,
                                          32, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST_F(AppResources, IsAWindowsGuiProgramWithoutAConsole) {
    std::ifstream in(app_exe(), std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    in.read(reinterpret_cast<char*>(&dos), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    in.seekg(dos.e_lfanew);
    IMAGE_NT_HEADERS64 nt{};
    in.read(reinterpret_cast<char*>(&nt), sizeof nt);
    ASSERT_TRUE(in);
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// The DLLs the program imports load from System32 only, before any of its
// code runs: the loader reads that from the load-configuration directory.
TEST(AppImage, LoadsItsImportedDllsFromSystem32Only) {
    const std::optional<test::LoadConfig> config = test::read_load_config(app_exe());
    ASSERT_TRUE(config.has_value()) << "no load-configuration directory in " << app_exe();
    EXPECT_EQ(config->dependent_load_flags, LOAD_LIBRARY_SEARCH_SYSTEM32);
    EXPECT_EQ(config->size, config->directory_size);
}

}  // namespace
}  // namespace kro
