#pragma once
// What every geometry class shares: the change counter, the stream record,
// ISupportErrorInfo over the class's list of interfaces, and room in the
// shared slab pool (a model holds its lines, curves and surfaces by the
// hundred thousand: the heap's call and its 8 bytes each are saved).
//
// A class T derives from GeometryObject<T> and its interfaces, and provides
// ClassId(), ErrorInfoInterfaces(), Data data_, WriteData and ReadData
// (persist_stream.h).
#include "change_count.h"
#include "persist_stream.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/com_tear_off.h"
#include "platform/slab_pool.h"

namespace ov::geometry {

template <class T, RecordKind Kind = RecordKind::WithCounter>
class GeometryObject : public ChangeCountBase,
                       public PersistStreamImpl<T, Kind>,
                       public SupportErrorInfoImpl<T>,
                       public PooledStorage {};

// The same for a class whose objects are so many that every pointer counts
// (the line and the 2D curve: 24 of each a box; the NURBS surface, 6 a box):
// ISupportErrorInfo, asked only after a failure by a client that looks for
// error information, and IPersist and IPersistStream, asked only by a save
// or a load, are answered by tear-offs made on request (from the shared pool,
// no heap call) through its QueryInterfaceBeyondTable with AnswerOnRequest.
template <class T, RecordKind Kind = RecordKind::WithCounter>
class GeometryObjectOnRequest : public ChangeCountBase, public PooledStorage {
 public:
  static constexpr RecordKind kRecordKind = Kind;
};

// ISupportErrorInfo of an object of class T, made on request.
template <class T>
class GeometryErrorInfo final : public ComTearOff<GeometryErrorInfo<T>, SupportErrorInfoImpl<T>>, public PooledStorage {
 public:
  explicit GeometryErrorInfo(IUnknown* owner) : owner_(owner) {}
  IUnknown& Owner() const { return *owner_.get(); }

 private:
  ComPtr<IUnknown> owner_;
};

// IPersistStream (and IPersist) of an object of class T, made on request: it
// holds the object through its identity and reads and writes its data.
template <class T>
class GeometryPersistStream final
    : public ComTearOff<GeometryPersistStream<T>, PersistStreamImpl<T, T::kRecordKind, GeometryPersistStream<T>>>,
      public PooledStorage {
 public:
  GeometryPersistStream(T& object, IUnknown* owner) : object_(&object), owner_(owner) {}
  IUnknown& Owner() const { return *owner_.get(); }
  T& Persisted() const { return *object_; }

 private:
  T* object_;  // kept alive by owner_
  ComPtr<IUnknown> owner_;
};

// QueryInterfaceBeyondTable of such a class (self: its identity):
// ISupportErrorInfo, IPersist and IPersistStream, nothing else.
template <class T>
HRESULT AnswerOnRequest(T& object, IUnknown* self, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_ISupportErrorInfo)
    return ComBoundary([&] { *ppv = static_cast<ISupportErrorInfo*>(new GeometryErrorInfo<T>(self)); });
  if (riid == IID_IPersist || riid == IID_IPersistStream)
    return ComBoundary([&] { *ppv = static_cast<IPersistStream*>(new GeometryPersistStream<T>(object, self)); });
  return E_NOINTERFACE;
}

// For classes whose record holds nothing after the counter.
struct NoData {};
inline void WriteNothing(StreamRecordWriter&, const NoData&) {}
inline void ReadNothing(StreamRecordReader&, NoData&) {}

// Copies n doubles out of a caller's array, refusing a null one.
inline void CopyOut(const double* from, double* to, int n) {
  Deref(to);
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace ov::geometry
