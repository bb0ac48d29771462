// Joins square PNG pictures of the icon into one Windows icon file (.ico), the form an icon
// resource is compiled from:
//   quotvane_icon_file <file.ico> <picture.png>...
// Each picture is stored as it is, PNG inside the icon file, as Windows has read them since Vista;
// the directory gives each one's size, so Windows picks the drawing nearest to the size it shows.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct TPicture {
  std::string Bytes;
  std::uint32_t Size = 0;
};

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// A square PNG picture of 1 to 256 pixels, its size read from its header chunk.
bool ReadPicture(const char* path, TPicture& picture) {
  std::ifstream in(path, std::ios::binary);
  picture.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (picture.Bytes.size() < 24 || picture.Bytes.compare(0, 8, PngSignature) != 0 ||
      picture.Bytes.compare(12, 4, "IHDR") != 0) {
    std::fprintf(stderr, "quotvane_icon_file: %s is not a PNG picture\n", path);
    return false;
  }
  const std::uint32_t width = BigEndian32(picture.Bytes, 16);
  const std::uint32_t height = BigEndian32(picture.Bytes, 20);
  if (width != height || width < 1 || width > 256) {
    std::fprintf(stderr, "quotvane_icon_file: %s is not square or larger than 256\n", path);
    return false;
  }
  picture.Size = width;
  return true;
}

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The icon directory (reserved 0, type 1 for icons, the count), one 16-byte entry per picture,
// then the pictures in the same order.
std::string IconFile(const std::vector<TPicture>& pictures) {
  std::string out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(pictures.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (const TPicture& picture : pictures) {
    // A size of 256 does not fit the byte and is written as 0.
    out += static_cast<char>(picture.Size & 0xFF);
    out += static_cast<char>(picture.Size & 0xFF);
    out += '\0';  // no palette
    out += '\0';
    Put16(out, 1);   // colour planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<std::uint32_t>(picture.Bytes.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(picture.Bytes.size());
  }
  for (const TPicture& picture : pictures) {
    out += picture.Bytes;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quotvane_icon_file <file.ico> <picture.png>...\n");
    return 2;
  }
  std::vector<TPicture> pictures(static_cast<std::size_t>(argc - 2));
  for (int i = 2; i < argc; ++i) {
    if (!ReadPicture(argv[i], pictures[static_cast<std::size_t>(i - 2)])) {
      return 1;
    }
  }
  const std::string file = IconFile(pictures);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out.write(file.data(), static_cast<std::streamsize>(file.size())) || !out.flush()) {
    std::fprintf(stderr, "quotvane_icon_file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
