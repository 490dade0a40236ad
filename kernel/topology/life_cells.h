#pragma once
// Where the life cells of the entities live: in blocks of 256 handed out and
// taken back under a lock. A model has a cell for most of its entities (every
// half-edge in a ring, every loop, edge, face and shell that something links
// to), and an allocation each cost twice its 16 bytes and a call.
#include "entity.h"

namespace ov::topology {

// A cell for entity, held once (by the entity).
LifeCell* MakeCell(Entity* entity);
// Gives back a cell no one holds any more.
void FreeCell(LifeCell* cell);

}  // namespace ov::topology
