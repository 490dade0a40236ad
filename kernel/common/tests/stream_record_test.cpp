// Records over a stream: the exact bytes of each field, one transfer per
// field (or per gathered run), the counting writer, and what a failing or
// short stream raises.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kernel/stream_record.h"
#include "platform/com.h"
#include "platform/com_error.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComBoundary;
using ov::StreamRecordReader;
using ov::StreamRecordWriter;
using ov::testing::MemoryStream;
using Bytes = std::vector<BYTE>;

constexpr GUID kClass = ov::MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
constexpr HRESULT kMediumFull = MakeHResult(0x80030070);
const ov::GeoFrame3 kFrame{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};

// One of each field, as a writer of either kind moves them.
void WriteEveryField(StreamRecordWriter& out) {
  out.U16(0xFFFF);
  out.I32(-5);
  out.U32(0x12345678);
  out.F64(1.0);
  out.Vector(ov::GeoVector2{2.0, -2.0});
  out.Vector(ov::GeoVector3{0.5, 0.25, -0.0});
  out.Frame(kFrame);
  out.ClassId(kClass);
  const BYTE raw[] = {0xAB, 0xCD};
  out.Bytes(raw, 2);
  out.Bytes(nullptr, 0);
}

void Append(Bytes& to, std::initializer_list<int> bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// The little-endian bytes of a double that has only its top two bytes set.
void AppendDouble(Bytes& to, int b6, int b7) { Append(to, {0, 0, 0, 0, 0, 0, b6, b7}); }

Bytes EveryFieldBytes() {
  Bytes b;
  Append(b, {0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12});
  AppendDouble(b, 0xF0, 0x3F);  // 1
  AppendDouble(b, 0x00, 0x40);  // 2
  AppendDouble(b, 0x00, 0xC0);  // -2
  AppendDouble(b, 0xE0, 0x3F);  // 0.5
  AppendDouble(b, 0xD0, 0x3F);  // 0.25
  AppendDouble(b, 0x00, 0x80);  // -0
  for (double d : {0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) AppendDouble(b, d ? 0xF0 : 0, d ? 0x3F : 0);
  Append(b, {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
  Append(b, {0xAB, 0xCD});
  return b;
}

class StreamRecordTest : public ::testing::Test {
 protected:
  ov::ComPtr<ov::ComObject<MemoryStream>> stream = ov::ComObject<MemoryStream>::Create();
};

TEST_F(StreamRecordTest, FieldsAreLittleEndianAndEachIsOneTransfer) {
  StreamRecordWriter out(stream.get());
  WriteEveryField(out);
  EXPECT_EQ(stream->bytes(), EveryFieldBytes());
  EXPECT_EQ(out.written(), EveryFieldBytes().size());
  EXPECT_EQ(stream->transferCalls(), 9u) << "a vector or frame is one write, an empty one none";

  stream->Rewind();
  StreamRecordReader in(stream.get());
  EXPECT_EQ(in.U16(), 0xFFFF);
  EXPECT_EQ(in.I32(), -5);
  EXPECT_EQ(in.U32(), 0x12345678u);
  EXPECT_EQ(in.F64(), 1.0);
  const ov::GeoVector2 v2 = in.Vector2();
  EXPECT_EQ(v2.x, 2.0);
  EXPECT_EQ(v2.y, -2.0);
  const ov::GeoVector3 v3 = in.Vector3();
  EXPECT_EQ(v3.y, 0.25);
  EXPECT_TRUE(std::signbit(v3.z));
  const ov::GeoFrame3 frame = in.Frame();
  EXPECT_EQ(frame.axis.z, 1.0);
  EXPECT_EQ(frame.xDirection.x, 1.0);
  EXPECT_EQ(frame.yDirection.y, 1.0);
  EXPECT_EQ(in.ClassId(), kClass);
  BYTE raw[2] = {};
  in.Bytes(raw, 2);
  in.Bytes(nullptr, 0);
  EXPECT_EQ(raw[1], 0xCD);
  EXPECT_EQ(stream->transferCalls(), 18u);
  EXPECT_EQ(stream->position(), stream->bytes().size());
}

TEST_F(StreamRecordTest, CountingWriterCountsWhatAWriterWritesAndMovesNothing) {
  StreamRecordWriter counter;
  WriteEveryField(counter);
  EXPECT_EQ(counter.written(), EveryFieldBytes().size());
  EXPECT_EQ(counter.stream(), nullptr);
}

TEST_F(StreamRecordTest, LongRunsOfDoublesAreStillOneField) {
  std::vector<double> values(40);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * static_cast<double>(i);
  StreamRecordWriter out(stream.get());
  out.F64s(values);
  EXPECT_EQ(stream->bytes().size(), 8 * values.size());
  stream->Rewind();
  StreamRecordReader in(stream.get());
  std::vector<double> back(values.size());
  in.F64s(back);
  EXPECT_EQ(back, values);
  EXPECT_EQ(stream->transferCalls(), 2u);
}

TEST_F(StreamRecordTest, NullStreamIsRefused) {
  EXPECT_EQ(ComBoundary([] { StreamRecordWriter out(nullptr); }), E_POINTER);
  EXPECT_EQ(ComBoundary([] { StreamRecordReader in(nullptr); }), E_POINTER);
}

// Every field but a class identifier answers E_FAIL however the stream fails.
TEST_F(StreamRecordTest, FailingOrShortTransfersRaiseFail) {
  struct Fault {
    const char* name;
    void (*arm)(MemoryStream&);
  };
  const Fault faults[] = {
      {"stream call fails", [](MemoryStream& s) { s.FailAfterCalls(0, kMediumFull); }},
      {"stream moves part of the field", [](MemoryStream& s) { s.FailAfterBytes(3, S_OK); }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    stream = ov::ComObject<MemoryStream>::Create();
    fault.arm(*stream.get());
    EXPECT_EQ(ComBoundary([&] { StreamRecordWriter(stream.get()).I32(1); }), E_FAIL);
    EXPECT_EQ(ComBoundary([&] { StreamRecordWriter(stream.get()).Frame(kFrame); }), E_FAIL);
  }

  stream = ov::ComObject<MemoryStream>::Create(Bytes{1, 2, 3});
  EXPECT_EQ(ComBoundary([&] { StreamRecordReader(stream.get()).U32(); }), E_FAIL) << "the stream ends inside it";
  stream->Rewind();
  stream->FailAfterCalls(0, kMediumFull);
  EXPECT_EQ(ComBoundary([&] { StreamRecordReader(stream.get()).U16(); }), E_FAIL);
}

TEST_F(StreamRecordTest, ClassIdWriteAnswersTheStreamsOwnFailure) {
  stream->FailAfterCalls(0, kMediumFull);
  EXPECT_EQ(ComBoundary([&] { StreamRecordWriter(stream.get()).ClassId(kClass); }), kMediumFull);

  stream = ov::ComObject<MemoryStream>::Create();
  stream->FailAfterBytes(10, S_OK);  // a short write that claims success
  EXPECT_EQ(ComBoundary([&] { StreamRecordWriter(stream.get()).ClassId(kClass); }), E_FAIL);

  stream = ov::ComObject<MemoryStream>::Create(Bytes(15, 0));
  EXPECT_EQ(ComBoundary([&] { StreamRecordReader(stream.get()).ClassId(); }), E_FAIL);
}

// What a gathering writer moves, and when: the same bytes as one field at a
// time, in runs broken at a class identifier and at Flush.
TEST_F(StreamRecordTest, GatheredFieldsMoveInRunsWithTheSameBytes) {
  StreamRecordWriter out(stream.get(), ov::Gathered::kYes);
  WriteEveryField(out);
  const Bytes every = EveryFieldBytes();
  EXPECT_EQ(stream->bytes(), Bytes(every.begin(), every.end() - 2))
      << "the run before the class identifier and the identifier itself, the raw bytes still held";
  EXPECT_EQ(stream->transferCalls(), 2u);
  EXPECT_EQ(out.written(), every.size());
  out.Flush();
  out.Flush();
  EXPECT_EQ(stream->bytes(), every);
  EXPECT_EQ(stream->transferCalls(), 3u) << "a second Flush has nothing to move";
}

// Fields past a run's room, a run of doubles longer than the room, and one
// field as long as the room: the bytes are a field-by-field writer's, each
// Write at most a run (but for the field that fills one alone).
TEST_F(StreamRecordTest, GatheredRunsAcrossTheirRoomKeepTheBytes) {
  constexpr std::size_t kRoom = StreamRecordWriter::kGatheredBytes;
  std::vector<double> longRun(3 * kRoom / 8 + 5);
  for (std::size_t i = 0; i < longRun.size(); ++i) longRun[i] = 0.25 * static_cast<double>(i) - 7.0;
  const Bytes whole(kRoom, 0x5A);
  const auto writeAll = [&](StreamRecordWriter& out) {
    for (std::int32_t i = 0; i < 300; ++i) out.I32(i);
    out.F64s(longRun);
    out.U16(7);
    out.Bytes(whole.data(), static_cast<ULONG>(whole.size()));
    out.F64(-1.5);
    out.F64s(std::vector<double>(10, 3.0));
  };
  auto plain = ov::ComObject<MemoryStream>::Create();
  StreamRecordWriter one(plain.get());
  writeAll(one);
  StreamRecordWriter gathered(stream.get(), ov::Gathered::kYes);
  writeAll(gathered);
  gathered.Flush();
  EXPECT_EQ(stream->bytes(), plain->bytes());
  EXPECT_EQ(gathered.written(), plain->bytes().size());
  const std::uint64_t fewest = (plain->bytes().size() + kRoom - 1) / kRoom;
  EXPECT_GE(stream->transferCalls(), fewest);
  EXPECT_LE(stream->transferCalls(), fewest + 3);
}

// A run that fails answers E_FAIL where it is moved; the class identifier's own
// Write still answers the stream's code.
TEST_F(StreamRecordTest, GatheredRunsFailWhereTheyAreMoved) {
  stream->FailAfterCalls(0, kMediumFull);
  StreamRecordWriter out(stream.get(), ov::Gathered::kYes);
  EXPECT_EQ(ComBoundary([&] { out.I32(1); }), S_OK) << "held, not moved";
  EXPECT_EQ(ComBoundary([&] { out.Flush(); }), E_FAIL);
  EXPECT_EQ(ComBoundary([&] { out.Flush(); }), S_OK) << "a failed run is not moved again";

  stream = ov::ComObject<MemoryStream>::Create();
  stream->FailAfterBytes(3, S_OK);
  StreamRecordWriter shortened(stream.get(), ov::Gathered::kYes);
  shortened.U32(9);
  EXPECT_EQ(ComBoundary([&] { shortened.ClassId(kClass); }), E_FAIL) << "the run before it moved short";

  stream = ov::ComObject<MemoryStream>::Create();
  stream->FailAfterCalls(1, kMediumFull);
  StreamRecordWriter beforeClass(stream.get(), ov::Gathered::kYes);
  beforeClass.U32(9);
  EXPECT_EQ(ComBoundary([&] { beforeClass.ClassId(kClass); }), kMediumFull);
  EXPECT_EQ(stream->bytes(), (Bytes{9, 0, 0, 0}));
}

}  // namespace
