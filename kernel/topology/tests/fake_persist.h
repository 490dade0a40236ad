#pragma once
// An IOVPersist that keeps the values written to it and hands them back in the
// same order, so a test can see an entity's record value by value, edit it,
// or write one by hand. It can also be told to fail its n-th call.
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

namespace ov::topology::testing {

// A VARIANT that owns its content.
class Value {
 public:
  Value() { VariantInit(&v_); }
  explicit Value(const VARIANT& from) : Value() { VariantCopy(&v_, &from); }
  Value(const Value& other) : Value(other.v_) {}
  Value& operator=(const Value& other) {
    if (this != &other) VariantCopy(&v_, &other.v_);
    return *this;
  }
  ~Value() { VariantClear(&v_); }

  static Value Integer(LONG n);
  static Value Real(double d);
  static Value Object(IUnknown* object);
  static Value Objects(const std::vector<IUnknown*>& objects);

  const VARIANT& get() const { return v_; }
  VARTYPE vt() const { return v_.vt; }
  // The objects of a VT_ARRAY | VT_UNKNOWN value, in index order.
  std::vector<IUnknown*> ObjectList() const;

 private:
  VARIANT v_;
};

class FakePersist : public NoTypeInfoDispatch<IOVPersist> {
 public:
  OV_INTERFACE_TABLE(FakePersist, OV_INTERFACE(IOVPersist), OV_INTERFACE_AS(IID_IDispatch, IOVPersist))

  HRESULT STDMETHODCALLTYPE Write(BSTR, VARIANT Data) override;
  HRESULT STDMETHODCALLTYPE SetSchema(LONG Schema) override;
  HRESULT STDMETHODCALLTYPE Read(BSTR, VARIANT* Data) override;
  HRESULT STDMETHODCALLTYPE GetSchema(LONG* Schema) override;

  // The call after the next `calls` ones (of any of the four) answers hr.
  void FailAfterCalls(int calls, HRESULT hr) {
    failAfter_ = calls;
    failure_ = hr;
  }
  void Rewind() { next_ = 0; }

  LONG schema = -1;
  std::vector<Value> values;
  std::size_t reads() const { return next_; }

 private:
  HRESULT Tick();

  std::size_t next_ = 0;
  int failAfter_ = -1;
  HRESULT failure_ = S_OK;
};

// Loads a half-edge record with the links given, as a corrupt file could
// hold them: nothing makes a loaded mate or ring link symmetric. target is
// any interface of the half-edge.
void LoadHalfEdge(IUnknown* target, IUnknown* mate, IUnknown* edge, IUnknown* next, LONG sense);

}  // namespace ov::topology::testing
