// Build tool of the web page: writes code page 932 as glibc's iconv converts it, every character
// both ways, as a C++ header for the WebAssembly module, whose C library has no code page 932
// (web/wasm/cp932_iconv.cpp). Usage: cp932_table OUTPUT.h
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Pair {
  std::uint32_t code;     // the code page 932 bytes, one or two (lead byte high)
  std::uint32_t unicode;  // the code point
};

// One conversion of `in` with `cd`; the output, or nothing when iconv refuses it whole.
bool ConvertOnce(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[16];
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return false;
  out.assign(buffer, static_cast<std::size_t>(outPtr - buffer));
  return true;
}

std::uint32_t BigEndian(const std::string& bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

void Write(std::FILE* out, const char* name, const std::vector<Pair>& pairs) {
  std::fprintf(out, "inline constexpr Cp932Pair %s[] = {\n", name);
  for (const Pair& p : pairs) std::fprintf(out, "    {0x%X, 0x%X},\n", p.code, p.unicode);
  std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_table OUTPUT.h\n");
    return 2;
  }
  const iconv_t decode = iconv_open("UTF-32BE", "CP932");
  const iconv_t encode = iconv_open("CP932", "UTF-32BE");
  if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932_table: iconv_open");
    return 1;
  }
  // Every sequence of one byte, and of a lead byte and any second byte, that glibc decodes.
  std::vector<Pair> decoded;
  std::string out;
  for (std::uint32_t first = 0; first < 0x100; ++first) {
    if (ConvertOnce(decode, std::string(1, static_cast<char>(first)), out)) {
      decoded.push_back({first, BigEndian(out)});
      continue;
    }
    for (std::uint32_t second = 0; second < 0x100; ++second) {
      const std::string pair{static_cast<char>(first), static_cast<char>(second)};
      if (ConvertOnce(decode, pair, out)) decoded.push_back({first << 8 | second, BigEndian(out)});
    }
  }
  std::sort(decoded.begin(), decoded.end(),
            [](const Pair& a, const Pair& b) { return a.code < b.code; });
  // Every code point glibc encodes, in code point order: where several byte sequences decode to
  // one character, this is the one it writes.
  std::vector<Pair> encoded;
  for (std::uint32_t unicode = 0; unicode <= 0x10FFFF; ++unicode) {
    if (unicode >= 0xD800 && unicode <= 0xDFFF) continue;
    const std::string in{static_cast<char>(unicode >> 24), static_cast<char>(unicode >> 16),
                         static_cast<char>(unicode >> 8), static_cast<char>(unicode)};
    if (ConvertOnce(encode, in, out)) encoded.push_back({BigEndian(out), unicode});
  }
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(file,
               "// Written by web/native/cp932_table.cpp from glibc's iconv; do not edit.\n"
               "#pragma once\n#include <cstdint>\n"
               "struct Cp932Pair {\n  std::uint32_t code;\n  std::uint32_t unicode;\n};\n"
               "// In code order.\n");
  Write(file, "kCp932Decoded", decoded);
  std::fprintf(file, "// In code point order.\n");
  Write(file, "kCp932Encoded", encoded);
  return std::fclose(file) == 0 ? 0 : 1;
}
