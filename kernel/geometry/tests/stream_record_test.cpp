// Byte-exact stream records and the rules of a failed load.
#include <gtest/gtest.h>

#include <cstring>

#include "geometry_server_fixture.h"
#include "kernel/geometry_interfaces.h"
#include "platform/stream.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

// Each int is narrowed to BYTE, so values must lie in 0 to 255.
std::vector<BYTE> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// The double's raw bytes in host order, as records store them.
std::vector<BYTE> DoubleBytes(double d) {
  std::vector<BYTE> out(8);
  std::memcpy(out.data(), &d, 8);
  return out;
}

class StreamRecord : public GeometryServer {
 protected:
  ComPtr<IPersistStream> PersistOf(const ComPtr<IUnknown>& object) {
    ComPtr<IPersistStream> persist;
    EXPECT_EQ(object.As(persist), S_OK);
    return persist;
  }
};

// Record: version 1 as a little-endian int32, counter -5 as 0xfffffffb, then three raw doubles, or
// 8 + 24 = 32 bytes, which GetSizeMax reports.
TEST_F(StreamRecord, PointRecordIsVersionCounterAndCoordinates) {
  auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  double xyz[] = {1.0, -2.5, 1e300};
  ASSERT_EQ(point->set_COORD(xyz), S_OK);
  ComPtr<IOVChangeCount> counter;
  ASSERT_EQ(point.As(counter), S_OK);
  ASSERT_EQ(counter->SetChangeCount(-5), S_OK);

  auto stream = ComObject<MemoryStream>::Create();
  ASSERT_EQ(PersistOf(ComPtr<IUnknown>(point.get()))->Save(stream.get(), TRUE), S_OK);
  std::vector<BYTE> expected = Bytes({0x01, 0, 0, 0, 0xfb, 0xff, 0xff, 0xff});
  for (double d : xyz) {
    auto b = DoubleBytes(d);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  EXPECT_EQ(stream->bytes(), expected);

  ULARGE_INTEGER size{};
  EXPECT_EQ(PersistOf(ComPtr<IUnknown>(point.get()))->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, 32u);
  EXPECT_EQ(PersistOf(ComPtr<IUnknown>(point.get()))->IsDirty(), S_OK) << "an object always counts as changed";

  auto loaded = Create(CLSID_OVGeoPoint3);
  // Save left the position at the end of the stream, so it is rewound before the load.
  stream->Rewind();
  ASSERT_EQ(PersistOf(loaded)->Load(stream.get()), S_OK);
  ComPtr<IOVDMPoint> dm;
  ASSERT_EQ(loaded.As(dm), S_OK);
  double back[3];
  dm->GetPointData(back);
  EXPECT_EQ(std::vector<double>(back, back + 3), std::vector<double>(xyz, xyz + 3));
  ComPtr<IOVChangeCount> loadedCounter;
  ASSERT_EQ(loaded.As(loadedCounter), S_OK);
  LONG count = 0;
  loadedCounter->GetChangeCount(&count);
  EXPECT_EQ(count, -5);
}

// These classes save only the header, version 1 and counter 3, and GetClassID returns the CLSID
// they were created with.
TEST_F(StreamRecord, MarkerRecordsAreEightBytes) {
  for (const CLSID& clsid : {CLSID_OVGeoAxis3, CLSID_COVGeoFrame3, CLSID_OVGeoLinearPattern3, CLSID_OVGeoArc2}) {
    auto marker = Create(clsid);
    ComPtr<IOVChangeCount> counter;
    ASSERT_EQ(marker.As(counter), S_OK);
    counter->SetChangeCount(3);
    auto stream = ComObject<MemoryStream>::Create();
    ASSERT_EQ(PersistOf(marker)->Save(stream.get(), FALSE), S_OK);
    EXPECT_EQ(stream->bytes(), Bytes({1, 0, 0, 0, 3, 0, 0, 0}));
    CLSID written{};
    EXPECT_EQ(PersistOf(marker)->GetClassID(&written), S_OK);
    EXPECT_EQ(written, clsid);
  }
}

// A version of 7 loads without complaint: counter 2 and coordinates (4, 5, 6) are read.
TEST_F(StreamRecord, AnyVersionIsAccepted) {
  std::vector<BYTE> record = Bytes({7, 0, 0, 0, 2, 0, 0, 0});
  for (double d : {4.0, 5.0, 6.0}) {
    auto b = DoubleBytes(d);
    record.insert(record.end(), b.begin(), b.end());
  }
  auto point = Create(CLSID_OVGeoPoint3);
  auto stream = ComObject<MemoryStream>::Create(record);
  EXPECT_EQ(PersistOf(point)->Load(stream.get()), S_OK);
  ComPtr<IOVDMPoint> dm;
  point.As(dm);
  double xyz[3];
  dm->GetPointData(xyz);
  EXPECT_EQ(xyz[2], 6.0);
}

// A load that fails anywhere leaves the point and its counter as they were.
TEST_F(StreamRecord, FailedLoadLeavesTheObjectUnchanged) {
  // Counter 9 in the record. The cut copy keeps 20 bytes, which is the 8-byte header and one and a
  // half doubles.
  std::vector<BYTE> record = Bytes({1, 0, 0, 0, 9, 0, 0, 0});
  for (double d : {4.0, 5.0, 6.0}) {
    auto b = DoubleBytes(d);
    record.insert(record.end(), b.begin(), b.end());
  }
  const std::vector<BYTE> cut(record.begin(), record.begin() + 20);
  struct Fault {
    const char* name;
    std::vector<BYTE> bytes;
    std::function<void(MemoryStream&)> arm;
  } faults[] = {
      {"3 of the 4 version bytes", record, [](MemoryStream& s) { s.LimitReads(3); }},
      {"stream error in the coordinates", record,
       [](MemoryStream& s) { s.FailAfterBytes(20, MakeHResult(0x8003001E)); }},
      {"record cut short", cut, [](MemoryStream&) {}},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
    double before[] = {1, 2, 3};
    point->set_COORD(before);
    auto stream = ComObject<MemoryStream>::Create(fault.bytes);
    fault.arm(*stream.get());
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(point.As(persist), S_OK);
    // Each fault must make Load return E_FAIL.
    EXPECT_EQ(persist->Load(stream.get()), E_FAIL);
    double after[3];
    point->get_COORD(after);
    EXPECT_EQ(std::vector<double>(after, after + 3), std::vector<double>(before, before + 3));
    ComPtr<IOVChangeCount> counter;
    point.As(counter);
    LONG count = -1;
    counter->GetChangeCount(&count);
    // The count stays 0: the record's 9 never lands, and the earlier set_COORD did not move it
    // either.
    EXPECT_EQ(count, 0);
  }
}

TEST_F(StreamRecord, WriteFailuresAndNullStreamsAreRefused) {
  auto point = Create(CLSID_OVGeoPoint3);
  auto stream = ComObject<MemoryStream>::Create();
  // The failure falls within the 8-byte header. Save still reports E_FAIL, and null streams or a
  // null size pointer give E_POINTER.
  stream->FailAfterBytes(6, E_OUTOFMEMORY);
  EXPECT_EQ(PersistOf(point)->Save(stream.get(), FALSE), E_FAIL) << "a stream's own code is not passed on";
  EXPECT_EQ(PersistOf(point)->Save(nullptr, FALSE), E_POINTER);
  EXPECT_EQ(PersistOf(point)->Load(nullptr), E_POINTER);
  EXPECT_EQ(PersistOf(point)->GetSizeMax(nullptr), E_POINTER);
}

}  // namespace
