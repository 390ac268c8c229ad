// The engine's one entry: one search from a request to the final status text.
#pragma once

#include "engine/FileSystem.h"
#include "engine/ResultSink.h"
#include "engine/SearchRequest.h"
#include "engine/SearchState.h"

namespace trovask {

Text RunSearch(const SearchRequest& request, SearchState& state, ResultSink& sink,
               FileSystem& fileSystem);

}  // namespace trovask
