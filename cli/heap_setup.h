#pragma once

namespace ratemark {

// Called first thing in main: the heap grows in large steps whose pages the kernel may back
// with huge pages, and freed memory stays with the process for the next allocation.
void SetUpHeap();

}  // namespace ratemark
