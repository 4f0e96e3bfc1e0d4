// PARI in the engine's threads. The library is initialised once per process, on a thread of
// its own that stays to hand out thread stacks (a PARI thread's state is copied from the thread
// that initialised the library). It installs no signal handler, writes nothing, and its
// warnings go nowhere. Every thread that calls PARI first calls usePariOnThisThread(), which
// gives it a stack of its own, freed when the thread ends.
#pragma once

namespace series {

void usePariOnThisThread();

}  // namespace series
