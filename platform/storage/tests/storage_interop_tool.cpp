// Writes sample compound files for the independent readers to check, and
// dumps any compound file for comparison with what another writer put in it.
//
//   storage_interop_tool write FOLDER   sample files + FOLDER/manifest.txt
//   storage_interop_tool dump FILE      one line per element, in tree order
//
// manifest.txt and the dump are tab-separated lines:
//   root     FILE  CLSID
//   storage  FILE  PATH  CLSID
//   stream   FILE  PATH  SIZE  SEED       (manifest: bytes are Pattern(SIZE, SEED))
//   stream   PATH  SIZE  FNV1A64           (dump)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "../compound_file.h"
#include "platform/com.h"
#include "storage_test_support.h"

namespace {

using namespace ov::storage_test;
namespace fs = std::filesystem;

constexpr CLSID kRootClass = ov::MakeGuid("6B2C1E5A-0F3D-4C8B-9A71-2D4E5F60718A");
constexpr CLSID kSubClass = ov::MakeGuid("00112233-4455-6677-8899-AABBCCDDEEFF");

std::string Text(const std::u16string& s) { return ov::Utf16ToUtf8(s); }

class Manifest {
 public:
  explicit Manifest(const fs::path& path) : out_(path) {}
  void Root(const std::string& file, const CLSID& clsid) {
    out_ << "root\t" << file << '\t' << ov::GuidToString(clsid) << '\n';
  }
  void Storage(const std::string& file, const std::string& path, const CLSID& clsid) {
    out_ << "storage\t" << file << '\t' << path << '\t' << ov::GuidToString(clsid) << '\n';
  }
  void Stream(const std::string& file, const std::string& path, std::size_t size, unsigned seed) {
    out_ << "stream\t" << file << '\t' << path << '\t' << size << '\t' << seed << '\n';
  }

 private:
  std::ofstream out_;
};

// A stream written through the public interface and listed in the manifest.
void AddStream(IStorage& storage, Manifest& manifest, const std::string& file, const std::string& prefix,
               const std::u16string& name, std::size_t size, unsigned seed) {
  PutStream(storage, name, Pattern(size, seed));
  manifest.Stream(file, prefix + Text(name), size, seed);
}

// Streams on both sides of the mini stream cut-off, an empty one, and two
// levels of storages with class identifiers.
void WriteSample(const fs::path& folder, Manifest& manifest) {
  const std::string file = "sample.stg";
  auto root = CreateFile(ov::Utf8ToUtf16((folder / file).string()));
  Check(root->SetClass(kRootClass), "SetClass");
  manifest.Root(file, kRootClass);
  const std::pair<const char16_t*, std::size_t> streams[] = {
      {u"Small", 100}, {u"Edge", 4095}, {u"Cutoff", 4096}, {u"Large", 70000}, {u"Empty", 0}};
  unsigned seed = 1;
  for (auto [name, size] : streams) AddStream(*root.get(), manifest, file, "", name, size, seed++);
  {
    auto sub = SubStorage(*root.get(), u"Sub", true);
    Check(sub->SetClass(kSubClass), "SetClass");
    manifest.Storage(file, "Sub", kSubClass);
    AddStream(*sub.get(), manifest, file, "Sub/", u"Inner", 10, seed++);
    auto deeper = SubStorage(*sub.get(), u"Deeper", true);
    manifest.Storage(file, "Sub/Deeper", GUID_NULL);
    AddStream(*deeper.get(), manifest, file, "Sub/Deeper/", u"Leaf", 5000, seed++);
  }
  Check(root->Commit(STGC_DEFAULT), "Commit");
}

// A thousand siblings: their directory tree must stay shallow.
void WriteMany(const fs::path& folder, Manifest& manifest) {
  const std::string file = "many.stg";
  auto root = CreateFile(ov::Utf8ToUtf16((folder / file).string()));
  manifest.Root(file, GUID_NULL);
  for (unsigned i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Stream %04u", i);
    AddStream(*root.get(), manifest, file, "", ov::Utf8ToUtf16(name), 16 + i % 50, i);
  }
  Check(root->Commit(STGC_DEFAULT), "Commit");
}

// Big enough for more FAT sectors than the header lists (DIFAT sectors).
void WriteBig(const fs::path& folder, Manifest& manifest) {
  const std::string file = "big.stg";
  auto root = CreateFile(ov::Utf8ToUtf16((folder / file).string()));
  manifest.Root(file, GUID_NULL);
  AddStream(*root.get(), manifest, file, "", u"Big", 7'500'000, 9);
  Check(root->Commit(STGC_DEFAULT), "Commit");
}

// Version 4 (4096-byte sectors), which this system reads but does not write
// through its public functions.
void WriteVersion4(const fs::path& folder, Manifest& manifest) {
  const std::string file = "v4.stg";
  auto root = ov::stg::NewElement(u"Root Entry", STGTY_STORAGE);
  root->clsid = kRootClass;
  manifest.Root(file, kRootClass);
  auto add = [&](ov::stg::Element& parent, const std::u16string& name, const std::string& path, std::size_t size,
                 unsigned seed) {
    auto stream = ov::stg::NewElement(name, STGTY_STREAM);
    stream->data = Pattern(size, seed);
    parent.children.emplace(name, stream);
    manifest.Stream(file, path, size, seed);
  };
  add(*root, u"Small", "Small", 100, 21);
  add(*root, u"Large", "Large", 9000, 22);
  auto sub = ov::stg::NewElement(u"Sub", STGTY_STORAGE);
  root->children.emplace(u"Sub", sub);
  manifest.Storage(file, "Sub", GUID_NULL);
  add(*sub, u"Inner", "Sub/Inner", 5000, 23);
  WriteBytes(folder / file, ov::cfb::WriteCompoundFile(*root, 4));
}

std::string Fnv1a64(const std::vector<BYTE>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (BYTE b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void DumpStorage(IStorage& storage, const std::string& prefix) {
  ov::ComPtr<IEnumSTATSTG> elements;
  Check(storage.EnumElements(0, nullptr, 0, elements.Put()), "EnumElements");
  STATSTG stat{};
  while (elements->Next(1, &stat, nullptr) == S_OK) {
    std::u16string name = stat.pwcsName;
    CoTaskMemFree(stat.pwcsName);
    std::string path = prefix + Text(name);
    if (stat.type == STGTY_STREAM) {
      std::vector<BYTE> bytes = GetStream(storage, name);
      std::cout << "stream\t" << path << '\t' << bytes.size() << '\t' << Fnv1a64(bytes) << '\n';
    } else {
      auto sub = SubStorage(storage, name, false);
      STATSTG subStat{};
      Check(sub->Stat(&subStat, STATFLAG_NONAME), "Stat");
      std::cout << "storage\t" << path << '\t' << ov::GuidToString(subStat.clsid) << '\n';
      DumpStorage(*sub.get(), path + "/");
    }
  }
}

int Write(const fs::path& folder) {
  fs::create_directories(folder);
  Manifest manifest(folder / "manifest.txt");
  WriteSample(folder, manifest);
  WriteMany(folder, manifest);
  WriteBig(folder, manifest);
  WriteVersion4(folder, manifest);
  return 0;
}

int Dump(const std::string& file) {
  auto root = OpenFile(ov::Utf8ToUtf16(file));
  DumpStorage(*root.get(), "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string command = argc == 3 ? argv[1] : "";
    if (command == "write") return Write(argv[2]);
    if (command == "dump") return Dump(argv[2]);
    std::cerr << "usage: storage_interop_tool write FOLDER | dump FILE\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "storage_interop_tool: " << e.what() << '\n';
    return 1;
  }
}
