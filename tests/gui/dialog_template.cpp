#include "dialog_template.h"

#include <cstring>

namespace {

// A cursor over the words of a template; every field is 16-bit aligned and
// each item starts on a 32-bit boundary.
struct Reader {
  const BYTE* start;
  const BYTE* at;
  const BYTE* end;

  // A read past the end moves `at` beyond it; nothing is read from there on.
  bool Has(std::size_t bytes) const {
    return at <= end && static_cast<std::size_t>(end - at) >= bytes;
  }
  WORD Word() {
    WORD value = 0;
    if (Has(2)) std::memcpy(&value, at, 2);
    at += 2;
    return value;
  }
  DWORD Dword() {
    DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  std::string String() {
    std::string text;
    while (Has(2)) {
      WORD c = Word();
      if (c == 0) break;
      text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
  }
  // A name or an ordinal: 0 for none, 0xFFFF then a number, or a string.
  std::string NameOrOrdinal() {
    WORD first = Has(2) ? Word() : 0;
    if (first == 0) return {};
    if (first == 0xFFFF) return "#" + std::to_string(Word());
    at -= 2;
    return String();
  }
  void AlignDword() {
    while ((at - start) % 4 != 0) ++at;
  }
};

// The predefined window classes that a template names by atom.
std::string ClassOfAtom(const std::string& ordinal) {
  if (ordinal == "#128") return "Button";
  if (ordinal == "#129") return "Edit";
  if (ordinal == "#130") return "Static";
  if (ordinal == "#131") return "ListBox";
  if (ordinal == "#132") return "ScrollBar";
  if (ordinal == "#133") return "ComboBox";
  return ordinal;
}

struct DataFile {
  HMODULE module;
  explicit DataFile(const std::string& path)
      : module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~DataFile() {
    if (module != nullptr) FreeLibrary(module);
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
};

bool ResourceBytes(HMODULE module, HRSRC found, const BYTE*& bytes, DWORD& size) {
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  size = found ? SizeofResource(module, found) : 0;
  return bytes != nullptr;
}

}  // namespace

bool LoadDialogTemplate(const std::string& path, const char* name, WORD language,
                        DialogTemplate& result) {
  DataFile file(path);
  if (file.module == nullptr) return false;
  const BYTE* bytes = nullptr;
  DWORD size = 0;
  HRSRC found = FindResourceExA(file.module, RT_DIALOG, name, language);
  if (!ResourceBytes(file.module, found, bytes, size)) return false;

  Reader in{bytes, bytes, bytes + size};
  if (!in.Has(18)) return false;
  result = {};
  result.style = in.Dword();
  in.Dword();  // extended style
  WORD count = in.Word();
  in.Word();  // x
  in.Word();  // y
  result.cx = static_cast<short>(in.Word());
  result.cy = static_cast<short>(in.Word());
  result.has_menu = !in.NameOrOrdinal().empty();
  in.NameOrOrdinal();  // window class
  result.caption = in.String();
  if (result.style & DS_SETFONT) {
    result.point_size = in.Word();
    result.font = in.String();
  }
  for (WORD i = 0; i < count; ++i) {
    in.AlignDword();
    if (!in.Has(18)) return false;
    TemplateItem item;
    item.style = in.Dword();
    in.Dword();  // extended style
    item.x = static_cast<short>(in.Word());
    item.y = static_cast<short>(in.Word());
    item.cx = static_cast<short>(in.Word());
    item.cy = static_cast<short>(in.Word());
    item.id = in.Word();
    item.class_name = ClassOfAtom(in.NameOrOrdinal());
    item.text = in.NameOrOrdinal();
    WORD extra = in.Word();
    if (!in.Has(extra)) return false;
    in.at += extra;
    result.items.push_back(item);
  }
  return true;
}

std::vector<IconImage> LoadIconGroup(const std::string& path, const char* name) {
  std::vector<IconImage> images;
  DataFile file(path);
  if (file.module == nullptr) return images;
  const BYTE* bytes = nullptr;
  DWORD size = 0;
  if (!ResourceBytes(file.module, FindResourceA(file.module, name, RT_GROUP_ICON), bytes, size)) {
    return images;
  }
  // GRPICONDIR: reserved, type, count; then 14-byte entries: width, height,
  // colour count, reserved, planes, bit count, bytes in resource, icon id.
  Reader in{bytes, bytes, bytes + size};
  in.Word();
  in.Word();
  WORD count = in.Word();
  for (WORD i = 0; i < count && in.Has(14); ++i) {
    const BYTE* entry = in.at;
    WORD bits = 0;
    std::memcpy(&bits, entry + 6, 2);
    images.push_back({entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256, entry[2], bits});
    in.at += 14;
  }
  return images;
}
