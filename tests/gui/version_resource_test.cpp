// The version resource of calltree.exe: what Explorer's Details tab shows,
// taken from the project version.
#include <windows.h>
// After windows.h, which it needs.
#include <winver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calltree_version.h"
#include "gui_test_support.h"

namespace {

TEST(VersionResource, CarriesTheProjectVersion) {
  const std::string exe = CalltreeExe();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource in " << exe;
  // VerQueryValueA hands back pointers into this buffer instead of copies, so it must outlive
  // `fixed` and each `value`, and none of them is freed.
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &fixed_size));
  // Each DWORD packs two 16-bit parts, high word first: 1.2.3 gives MS 0x00010002 and 3 in the
  // high word of LS. The low word of LS, the fourth part, is not compared.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), CALLTREE_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), CALLTREE_VERSION_MINOR);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), CALLTREE_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  for (const char* key : {"FileVersion", "ProductVersion"}) {
    // Strings are filed per language and code page, so a resource that keeps them under another
    // block fails the query below.
    const std::string query = std::string("\\StringFileInfo\\040904B0\\") + key;
    char* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        << key;
    EXPECT_STREQ(value, CALLTREE_VERSION) << key;
  }
}

}  // namespace
