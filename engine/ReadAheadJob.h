// What a read-ahead worker does with one file: searches it with its own
// buffers and hands every matching piece back to the engine's thread.
#pragma once

#include <memory>

#include "engine/ReadAhead.h"
#include "engine/RunContext.h"

namespace trovask {

// A worker's job for the read-ahead; each worker makes its own.
std::unique_ptr<FileJob> MakeReadAheadJob(const RunContext& run);

}  // namespace trovask
