// The compound-file writer: the input is decoded into a sequence of storage
// operations (create, write, seek, set size, rename, destroy, commit, revert)
// on a new file, applied both to the file and to a model of what it must hold.
// Every answer must match the model's expectation, every stream read back must
// hold the model's bytes, and the file reopened after the last operation must
// hold exactly the model's tree (its committed state when transacted).
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/process.h"
#include "platform/storage.h"

namespace {

using ov::ComPtr;
using ov::fuzz::Finding;
using ov::fuzz::InputReader;
using Bytes = std::vector<BYTE>;
using Path = std::vector<std::u16string>;

// Distinct however letter case is folded, as element names compare so; the
// last one is the longest name an element may have.
const std::u16string kNames[] = {u"a", u"B", u"c", u"Contents", u"0123456789012345678901234567890"};
constexpr std::size_t kMaxOperations = 64;
constexpr std::size_t kMaxStreamSize = 9000;  // crosses the small-stream cut-off of 4096

struct Node {
  bool storage = true;
  Bytes bytes;
  std::map<std::u16string, Node> children;
  bool operator==(const Node&) const = default;
};

void Expect(bool condition, const std::string& what) {
  if (!condition) Finding(what);
}

void ExpectOk(HRESULT hr, const std::string& what) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
    Finding(what + " failed with " + code);
  }
}

// ---- The model ----------------------------------------------------------------

void Collect(const Node& node, Path& at, std::vector<Path>& storages, std::vector<Path>& streams) {
  (node.storage ? storages : streams).push_back(at);
  for (const auto& [name, child] : node.children) {
    at.push_back(name);
    Collect(child, at, storages, streams);
    at.pop_back();
  }
}

Node& At(Node& root, const Path& path) {
  Node* node = &root;
  for (const auto& name : path) node = &node->children.at(name);
  return *node;
}

// One line per element, indented by depth: name, then the size of a stream.
void Describe(const Node& node, const std::string& indent, std::string& out) {
  for (const auto& [name, child] : node.children) {
    out += indent + std::string(name.begin(), name.end());
    out += child.storage ? "/\n" : " (" + std::to_string(child.bytes.size()) + " bytes)\n";
    if (child.storage) Describe(child, indent + "  ", out);
  }
}

std::string Describe(const Node& node) {
  std::string out;
  Describe(node, "  ", out);
  return out;
}

// ---- The file -----------------------------------------------------------------

constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// An element opened along its path. Releasing a storage invalidates what was
// opened inside it, so the whole chain of storages is kept while it is used.
struct Opened {
  std::vector<ComPtr<IStorage>> chain;
  ComPtr<IStream> stream;
  IStorage* storage() const { return chain.back().get(); }
};

Opened OpenStorageAt(IStorage* root, const Path& path) {
  Opened opened;
  opened.chain.emplace_back(root);
  for (const auto& name : path) {
    ComPtr<IStorage> child;
    if (FAILED(opened.storage()->OpenStorage(name.c_str(), nullptr, kOpen, nullptr, 0, child.Put())))
      Finding("a storage of the model does not open");
    opened.chain.push_back(child);
  }
  return opened;
}

Opened OpenStreamAt(IStorage* root, const Path& path) {
  Opened opened = OpenStorageAt(root, Path(path.begin(), path.end() - 1));
  if (FAILED(opened.storage()->OpenStream(path.back().c_str(), nullptr, kOpen, 0, opened.stream.Put())))
    Finding("a stream of the model does not open");
  return opened;
}

Bytes ReadStream(IStream& stream) {
  LARGE_INTEGER start{};
  ExpectOk(stream.Seek(start, STREAM_SEEK_SET, nullptr), "Seek to the start");
  Bytes bytes;
  BYTE buffer[4096];
  for (;;) {
    ULONG got = 0;
    ExpectOk(stream.Read(buffer, sizeof buffer, &got), "Read");
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  STATSTG stat{};
  Expect(SUCCEEDED(stream.Stat(&stat, STATFLAG_NONAME)), "Stat of a stream failed");
  Expect(stat.cbSize.QuadPart == bytes.size(), "a stream's Stat size differs from what it reads");
  return bytes;
}

// The tree of a storage as the file holds it.
Node ReadTree(IStorage& storage) {
  Node node;
  ComPtr<IEnumSTATSTG> elements;
  Expect(SUCCEEDED(storage.EnumElements(0, nullptr, 0, elements.Put())), "EnumElements failed");
  STATSTG element{};
  while (elements->Next(1, &element, nullptr) == S_OK) {
    const std::u16string name = element.pwcsName;
    CoTaskMemFree(element.pwcsName);
    if (element.type == STGTY_STREAM) {
      ComPtr<IStream> stream;
      Expect(SUCCEEDED(storage.OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put())),
             "a listed stream does not open");
      Node child{false, ReadStream(*stream.get()), {}};
      node.children.emplace(name, std::move(child));
    } else {
      ComPtr<IStorage> child;
      Expect(SUCCEEDED(storage.OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           child.Put())),
             "a listed storage does not open");
      node.children.emplace(name, ReadTree(*child.get()));
    }
  }
  return node;
}

// ---- One run ------------------------------------------------------------------

class Session {
 public:
  Session(IStorage* root, bool transacted) : root_(root), transacted_(transacted) {}

  void Step(InputReader& in) {
    std::vector<Path> storages, streams;
    Path at;
    Collect(working_, at, storages, streams);
    // Each value is read in its own statement: the input's order must not hang
    // on the order in which a compiler evaluates arguments.
    const int operation = in.Byte() % 9;
    const bool onStreams = operation == 2 || operation == 3 || operation == 8;
    if (onStreams && streams.empty()) return;
    const Path& where = onStreams ? streams[in.Below(streams.size())] : storages[in.Below(storages.size())];
    const std::u16string& name = kNames[in.Below(std::size(kNames))];
    Trace(operation, where, name);
    switch (operation) {
      case 0: return Create(where, name, false);
      case 1: return Create(where, name, true);
      case 2: return Write(where, in);
      case 3: return SetSize(where, in.Below(kMaxStreamSize));
      case 4: return Rename(where, name, kNames[in.Below(std::size(kNames))]);
      case 5: return Destroy(where, name);
      case 6: return Commit();
      case 7: return Revert();
      default: return Check(where);
    }
  }

  // What the file must hold once the root is let go without a last commit.
  const Node& Lasting() const { return transacted_ ? committed_ : working_; }

 private:
  void Create(const Path& parentPath, const std::u16string& name, bool storage) {
    Node& parent = At(working_, parentPath);
    const bool exists = parent.children.contains(name);
    const Opened where = OpenStorageAt(root_, parentPath);
    HRESULT hr;
    if (storage) {
      ComPtr<IStorage> made;
      hr = where.storage()->CreateStorage(name.c_str(), kOpen | STGM_FAILIFTHERE, 0, 0, made.Put());
    } else {
      ComPtr<IStream> made;
      hr = where.storage()->CreateStream(name.c_str(), kOpen | STGM_FAILIFTHERE, 0, 0, made.Put());
    }
    Expect(exists ? FAILED(hr) : SUCCEEDED(hr), "creating an element answered against the model");
    if (!exists) parent.children.emplace(name, Node{storage, {}, {}});
  }

  void Write(const Path& path, InputReader& in) {
    const std::size_t offset = in.Below(kMaxStreamSize);
    const std::size_t length = in.Below(kMaxStreamSize - offset + 1);
    const BYTE seed = in.Byte();
    if (tracing_) std::fprintf(stderr, "  at %zu, %zu bytes from %u\n", offset, length, seed);
    Bytes data(length);
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<BYTE>(seed + i * 31);
    const Opened opened = OpenStreamAt(root_, path);
    IStream* stream = opened.stream.get();
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    ULARGE_INTEGER now{};
    Expect(SUCCEEDED(stream->Seek(to, STREAM_SEEK_SET, &now)) && now.QuadPart == offset, "Seek failed");
    ULONG written = 0;
    Expect(SUCCEEDED(stream->Write(data.data(), static_cast<ULONG>(length), &written)) && written == length,
           "Write failed or wrote short");
    if (length == 0) return;  // writing nothing, even past the end, leaves the size as it was
    Bytes& bytes = At(working_, path).bytes;
    if (bytes.size() < offset + length) bytes.resize(offset + length);
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }

  void SetSize(const Path& path, std::size_t size) {
    ULARGE_INTEGER value{};
    value.QuadPart = size;
    ExpectOk(OpenStreamAt(root_, path).stream->SetSize(value), "SetSize");
    At(working_, path).bytes.resize(size);
  }

  void Rename(const Path& parentPath, const std::u16string& from, const std::u16string& to) {
    if (from == to) return;
    Node& parent = At(working_, parentPath);
    const bool possible = parent.children.contains(from) && !parent.children.contains(to);
    const HRESULT hr = OpenStorageAt(root_, parentPath).storage()->RenameElement(from.c_str(), to.c_str());
    Expect(possible ? SUCCEEDED(hr) : FAILED(hr), "RenameElement answered against the model");
    if (!possible) return;
    auto moved = parent.children.extract(from);
    moved.key() = to;
    parent.children.insert(std::move(moved));
  }

  void Destroy(const Path& parentPath, const std::u16string& name) {
    Node& parent = At(working_, parentPath);
    const bool exists = parent.children.contains(name);
    const HRESULT hr = OpenStorageAt(root_, parentPath).storage()->DestroyElement(name.c_str());
    Expect(exists ? SUCCEEDED(hr) : FAILED(hr), "DestroyElement answered against the model");
    parent.children.erase(name);
  }

  void Commit() {
    Expect(SUCCEEDED(root_->Commit(STGC_DEFAULT)), "Commit failed");
    committed_ = working_;
  }

  void Revert() {
    if (!transacted_) return;
    Expect(SUCCEEDED(root_->Revert()), "Revert failed");
    working_ = committed_;
  }

  void Check(const Path& path) {
    Expect(ReadStream(*OpenStreamAt(root_, path).stream.get()) == At(working_, path).bytes,
           "a stream does not hold what was written");
  }

  // With OV_FUZZ_TRACE set, each operation is printed as it is decoded.
  void Trace(int operation, const Path& where, const std::u16string& name) const {
    if (!tracing_) return;
    static const char* const kOperations[] = {"create stream", "create storage", "write", "set size", "rename",
                                              "destroy", "commit", "revert", "check"};
    std::string path = "/";
    for (const auto& part : where) path += std::string(part.begin(), part.end()) + "/";
    std::fprintf(stderr, "%s %s (name %s)\n", kOperations[operation], path.c_str(),
                 std::string(name.begin(), name.end()).c_str());
  }

  IStorage* root_;
  bool transacted_;
  bool tracing_ = ov::HasEnv("OV_FUZZ_TRACE");
  Node working_;
  Node committed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({});
  InputReader in(data, size);
  const bool transacted = in.Byte() & 1;
  const std::string path = ov::fuzz::ScratchFolder() + "/written.stg";
  const std::u16string name(path.begin(), path.end());
  // A transacted file created over an old one keeps the old one until its
  // first commit; each run starts from no file, so an empty root is lasting.
  std::filesystem::remove(path);
  Node expected;
  {
    ComPtr<IStorage> root;
    const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | (transacted ? STGM_TRANSACTED : 0);
    Expect(SUCCEEDED(StgCreateDocfile(name.c_str(), mode, 0, root.Put())), "StgCreateDocfile failed");
    Session session(root.get(), transacted);
    for (std::size_t i = 0; i < kMaxOperations && !in.empty(); ++i) session.Step(in);
    expected = session.Lasting();
  }
  ComPtr<IStorage> reopened;
  Expect(SUCCEEDED(StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                  reopened.Put())),
         "the written file does not open");
  const Node found = ReadTree(*reopened.get());
  if (!(found == expected))
    Finding("the reopened file differs from the model\nexpected:\n" + Describe(expected) + "found:\n" + Describe(found));
  return 0;
}
