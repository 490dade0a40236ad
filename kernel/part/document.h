#pragma once
// What parts and assemblies share besides IOVParts: the interfaces of their
// drawing, boxes, VRML and records, and the embedded parameter and equation
// collections.
#include "collections.h"
#include "kernel/attribute_holder.h"
#include "kernel/dm_render.h"
#include "kernel/persist_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "part_object.h"

namespace ov::part {

// Rendering, boxes, VRML and the persistence record of a document or an
// instance (render_and_boxes.cpp, vrml_output.cpp, the *_record.cpp files).
class DocumentOutput : public DMRenderable, public DMBoundingBox, public DualInterface<IOVVrml>, public IOVPersistObject {
 public:
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override = 0;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override = 0;
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override = 0;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override = 0;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override = 0;
};

// The parameters, equations, attributes, change counter and user value of a
// document. owner is the document's identity, on which the collections count.
class DocumentState {
 public:
  explicit DocumentState(IUnknown& owner) : parameters_(owner), equations_(owner) {}

  ParameterCollection& Parameters() { return parameters_; }
  EquationCollection& Equations() { return equations_; }
  LONG userValue = 0;

  // True for the document itself and for the objects that live inside it:
  // naming them would make the document hold a reference to itself.
  bool IsPartOfDocument(IUnknown* identity, IUnknown* document) const {
    return identity == document || identity == static_cast<const IUnknown*>(&parameters_) ||
           identity == static_cast<const IUnknown*>(&equations_);
  }

 private:
  ParameterCollection parameters_;
  EquationCollection equations_;
};

}  // namespace ov::part
