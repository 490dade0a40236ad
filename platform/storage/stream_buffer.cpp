#include "stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ov::stg {
namespace {

// Reads at least this large go to the file directly; smaller ones through the window.
constexpr std::size_t kDirectRead = 64 * 1024;
constexpr std::size_t kWindow = 256 * 1024;

// The large block kept for reuse; never destroyed, so that a stream released
// by a static destructor still finds it.
struct Spare {
  std::mutex mutex;
  LargeBlock block;
};

Spare& TheSpare() {
  static Spare* const spare = new Spare;
  return *spare;
}

// A block of at least bytes: the spare when it is large enough. Its bytes are
// what its last stream left; callers write or zero every byte they use.
LargeBlock TakeBlock(std::size_t bytes) {
  Spare& spare = TheSpare();
  {
    std::lock_guard lock(spare.mutex);
    if (spare.block.size() >= bytes) return std::move(spare.block);
  }
  return LargeBlock(bytes);
}

void GiveBack(LargeBlock block) {
  if (!block.mapped() || block.size() > StreamBuffer::kSpareLimit) return;
  Spare& spare = TheSpare();
  std::lock_guard lock(spare.mutex);
  // The larger one stays; the other is freed when this call returns.
  if (block.size() > spare.block.size()) std::swap(block, spare.block);
}

// Overwrites what lies within to, appends the rest: each byte is stored once,
// with no zero fill before it. position must not lie past the end.
void Put(std::vector<BYTE>& to, std::size_t position, const BYTE* bytes, std::size_t count) {
  const std::size_t inside = std::min(count, to.size() - position);
  if (inside) std::memcpy(to.data() + position, bytes, inside);
  to.insert(to.end(), bytes + inside, bytes + count);
}

}  // namespace

StreamBuffer::StreamBuffer(const StreamBuffer& other) : small_(other.small_), size_(other.size_) {
  if (other.spill_) {
    flushed_ = other.flushed_;
    spill_ = SpillFile::Beside(other.spill_->target());
    if (spill_) {
      CopyFileBytes(other.spill_->fd(), SpillFile::kBase, spill_->fd(), SpillFile::kBase, flushed_, false);
      return;
    }
    // No file to be had: the copy is held in memory.
    large_ = TakeBlock(std::max<std::size_t>(size_, 1));
    other.CopyOut(0, size_, LargeData());
    small_ = {};
    flushed_ = 0;
    return;
  }
  if (!other.IsLarge()) return;
  large_ = TakeBlock(std::max<std::size_t>(size_, 1));
  std::memcpy(LargeData(), other.Data(), size_);
}

StreamBuffer::~StreamBuffer() {
  if (IsLarge()) GiveBack(std::move(large_));
}

std::span<const BYTE> StreamBuffer::Memory() const {
  if (spill_) return small_;
  return {Data(), size_};
}

void StreamBuffer::CopyOut(std::size_t position, std::size_t count, BYTE* to) const {
  if (count == 0) return;
  if (!spill_) {
    std::memcpy(to, Data() + position, count);
    return;
  }
  if (position < flushed_) {
    const std::size_t n = std::min(count, flushed_ - position);
    ReadSpilled(position, n, to);
    position += n;
    to += n;
    count -= n;
  }
  if (count) std::memcpy(to, small_.data() + (position - flushed_), count);
}

void StreamBuffer::ReadSpilled(std::size_t position, std::size_t count, BYTE* to) const {
  if (count >= kDirectRead) return spill_->Read(position, count, to);
  std::lock_guard lock(windowMutex_);
  if (position < windowStart_ || position + count > windowStart_ + window_.size()) {
    window_.resize(std::min(std::max(kWindow, count), flushed_ - position));
    windowStart_ = position;
    try {
      spill_->Read(position, window_.size(), window_.data());
    } catch (...) {
      window_.clear();
      throw;
    }
  }
  std::memcpy(to, window_.data() + (position - windowStart_), count);
}

void StreamBuffer::ForgetWindow() {
  std::lock_guard lock(windowMutex_);
  window_ = {};
}

// ---- In memory ----

void StreamBuffer::Reserve(std::size_t count) {
  if (!IsLarge() && count <= LargeBlock::kLargePageSize) return;  // the vector grows by itself
  const std::size_t capacity = IsLarge() ? large_.size() : 0;
  if (count <= capacity) return;
  // Half as much again: a stream written in small pieces moves a few times only.
  LargeBlock grown = TakeBlock(std::max(count, capacity + capacity / 2));
  if (size_) std::memcpy(grown.data(), Data(), size_);
  std::swap(large_, grown);
  small_ = {};
  // The smaller block is let go: the spare is for the next stream, and one
  // this size would not hold it.
}

void StreamBuffer::Write(std::size_t position, const BYTE* bytes, std::size_t count, const std::string* beside) {
  if (count == 0) return;
  if (!spill_ && beside && position + count > kSpillFrom) StartSpill(*beside);
  if (spill_) return WriteSpill(position, bytes, count);
  WriteMemory(position, bytes, count);
}

void StreamBuffer::WriteMemory(std::size_t position, const BYTE* bytes, std::size_t count) {
  const std::size_t end = position + count;
  Reserve(end);
  if (position > size_) ResizeMemory(position);
  if (IsLarge()) {
    std::memcpy(LargeData() + position, bytes, count);
    size_ = std::max(size_, end);
    return;
  }
  Put(small_, position, bytes, count);
  size_ = small_.size();
}

void StreamBuffer::Resize(std::size_t count, const std::string* beside) {
  if (!spill_ && beside && count > kSpillFrom) StartSpill(*beside);
  if (spill_) return ResizeSpill(count);
  ResizeMemory(count);
}

void StreamBuffer::ResizeMemory(std::size_t count) {
  Reserve(count);
  if (!IsLarge()) {
    small_.resize(count);
  } else if (count > size_) {
    // A cut leaves its bytes behind in the block.
    std::memset(LargeData() + size_, 0, count - size_);
  }
  size_ = count;
}

// ---- In a file ----

bool StreamBuffer::StartSpill(const std::string& target) {
  std::unique_ptr<SpillFile> spill = SpillFile::Beside(target);
  if (!spill) return false;
  spill->Write(0, Data(), size_, true);
  spill_ = std::move(spill);
  flushed_ = size_;
  small_ = {};
  if (IsLarge()) GiveBack(std::move(large_));
  return true;
}

void StreamBuffer::LeavePlacedFile() {
  std::unique_ptr<SpillFile> fresh = SpillFile::Beside(spill_->target());
  if (!fresh) return MoveToMemory();
  CopyFileBytes(spill_->fd(), SpillFile::kBase, fresh->fd(), SpillFile::kBase, flushed_, false);
  spill_ = std::move(fresh);
  ForgetWindow();
}

void StreamBuffer::MoveToMemory() {
  LargeBlock block = TakeBlock(std::max<std::size_t>(size_, 1));
  CopyOut(0, size_, static_cast<BYTE*>(block.data()));
  large_ = std::move(block);
  small_ = {};
  spill_.reset();
  flushed_ = 0;
  ForgetWindow();
}

void StreamBuffer::WriteSpill(std::size_t position, const BYTE* bytes, std::size_t count) {
  if (spill_->placed()) {
    LeavePlacedFile();
    if (!spill_) return WriteMemory(position, bytes, count);
  }
  const std::size_t end = position + count;
  if (position < flushed_) {
    // Bytes the file already holds are changed there.
    const std::size_t n = std::min(end, flushed_) - position;
    spill_->Write(position, bytes, n, false);
    ForgetWindow();
    position += n;
    bytes += n;
    count -= n;
  }
  if (count == 0) return;
  if (end - flushed_ > kTailLimit) {
    // Too many for the tail: the tail goes first, then these, straight to the file.
    Flush();
    spill_->Write(position, bytes, count, true);
    if (end > flushed_) {
      small_.clear();
      flushed_ = end;
    }
    size_ = std::max(size_, end);
    return;
  }
  const std::size_t at = position - flushed_;
  if (at > small_.size()) small_.resize(at);  // the gap reads as zeros
  Put(small_, at, bytes, count);
  size_ = flushed_ + small_.size();
  if (small_.size() >= kTailLimit) Flush();
}

void StreamBuffer::ResizeSpill(std::size_t count) {
  if (spill_->placed()) {
    LeavePlacedFile();
    if (!spill_) return ResizeMemory(count);
  }
  if (count >= flushed_ && count - flushed_ <= kTailLimit) {
    small_.resize(count - flushed_);
  } else {
    if (count > flushed_) Flush();
    spill_->Cut(count);
    flushed_ = count;
    small_.clear();
    ForgetWindow();
  }
  size_ = count;
}

void StreamBuffer::Flush() {
  if (small_.empty()) return;
  spill_->Write(flushed_, small_.data(), small_.size(), true);
  flushed_ += small_.size();
  small_.clear();
}

}  // namespace ov::stg
