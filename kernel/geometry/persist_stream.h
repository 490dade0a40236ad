#pragma once
// IPersistStream of the geometry classes. A record is the version (1), the
// change counter (all classes but the 2D circle) and the class's fields, as
// T::WriteData and T::ReadData move them. A failed Load leaves the object as it
// was: the record is read into a copy and committed only when complete.
//
// T provides: static const CLSID& ClassId(); a member data_ of type T::Data;
// static void WriteData(StreamRecordWriter&, const Data&);
// static void ReadData(StreamRecordReader&, Data&); and, through
// ChangeCountBase, changeCount()/setChangeCount(). A class that keeps
// anything derived from data_ provides DataReplaced(), called after a Load.
#include <type_traits>

#include "kernel/stream_record.h"
#include "platform/com_error.h"
#include "platform/stream.h"

namespace ov::geometry {

enum class RecordKind {
  WithCounter,     // version, counter, fields
  WithoutCounter,  // version, fields
  Unsupported,     // Load and Save answer E_NOTIMPL
};

// Host: T itself, or the tear-off that answers for a T (its Persisted()).
template <class T, RecordKind Kind = RecordKind::WithCounter, class Host = T>
class PersistStreamImpl : public IPersistStream {
 public:
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* out) override {
    return ComBoundary([&] { Deref(out) = T::ClassId(); });
  }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }

  HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
    if constexpr (Kind == RecordKind::Unsupported) return E_NOTIMPL;
    return ComBoundary([&] {
      T& self = Self();
      StreamRecordReader reader(stream);
      reader.I32();  // the version is not checked
      LONG counter = Kind == RecordKind::WithCounter ? reader.I32() : self.changeCount();
      typename T::Data staged = self.data_;
      T::ReadData(reader, staged);
      self.data_ = std::move(staged);
      if constexpr (requires { self.DataReplaced(); }) self.DataReplaced();
      self.setChangeCount(counter);
    });
  }

  HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL) override {
    if constexpr (Kind == RecordKind::Unsupported) return E_NOTIMPL;
    return ComBoundary([&] {
      StreamRecordWriter writer(stream, Gathered::kYes);
      Write(writer);
      writer.Flush();
    });
  }

  // The exact size of the record Save would write.
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
    return ComBoundary([&] {
      ULARGE_INTEGER& out = Deref(size);
      StreamRecordWriter counter;
      if constexpr (Kind != RecordKind::Unsupported) Write(counter);
      out.QuadPart = counter.written();
    });
  }

 private:
  T& Self() {
    if constexpr (std::is_same_v<Host, T>)
      return static_cast<T&>(*this);
    else
      return static_cast<Host&>(*this).Persisted();
  }

  void Write(StreamRecordWriter& writer) {
    const T& self = Self();
    writer.I32(1);
    if (Kind == RecordKind::WithCounter) writer.I32(self.changeCount());
    T::WriteData(writer, self.data_);
  }
};

}  // namespace ov::geometry
