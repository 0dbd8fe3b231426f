#pragma once
// A long list's rows are hundreds of thousands of small blocks. Freed, they
// stay with the process: the allocator gives back by itself only the free
// room at the top of its heap, and the rows lie below blocks still in use.
// ReturnFreeMemory is called when a window has gone, with the resident set
// before the window opened and while it was last whole: when that window made
// the process grow by more than a long list's worth, every whole free page
// goes back to the system. A smaller window's pages stay for its next opening
// (which takes them again instead of new ones from the system), whatever
// windows were opened before it. It does nothing where the allocator has no
// such call (or under a memory checker, whose allocator keeps its own).
namespace Heap {
// The process's resident set now, in bytes (0 where it cannot be read).
long long Resident();
void ReturnFreeMemory(long long residentBeforeOpening, long long residentAtClosing);
}
