// The engine's entries: a search reported as events to any printer, and the
// listing's search, from a request to the final status text.
#pragma once

#include "engine/api/ResultSink.h"
#include "engine/api/SearchEvents.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "engine/file/FileSystem.h"

namespace trovask {

// Searches as asked, reporting every event to the sink in walk order; the
// run's totals are also the last event's.
RunTotals Search(const SearchRequest& request, SearchSink& sink, FileSystem& fileSystem);

// The search listed (ListingPrinter): the state keeps the run's counters and
// flags; returns the final status text.
Text RunSearch(const SearchRequest& request, SearchState& state, ResultSink& sink, FileSystem& fileSystem);

}  // namespace trovask
