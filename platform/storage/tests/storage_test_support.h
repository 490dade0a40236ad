#pragma once
// Shared by the storage tests: a private folder, stream contents that tell
// their position apart, and whole-stream helpers. Helpers throw on a failed
// call so that a test reads as its steps.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/storage.h"

namespace ov::storage_test {

constexpr DWORD kCreateTransacted = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreateDirect = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenRead = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kChild = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kChildCreate = kChild | STGM_CREATE;
constexpr DWORD kChildRead = STGM_SHARE_EXCLUSIVE | STGM_READ;

// Raises std::runtime_error naming the call when hr failed.
void Check(HRESULT hr, const char* what);

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path Path(const std::string& name) const { return folder_ / name; }
  // The path as the storage functions take it.
  std::u16string Name(const std::string& name) const;
  // The names of the files in the folder.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path folder_;
};

// size bytes that differ with seed and with position (a byte out of place shows).
std::vector<BYTE> Pattern(std::size_t size, unsigned seed);

ComPtr<IStorage> CreateFile(const std::u16string& path, DWORD mode = kCreateTransacted);
ComPtr<IStorage> OpenFile(const std::u16string& path, DWORD mode = kOpenRead);
HRESULT OpenResult(const std::u16string& path);

void PutStream(IStorage& storage, const std::u16string& name, const std::vector<BYTE>& bytes);
std::vector<BYTE> GetStream(IStorage& storage, const std::u16string& name);
ComPtr<IStorage> SubStorage(IStorage& storage, const std::u16string& name, bool create);
// The names EnumElements reports, in its order.
std::vector<std::u16string> ElementNames(IStorage& storage);

std::vector<BYTE> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes);

}  // namespace ov::storage_test
