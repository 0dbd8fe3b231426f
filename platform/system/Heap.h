#pragma once
// A long list's rows are hundreds of thousands of small blocks. Freed, they
// stay with the process: the allocator gives back by itself only the free
// room at the top of its heap, and the rows lie below blocks still in use.
// ReturnFreeMemory is called when a window has gone: once the process has
// grown by more than a long list's worth since the last give-back (or since
// CountFromHere, called once the program has started), it hands every whole
// free page back to the system. Less is kept for the next
// opening (a window of a few thousand rows takes those pages again; given
// back, each of them would be taken from the system anew). It does nothing
// where the allocator has no such call (or under a memory checker, whose
// allocator keeps its own).
namespace Heap {
void ReturnFreeMemory();
void CountFromHere();
}
