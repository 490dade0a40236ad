#pragma once
// The contents of a compound file in memory: storages holding streams and
// storages by name. A file is read into this tree whole, changed there, and
// written back whole.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_image.h"
#include "file_source.h"
#include "platform/stream.h"
#include "stream_buffer.h"

namespace ov::stg {

struct Opened;

// Element names order as the format orders them: shorter names first, equal
// lengths by their upper-case code units. Names that differ only in letter
// case are the same name.
int CompareNames(std::u16string_view a, std::u16string_view b);

struct NameLess {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return CompareNames(a, b) < 0; }
};

// An element name a caller may create: 1 to 31 characters, none of / \ : !
// Raises STG_E_INVALIDNAME otherwise.
std::u16string CheckNewName(const OLECHAR* name);
// The name of an element to look up; raises STG_E_INVALIDNAME for null or a
// name no element can have (empty or longer than 31 characters).
std::u16string_view CheckLookupName(const OLECHAR* name);

// Storages nest at most this deep below the root, so that copying and freeing a
// tree can recurse without running out of stack on a hostile file.
constexpr int kMaxStorageDepth = 128;

// A stream's bytes: its own, or a run of the file it was read from, shared
// (by the copies of the element too) until the stream is first changed.
// Opening a file thus leaves a large stream in the file until it is read.
// Its own bytes are shared by the copies of the element as well (a
// transacted storage's working copy and the state it commits), and copied
// only when one of them changes. Large ones are kept in a file beside the
// document when the writer names it (see StreamBuffer).
class StreamBytes {
 public:
  StreamBytes() = default;
  StreamBytes(std::vector<BYTE> bytes);  // NOLINT: a stream is its bytes

  std::size_t size() const { return file_ ? size_ : own_ ? own_->size() : 0; }
  bool empty() const { return size() == 0; }
  // All the bytes when they are in memory; nullopt when some lie in a file.
  std::optional<std::span<const BYTE>> InMemory() const;
  // All the bytes, copied.
  std::vector<BYTE> Copy() const;
  // Adds the bytes to image where they are: memory referenced, file runs named.
  void AppendTo(cfb::FileImage& image) const;
  // Copies count bytes from position (which must lie within) to to.
  void CopyOut(std::size_t position, std::size_t count, BYTE* to) const;
  // Copies count bytes to position; a gap from the end to position reads as
  // zeros. beside: the document's file, beside which large bytes may be kept
  // (null: in memory).
  void Write(std::size_t position, const BYTE* bytes, std::size_t count, const std::string* beside = nullptr);
  // Cuts or extends the bytes to count; bytes added are zero.
  void Resize(std::size_t count, const std::string* beside = nullptr);
  void assign(std::size_t count, BYTE value);
  // Refers to size bytes of file from offset, which the file must hold.
  void Share(std::shared_ptr<FileSource> file, std::size_t offset, std::size_t size);

 private:
  // The bytes to change: made this stream's own and no one else's first.
  StreamBuffer& Own(const std::string* beside);

  std::shared_ptr<StreamBuffer> own_;  // null for no bytes
  std::shared_ptr<FileSource> file_;  // set while the bytes are shared
  std::size_t offset_ = 0;
  std::size_t size_ = 0;
};

struct Element;
using ElementPtr = std::shared_ptr<Element>;
using Children = std::map<std::u16string, ElementPtr, NameLess>;

struct Element {
  std::u16string name;
  DWORD type = STGTY_STORAGE;  // STGTY_STORAGE or STGTY_STREAM
  CLSID clsid{};
  DWORD stateBits = 0;
  FILETIME created{};
  FILETIME modified{};
  StreamBytes data;       // a stream's bytes
  Children children;       // a storage's elements
  // The live object that has this element open, if any (elements open once).
  std::weak_ptr<Opened> openedBy;

  bool IsStorage() const { return type == STGTY_STORAGE; }
};

ElementPtr NewElement(std::u16string name, DWORD type);
// A deep copy; the copy is open nowhere.
ElementPtr CopyElement(const Element& source);
// Gives target deep copies of source's class, state, times, data and
// children, keeping target's name and opener.
void AssignContents(Element& target, const Element& source);

}  // namespace ov::stg
