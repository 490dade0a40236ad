#pragma once
// Shared by the tests of the analytic curves and surfaces: near comparisons of
// packed arrays, the change counter, and a saved record's bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "kernel/geometry_interfaces.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/stream.h"
#include "testing/memory_stream.h"

namespace analytic_test {

// Element-wise within 1e-12: the closed forms are exact up to rounding.
inline ::testing::Matcher<const std::vector<double>&> Near(std::initializer_list<double> expected,
                                                           double tolerance = 1e-12) {
  std::vector<::testing::Matcher<const double&>> each;
  for (double e : expected) each.push_back(::testing::DoubleNear(e, tolerance));
  return ::testing::ElementsAreArray(each);
}

inline std::vector<double> Values(const double* data, std::size_t n) { return {data, data + n}; }

inline LONG ChangeCountOf(IUnknown* object) {
  ov::ComPtr<IOVChangeCount> counter;
  EXPECT_EQ(object->QueryInterface(counter.Put()), S_OK);
  LONG count = -1;
  if (counter) {
    EXPECT_EQ(counter->GetChangeCount(&count), S_OK);
  }
  return count;
}

inline std::vector<BYTE> Saved(IUnknown* object) {
  ov::ComPtr<IPersistStream> persist;
  EXPECT_EQ(object->QueryInterface(persist.Put()), S_OK);
  auto stream = ov::ComObject<ov::testing::MemoryStream>::Create();
  EXPECT_EQ(persist->Save(stream.get(), FALSE), S_OK);
  return stream->bytes();
}

// Builds an expected record: LONGs as 4 little-endian bytes, doubles as 8.
class RecordBytes {
 public:
  RecordBytes& Int32(std::int32_t v) { return Raw(&v, 4); }
  RecordBytes& Doubles(std::initializer_list<double> values) {
    for (double d : values) Raw(&d, 8);
    return *this;
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  RecordBytes& Raw(const void* p, std::size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
  }
  std::vector<BYTE> bytes_;
};

// A record read back field by field: the leading LONGs (version, counter),
// then doubles to the end. Doubles compare by value, so a -0.0 that the frame
// arithmetic leaves is as good as 0.0.
struct DecodedRecord {
  std::vector<std::int32_t> header;
  std::vector<double> fields;
  bool operator==(const DecodedRecord&) const = default;
};

inline DecodedRecord Decode(const std::vector<BYTE>& bytes, std::size_t headerCount) {
  DecodedRecord record;
  std::size_t at = 0;
  for (; record.header.size() < headerCount && at + 4 <= bytes.size(); at += 4) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    record.header.push_back(v);
  }
  for (; at + 8 <= bytes.size(); at += 8) {
    double d;
    std::memcpy(&d, bytes.data() + at, 8);
    record.fields.push_back(d);
  }
  EXPECT_EQ(at, bytes.size()) << "the record does not end on a field";
  return record;
}

inline void PrintTo(const DecodedRecord& r, std::ostream* os) {
  *os << ::testing::PrintToString(r.header) << " " << ::testing::PrintToString(r.fields);
}

}  // namespace analytic_test
