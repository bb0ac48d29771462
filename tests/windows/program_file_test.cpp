// The program's file as Windows sees it: the icon drawn for it at every size Windows asks for, and
// its version information.
// <windows.h> comes first: <winver.h> builds on its types.
#include <windows.h>

#include <winver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProgramFile : public testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(Path().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << ::GetLastError();
  }
  void TearDown() override {
    if (module_) {
      ::FreeLibrary(module_);
    }
  }

  static std::wstring Path() {
    const std::string path = QUOTVANE_PROGRAM;
    return std::wstring(path.begin(), path.end());
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramFile, CarriesTheIconAtEverySizeDrawnForIt) {
  // The icon group's directory: a 6-byte head, then one 14-byte entry per size (256 is written 0).
  const HRSRC group =
      ::FindResourceW(module_, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(module_, group)));
  ASSERT_NE(directory, nullptr);
  const int count = directory[4] | (directory[5] << 8);
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) {
    const int width = directory[6 + 14 * i];
    sizes.push_back(width == 0 ? 256 : width);
  }
  const std::vector<int> drawn = {16, 24, 32, 48, 64, 128, 256};
  EXPECT_EQ(sizes, drawn);
  // Windows reads each drawing (PNG inside the icon) at its own size.
  for (const int size : drawn) {
    SCOPED_TRACE(size);
    const auto icon = static_cast<HICON>(
        ::LoadImageW(module_, L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ASSERT_TRUE(::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

TEST_F(ProgramFile, NamesTheProductItsVersionAndWhatItIs) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(Path().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> data(size);
  ASSERT_TRUE(::GetFileVersionInfoW(Path().c_str(), 0, size, data.data()));
  const auto value = [&](const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* text = nullptr;
    UINT length = 0;
    return ::VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)
               ? std::wstring(text)
               : std::wstring(L"(none)");
  };
  EXPECT_EQ(value(L"ProductName"), L"Quotvane");
  EXPECT_EQ(value(L"ProductVersion"), L"" QUOTVANE_VERSION);
  EXPECT_EQ(value(L"FileVersion"), L"" QUOTVANE_VERSION);
  EXPECT_EQ(value(L"FileDescription"), L"Quotvane, a reader of quotations");
  EXPECT_EQ(value(L"OriginalFilename"), L"quotvane.exe");
}

}  // namespace
