// Carrying out a walk or a scan on every searching thread, in walk order.
//
// Each thread in turn lists folders (as the walk reaches them, and ahead of
// it while there is nothing else to do) and searches files, taking the next
// file in walk order. What a file holds is kept until every step before it
// has been carried out; then whichever thread finds it next in line carries
// it out: every sink call, count, question and decision is made in walk
// order, one thread at a time, exactly as with one thread. The thread that
// searches the file next in line lists it as it reads it, so a long file is
// listed while it is read and its findings need no room.
//
// Work ahead is bounded: so many files searched and not yet listed, so many
// steps waiting, so many folders listed ahead, and so many bytes of findings
// held per file (whose thread then waits for its turn). No thread wakes
// another for each file: threads wait only when all of that is full, or when
// the walk waits for a folder another thread lists.
#pragma once

#include <memory>

#include "engine/walk/FolderPlan.h"
#include "engine/walk/RunContext.h"

namespace trovask {

// Carries out `top`'s steps and those of every folder they enter, on up to
// run.Threads threads (the caller's among them), until they are done or the
// run ends. Rethrows what a thread threw, once every thread has ended.
void WalkInOrder(RunContext& run, const FolderRules& rules, std::shared_ptr<FolderNode> top, unsigned threads);

}  // namespace trovask
