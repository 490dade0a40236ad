// The drawing facet of the SolidWorks writer: 2D entities as sketch items,
// notes and annotations of the host's drawing document.
#include "sldworks/sldworks_writer.h"

namespace ov {

void CSldWorksWriter::NewDrawing() {}
void CSldWorksWriter::SaveDrawing(const char*) {}
void CSldWorksWriter::AddLine(line*) {}
void CSldWorksWriter::AddPoint(cartesian_point*) {}
void CSldWorksWriter::AddPolyline(polyline*) {}
void CSldWorksWriter::CreateView(const void*, double, double) {}
void CSldWorksWriter::SelectView(const char*) {}
void CSldWorksWriter::UpdateDrawing() {}
int CSldWorksWriter::EndEntity() { return 0; }
void CSldWorksWriter::SetDrawingValues(std::int32_t, std::int32_t) {}
void CSldWorksWriter::SetColour(int) {}
void CSldWorksWriter::AddArc(circle*, cartesian_point*, cartesian_point*) {}
void CSldWorksWriter::AddCircle(circle*) {}
void CSldWorksWriter::AddSpline(const std::int32_t*, const double*, const double*) {}
void CSldWorksWriter::AddPolylineSet(select_ref*) {}
void CSldWorksWriter::SetDocumentModes() {}
void CSldWorksWriter::AddNote(const char*, double, double, double, double, const char*, std::intptr_t) {}
void CSldWorksWriter::SetLayer(int) {}
void CSldWorksWriter::AddAnnotation(select_ref*) {}

}  // namespace ov
