/*
 * Writes the peer's STEP file of a row of boxes then cylinders as one compound, and runs Open
 * CASCADE's import of a STEP file through read and transfer, meshing and VRML writing. ImportStep
 * prints each phase's seconds and answers the count of triangles. Its first Lap call sets the
 * clock's start, so each printed figure covers its own phase only.
 */
#include "step_peer.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <VrmlAPI_Writer.hxx>
#include <gp_Ax2.hxx>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace ov::ovimport_bench {

void WriteStepRow(const std::string& path, int boxes, int cylinders) {
  BRep_Builder builder;
  TopoDS_Compound row;
  builder.MakeCompound(row);
  const double r = 20, h = 50;
  // Boxes take indices 0 to boxes-1 and cylinders the rest: with 2 boxes and 1 cylinder, the
  // cylinder's cell starts at x 200 and its axis stands at (220, 20).
  for (int i = 0; i < boxes + cylinders; ++i) {
    const double x = 100.0 * i;
    if (i < boxes)
      builder.Add(row, BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), 40, 30, 20).Shape());
    else
      builder.Add(row, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + r, r, 0), gp::DZ()), r, h).Shape());
  }
  STEPControl_Writer writer;
  // Write runs only once Transfer has succeeded, as || stops at the first failure.
  if (writer.Transfer(row, STEPControl_AsIs) != IFSelect_RetDone || writer.Write(path.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("cannot write " + path);
}

namespace {

long Triangles(const TopoDS_Shape& shape) {
  long count = 0;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location where;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(face.Current()), where);
    // A face the mesher left without a triangulation adds nothing.
    if (!mesh.IsNull()) count += mesh->NbTriangles();
  }
  return count;
}

}  // namespace

namespace {

// Seconds since the last call, for the log of a run.
double Lap() {
  // Set on the first call only, so that call answers about zero and starts the clock.
  static auto last = std::chrono::steady_clock::now();
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - last).count();
  last = now;
  return seconds;
}

}  // namespace

long ImportStep(const std::string& stepFile, const std::string& vrmlFile, double deflection, double angle) {
  Lap();
  STEPControl_Reader reader;
  if (reader.ReadFile(stepFile.c_str()) != IFSelect_RetDone) throw std::runtime_error("cannot read " + stepFile);
  if (reader.TransferRoots() <= 0) throw std::runtime_error("nothing transferred from " + stepFile);
  const TopoDS_Shape shape = reader.OneShape();
  std::printf("read and transfer %.3f s\n", Lap());
  // The deflection is absolute (millimetres, not relative to the shape's size), and meshing is not
  // parallel.
  BRepMesh_IncrementalMesh mesh(shape, deflection, Standard_False, angle, Standard_False);
  if (!mesh.IsDone()) throw std::runtime_error("the mesher failed on " + stepFile);
  std::printf("mesh %.3f s\n", Lap());
  VrmlAPI_Writer writer;
  writer.SetRepresentation(VrmlAPI_ShadedRepresentation);
  if (!writer.Write(shape, vrmlFile.c_str(), 2)) throw std::runtime_error("cannot write " + vrmlFile);
  std::printf("VRML %.3f s\n", Lap());
  return Triangles(shape);
}

}  // namespace ov::ovimport_bench
