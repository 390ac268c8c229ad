// The engine's one entry: one search from a request to the final status text.
#pragma once

#include "engine/file/FileSystem.h"
#include "engine/api/ResultSink.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"

namespace trovask {

Text RunSearch(const SearchRequest& request, SearchState& state, ResultSink& sink,
               FileSystem& fileSystem);

}  // namespace trovask
