#pragma once
// The classes of the test server OVPersistTestNodes.so: small objects that save
// and load themselves through the persistence service, so graphs of any shape
// can be built, saved, loaded and inspected.
//
// A node is a bag of values. Its body is its schema, then VT_I4 count, then the
// values (object references among them). ITestNode lets a test fill a node,
// read it back and make it misbehave on purpose.
#include "kernel/persist_interfaces.h"
#include "platform/oleauto.h"
#include "platform/unknown.h"

struct ITestNode : IUnknown {
  STDMETHOD(SetSchema)(LONG schema) = 0;
  STDMETHOD(GetSchema)(LONG* schema) = 0;
  // A copy of value goes to the end of the bag.
  STDMETHOD(Append)(VARIANT value) = 0;
  STDMETHOD(Count)(LONG* count) = 0;
  // A copy of the value at index.
  STDMETHOD(Value)(LONG index, VARIANT* value) = 0;
  // Empties the bag, releasing the objects it holds (tests break cycles so).
  STDMETHOD(Clear)() = 0;
  // How many times Load has been called on this node.
  STDMETHOD(LoadCount)(LONG* count) = 0;

  // ---- Misbehaviour, for the saving side ----
  // The class identifier IPersist answers (default: the node's own class).
  STDMETHOD(SetClassId)(REFCLSID clsid) = 0;
  // How many times Save calls SetSchema (default 1).
  STDMETHOD(SetSchemaCalls)(LONG calls) = 0;
  // What Save answers after writing (default S_OK).
  STDMETHOD(SetSaveResult)(HRESULT result) = 0;
  // A bare node's body is its schema alone: no count, no values.
  STDMETHOD(SetBare)(BOOL bare) = 0;
  // Save goes on writing after a failed Write or SetSchema (default: it stops
  // and answers the failure).
  STDMETHOD(SetIgnoreFailures)(BOOL ignore) = 0;
};
OV_DECLARE_IID(ITestNode, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0001");

// The bag, answering IOVPersistObject (and IPersist). ProgID "OVPersistTest.Bag.1".
OV_DECLARE_CLSID(TestBag, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0101");
// The same bag whose Load answers S_FALSE after reading.
OV_DECLARE_CLSID(TestBagLoadFalse, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0102");
// The same bag whose Load answers E_ABORT without reading.
OV_DECLARE_CLSID(TestBagLoadFails, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0103");
// The bag through IOVPersistObjectD, named by its ProgID "OVPersistTest.NamedBag.1",
// with IDispatch and without IPersist.
OV_DECLARE_CLSID(TestNamedBag, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0104");
// A node that answers IPersist but none of the body interfaces.
OV_DECLARE_CLSID(TestPlain, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0105");
// Registered nowhere, with no ProgID: for replacement classes.
OV_DECLARE_CLSID(TestMissing, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D01FF");
OV_DECLARE_CLSID(TestMissing2, "5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D01FE");
