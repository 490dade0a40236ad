// Drawing of the solid, the shell and the entities that draw nothing of their
// own. Faces and loops draw in face_render.cpp and loop_render.cpp.
#include <utility>
#include <vector>

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "render_aspects.h"
#include "shell.h"
#include "shell_drawing.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

namespace {

// Each child in list order, inside the parent's aspects; the first failure
// ends the drawing and is answered.
template <class Parent, class Children>
HRESULT RenderChildren(const Parent& parent, const Children& children, LONG flags, IUnknown* renderer) {
  return ComBoundary([&] {
    RendererOf(renderer);  // a null renderer is refused before any aspect is applied
    const AppliedAspects aspects(parent.Attributes(), renderer);
    for (auto* child : children.Items()) RaiseIfFailed(child->Render(flags, renderer));
  });
}

HRESULT DrawNothing(IUnknown* renderer) { return renderer ? S_OK : E_POINTER; }

}  // namespace

HRESULT Solid::Render(LONG flags, IUnknown* renderer) { return RenderChildren(*this, Shells(), flags, renderer); }
// Shaded faces are meshed together, so that they meet however each carries
// the edges between them.
HRESULT Shell::Render(LONG, IUnknown* renderer) {
  return ComBoundary([&] {
    RendererOf(renderer);
    const AppliedAspects aspects(Attributes(), renderer);
    std::vector<Face*> faces;
    for (Face* face : Faces().Items()) faces.push_back(face);
    ShellDrawing drawing(std::move(faces));
    for (Face* face : Faces().Items()) RaiseIfFailed(face->RenderWithin(&drawing, renderer));
  });
}

HRESULT HalfEdge::Render(LONG, IUnknown* renderer) { return DrawNothing(renderer); }
HRESULT Edge::Render(LONG, IUnknown* renderer) { return DrawNothing(renderer); }
HRESULT Vertex::Render(LONG, IUnknown* renderer) { return DrawNothing(renderer); }

}  // namespace ov::topology
