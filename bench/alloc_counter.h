#pragma once
// The bench program replaces the global operator new to count heap allocations; one file only
// may replace it, so every benchmark that counts reads the one counter here.

// Calls of the global operator new since the program started.
long HeapAllocations();
