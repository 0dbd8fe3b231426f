#pragma once
// A long list's rows are hundreds of thousands of small blocks. Freed, they
// stay with the process: the allocator gives back by itself only the free
// room at the top of its heap, and the rows lie below blocks still in use.
// ReturnFreeMemory hands every whole free page back to the system; it is
// called when a window has gone. It does nothing where the allocator has no
// such call (or under a memory checker, whose allocator keeps its own).
namespace Heap {
void ReturnFreeMemory();
}
