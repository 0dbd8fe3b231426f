#pragma once
// The lists of a shop hold hundreds of thousands of rows, built from small
// strings. On a fresh process every page of that memory is met for the first
// time, and on virtual machines each such first touch is costly. Called once at
// start-up, before the first list is read, PrepareHeap lets the heap grow in
// one large step and asks the system to back it with large pages, so that
// filling a list touches a few hundred pages instead of tens of thousands.
// It only affects speed: when the system does not offer large pages, or under
// a memory checker that brings its own allocator, it does nothing.
//
// The heap keeps what a closed list freed (it would otherwise give back and
// take again the same pages during every fill). ReturnFreeMemory gives the
// freed pages back to the system at once, but for a modest reserve (64 MB in
// all: the blocks freed below blocks still in use when they fit in it, the
// rest at the top of the heap) kept ready for the next window, whose rows
// then find their pages without the system clearing them again; it grows the
// heap ahead again (address space only), so the next list opens as fast as
// the first: called when a section's window has gone.
namespace Heap {
void PrepareHeap();
void ReturnFreeMemory();
}
