#pragma once
// A document as readable text, the form SaveDocumentAs writes it in. One item
// per line, nested items indented by two spaces; numbers in their shortest
// exact form, texts double-quoted with C escapes, arrays as [a,b,c]:
//
//   document part "Part1"
//   body 1 finished tolerance=1e-06 faces=1 loops=1 closed=0 box=[0,0,5,1,0,5]
//     face 0 surface=1
//       surface 1 bspline header=[2,2,2,2,0,0,3,0] uknots=[0,0,1,1] vknots=[0,0,1,1] poles=[...]
//       loop count=1 orders=[2] dimensions=[2] periodic=[0] knotcounts=[4] polecounts=[2] knots=[...] poles=[...]
//       attribute "BrenvikLaberAttr" name="CatiaID_0" options=1 CatiaID=12
//
//   document assembly "Assem1"
//   component "Part1.sldprt" position=[0,0,0] transform=[1,0,0,0,1,0,0,0,1,0,0,0,1,0,0,0]
//
//   document drawing "Draw1"
//   layer "calque0" description="geometry" colour=255 style=0 width=0 visible=1
//   sketch line values=[0,0,0,1,1,0] layer="calque0" colour=255 construction=0
//   note "text" values=[0,0,0,0] second="" value=0 layer="calque0"
//
// A body's line tells how the host knits it: faces, loops (a face made over a
// parameter box counts its box as one), closed=1 when the body is finished and
// every boundary curve of its faces runs along another one within the knit
// tolerance it was finished with, and box=[min x,y,z, max x,y,z] of its faces
// (their boundaries, and the inside of B-spline faces) when it has any.
#include <string>

#include "host/host_model.h"

namespace ov::host {

std::string DocumentText(const Document& document);

}  // namespace ov::host
