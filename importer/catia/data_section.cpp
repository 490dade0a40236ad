#include "data_section.h"

#include <algorithm>
#include <cstring>

#include "catia/model_load.h"
#include "page_array.h"

namespace ov::catia::detail {

std::uint64_t SumOf(std::span<const std::uint8_t> bytes, std::uint64_t sum) {
  const auto mix = [&sum](std::uint64_t word) {
    sum = (sum ^ word) * 0x100000001B3u;
    sum ^= sum >> 29;
  };
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    mix(word);
  }
  for (; at < bytes.size(); ++at) mix(bytes[at]);
  return sum;
}

int& letting_go_of_read_data() {
  static int count = 0;
  return count;
}

bool DataSection::Read(CatiaFile& file, std::int64_t offset, std::size_t length, std::size_t step) {
  const std::size_t page = PageBuffer::PageSize();
  *this = DataSection{};
  buffer_ = PageBuffer(length, kLargePagesFrom);
  // The read writes every page: taken in one call, not by a fault a page
  // inside the system's copy.
  buffer_.Populate(0, length);
  if (file.ReadInto(offset, buffer_.bytes()) != length) return false;
  file_ = &file;
  file_offset_ = offset;
  step_ = std::max<std::size_t>(1, (step + page - 1) / page) * page;
  stretches_.assign((length + step_ - 1) / step_, Stretch::kUnread);
  sums_.assign(stretches_.size(), 0);
  return true;
}

std::span<std::uint8_t> DataSection::StretchBytes(std::size_t stretch) {
  const std::size_t start = stretch * step_;
  return buffer_.bytes().subspan(start, std::min(step_, buffer_.size() - start));
}

// A stretch let go of and asked for again is read back and kept: a
// conversion that comes back to some data (a model-wide record) comes back
// often, and reads the file again at most once a stretch.
void DataSection::Touch(std::size_t stretch) {
  Stretch& state = stretches_[stretch];
  if (state == Stretch::kUnread) {
    state = Stretch::kRead;
    read_.push(stretch);
  } else if (state == Stretch::kLetGo) {
    const auto bytes = StretchBytes(stretch);
    const std::size_t got = file_->ReadInto(file_offset_ + static_cast<std::int64_t>(stretch * step_), bytes);
    if (got != bytes.size() || SumOf(bytes) != sums_[stretch]) {
      buffer_.Release(stretch * step_, bytes.size());
      throw ModelFileChanged();
    }
    state = Stretch::kKept;
    let_go_ -= bytes.size();
  }
}

void DataSection::LetGoBelow(std::size_t stretch) {
  while (!read_.empty() && read_.top() < stretch) {
    const std::size_t passed = read_.top();
    read_.pop();
    const auto bytes = StretchBytes(passed);
    sums_[passed] = SumOf(bytes);
    buffer_.Release(passed * step_, bytes.size());
    stretches_[passed] = Stretch::kLetGo;
    let_go_ += bytes.size();
  }
}

std::span<const std::uint8_t> DataSection::Block(std::size_t start, std::size_t length) {
  const std::size_t first = start / step_, last = (start + std::max<std::size_t>(length, 1) - 1) / step_;
  for (std::size_t stretch = first; stretch <= last; ++stretch) Touch(stretch);
  // One whole stretch between what is let go and both this block and the
  // one before: a reader still holding that block, or going back a little,
  // finds its bytes in place.
  const std::size_t lowest = std::min(first, previous_first_);
  if (lowest > 1 && letting_go_of_read_data() > 0) LetGoBelow(lowest - 1);
  previous_first_ = first;
  return buffer_.bytes().subspan(start, length);
}

}  // namespace ov::catia::detail
