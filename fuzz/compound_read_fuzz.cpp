// Compound files as they come from disk: the file is opened, then every
// storage and stream in it is walked, each stream read whole, each element
// asked for its Stat. A damaged file may fail anywhere with an error; it must
// never crash, hang or leak, and a stream read to its end must have the size
// its Stat gave.
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/com_ptr.h"
#include "platform/com.h"
#include "platform/storage.h"

namespace {

using ov::ComPtr;

void ReadStream(IStorage& storage, const OLECHAR* name) {
  ComPtr<IStream> stream;
  if (FAILED(storage.OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put()))) return;
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return;
  ULONGLONG total = 0;
  BYTE buffer[4096];
  for (;;) {
    ULONG got = 0;
    if (FAILED(stream->Read(buffer, sizeof buffer, &got))) return;
    if (got == 0) break;
    total += got;
  }
  if (total != stat.cbSize.QuadPart) ov::fuzz::Finding("a stream read to its end is not as long as its Stat says");
}

void Walk(IStorage& storage) {
  STATSTG self{};
  if (SUCCEEDED(storage.Stat(&self, STATFLAG_DEFAULT))) CoTaskMemFree(self.pwcsName);
  ComPtr<IEnumSTATSTG> elements;
  if (FAILED(storage.EnumElements(0, nullptr, 0, elements.Put()))) return;
  STATSTG element{};
  while (elements->Next(1, &element, nullptr) == S_OK) {
    const std::u16string name = element.pwcsName ? element.pwcsName : u"";
    CoTaskMemFree(element.pwcsName);
    if (element.type == STGTY_STREAM) {
      ReadStream(storage, name.c_str());
    } else if (element.type == STGTY_STORAGE) {
      ComPtr<IStorage> child;
      if (SUCCEEDED(storage.OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                        child.Put())))
        Walk(*child.get());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({});
  const std::string path = ov::fuzz::ScratchFolder() + "/input.stg";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  const std::u16string name(path.begin(), path.end());
  StgIsStorageFile(name.c_str());
  ComPtr<IStorage> root;
  if (SUCCEEDED(StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Put())))
    Walk(*root.get());
  return 0;
}
