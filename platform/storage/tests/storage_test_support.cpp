/*
 * Helpers for the storage tests that turn each interface call into one line of the test. Check
 * turns a failed HRESULT into a std::runtime_error, and every helper except OpenResult goes
 * through it, so a test stops at the first failing call. TempFolder makes a uniquely named
 * directory under the system temporary directory and deletes it, with all its contents, when
 * destroyed. Pattern makes repeatable stream contents. ReadBytes and WriteBytes move whole files,
 * so tests can compare a document's bytes.
 */
#include "storage_test_support.h"

#include <fstream>
#include <random>

#include "platform/com.h"

namespace ov::storage_test {

// FAILED is true for negative HRESULTs; the code goes into the message as eight upper-case hex
// digits, e.g. "Commit failed with 0x80004005", and text has room for those digits and the
// terminator.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(hr));
    throw std::runtime_error(std::string(what) + " failed with 0x" + text);
  }
}

// Makes up to 100 attempts at a random name; create_directory returns false when the name already
// exists, so a collision simply moves on to the next attempt.
TempFolder::TempFolder() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    auto candidate = base / ("ovstg-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) folder_ = candidate;
  }
  if (folder_.empty()) throw std::runtime_error("cannot create a temporary folder");
}

// The error_code overload keeps the destructor from throwing when the folder cannot be removed.
TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::u16string TempFolder::Name(const std::string& name) const { return Utf8ToUtf16(Path(name).string()); }

// The order is whatever directory_iterator yields, so callers should compare unordered or compare
// just one name.
std::vector<std::string> TempFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  return names;
}

// Byte i is (i*31 + seed*7 + i/256) mod 256. Without the i/256 term, positions 256 apart would
// hold equal bytes. With it, seed 1 gives 7 at i=0 and 8 at i=256. FillPiece in the spilled stream
// test uses the same formula, so its piece k equals Pattern(kPiece, k).
std::vector<BYTE> Pattern(std::size_t size, unsigned seed) {
  std::vector<BYTE> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
  return bytes;
}

// The default transacted mode includes STGM_CREATE, so an existing file at path is replaced.
ComPtr<IStorage> CreateFile(const std::u16string& path, DWORD mode) {
  ComPtr<IStorage> storage;
  Check(StgCreateDocfile(path.c_str(), mode, 0, storage.Put()), "StgCreateDocfile");
  return storage;
}

ComPtr<IStorage> OpenFile(const std::u16string& path, DWORD mode) {
  ComPtr<IStorage> storage;
  Check(StgOpenStorage(path.c_str(), nullptr, mode, nullptr, 0, storage.Put()), "StgOpenStorage");
  return storage;
}

// Returns the open result instead of throwing, so a test can expect a rejected file. It throws
// only when success and the returned pointer disagree, and it releases the storage before
// returning.
HRESULT OpenResult(const std::u16string& path) {
  ComPtr<IStorage> storage;
  HRESULT hr = StgOpenStorage(path.c_str(), nullptr, kOpenRead, nullptr, 0, storage.Put());
  if (SUCCEEDED(hr) != static_cast<bool>(storage))
    throw std::runtime_error("StgOpenStorage result and storage disagree");
  return hr;
}

// kChildCreate includes STGM_CREATE, so a stream of the same name is replaced. All bytes go in one
// Write.
void PutStream(IStorage& storage, const std::u16string& name, const std::vector<BYTE>& bytes) {
  ComPtr<IStream> stream;
  Check(storage.CreateStream(name.c_str(), kChildCreate, 0, 0, stream.Put()), "CreateStream");
  ULONG written = 0;
  Check(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), "Write");
  if (written != bytes.size()) throw std::runtime_error("short write");
}

// The buffer is sized from Stat and filled by a single Read, so a stream that yields fewer bytes
// than its reported size throws.
std::vector<BYTE> GetStream(IStorage& storage, const std::u16string& name) {
  ComPtr<IStream> stream;
  Check(storage.OpenStream(name.c_str(), nullptr, kChildRead, 0, stream.Put()), "OpenStream");
  STATSTG stat{};
  Check(stream->Stat(&stat, STATFLAG_NONAME), "Stat");
  std::vector<BYTE> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  ULONG read = 0;
  Check(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), "Read");
  if (read != bytes.size()) throw std::runtime_error("short read");
  return bytes;
}

ComPtr<IStorage> SubStorage(IStorage& storage, const std::u16string& name, bool create) {
  ComPtr<IStorage> sub;
  if (create)
    Check(storage.CreateStorage(name.c_str(), kChildCreate, 0, 0, sub.Put()), "CreateStorage");
  else
    Check(storage.OpenStorage(name.c_str(), nullptr, kChildRead, nullptr, 0, sub.Put()), "OpenStorage");
  return sub;
}

// Each name returned by Next is owned by the caller, so it is copied and then freed with
// CoTaskMemFree.
std::vector<std::u16string> ElementNames(IStorage& storage) {
  ComPtr<IEnumSTATSTG> elements;
  Check(storage.EnumElements(0, nullptr, 0, elements.Put()), "EnumElements");
  std::vector<std::u16string> names;
  STATSTG stat{};
  while (elements->Next(1, &stat, nullptr) == S_OK) {
    names.emplace_back(stat.pwcsName);
    CoTaskMemFree(stat.pwcsName);
  }
  return names;
}

// The size comes from file_size before the read, so a file that turns out shorter leaves the
// stream failed and throws.
std::vector<BYTE> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<BYTE> bytes(std::filesystem::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ov::storage_test
