#pragma once
// The module-wide integer stack with which the neutral-model walker remembers
// its place. Entries live in a pool array; frames nest: stack_mark pushes the
// current base and opens a new frame above it, and within a frame entries come
// out in the order in which they went in.
//
//   count      entries on the stack
//   base       index of the first entry of the current frame
//   capacity   entries the storage holds
//
// A pop, top or peek with nothing to read is the stack error: it is written to
// the message stream, reported as fatal_report class 2, answers -1 and leaves
// the stack as it was.

namespace ov {

// A fresh empty stack of capacity 20 (the old storage is left to the pool).
void stack_init();
// count = base = 0; answers 0.
int stack_reset();
// Answers the new count; -1 (memory error reported) when the storage cannot grow.
int stack_push(int value);
// Opens a frame; answers the new count.
int stack_mark();
// The oldest entry of the current frame; a frame left empty closes.
int stack_pop();
// The entry pushed last.
int stack_top();
// The entry i places below the top.
int stack_peek(int i);
// 1 when the stack holds nothing.
int stack_empty();
// Returns the storage to the pool; the stack is empty and without storage.
void stack_free();

int stack_count();
int stack_base();
int stack_capacity();

}  // namespace ov
