#pragma once
// Rebuilding a finished kernel solid in the host's open part document.
// Every failing host or kernel call raises a KernelCallError carrying its
// HRESULT and the interface called; nothing here catches.
#include "kernel/topology_interfaces.h"
#include "platform/host.h"

namespace ov {

// Which side of each kernel face the host takes as the face's outside.
enum class FaceOutside {
  // Whatever side the host surface made from the kernel surface faces,
  // the face's sense aside: a solid that was not reoriented says no more.
  kSurfaceSide,
  // The side away from the face's normal: a reoriented solid's faces have
  // their normals into the material.
  kAgainstNormal,
};

// Every face of the container's first solid becomes a host surface trimmed
// by its loops; the host knits them when the body is finished, and each host
// face gets the CatiaID attribute of its kernel face. tolerance bounds the
// gaps a loop may have to go as space curves; use_2d_curves sends every loop
// as curves in the surface's parameters. A host takes a face's outside from
// its surface's own normal: each host surface faces the side `outside` names,
// and its loops run with the face on their left seen from there.
void TransferBodyBySurfaces(HostApplication* host, HostPartDocument* part, DMSolidContainer* container,
                            double tolerance, bool use_2d_curves, FaceOutside outside = FaceOutside::kSurfaceSide);

// The first solid's topology handed to the host modeller as one table; no
// attributes are attached.
void TransferBodyDirect(HostApplication* host, HostPartDocument* part, DMSolidContainer* container);

// Where the transfer finds the CatiaID attribute definition the add-in
// object holds (none when the add-in has none). The add-in sets it when its
// module loads; without a source there is no definition.
using AttributeDefinitionSource = HostAttributeDefinition* (*)();
void SetAttributeDefinitionSource(AttributeDefinitionSource source);

}  // namespace ov
