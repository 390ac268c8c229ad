// Hands what the listing relay decided straight to the window's sink, on the
// calling thread, as a run's thread does through the GUI thread's queue.
#pragma once

#include "engine/api/ResultSink.h"
#include "ui/search/CallBatch.h"
#include "ui/search/ListingRelay.h"
#include "ui/search/WindowSink.h"

class DirectHandOver : public THandOver {
 public:
  explicit DirectHandOver(TWindowSink& window) : window_(window) {}

  void Post(TCallBatch batch) override { Replay(batch); }
  trovask::DialogAnswer Ask(TCallBatch batch) override { return Replay(batch); }
  bool StopAsked() const override { return false; }

 private:
  trovask::DialogAnswer Replay(const TCallBatch& batch) {
    trovask::DialogAnswer answer = trovask::DialogAnswer::Ok;
    for (std::size_t i = 0; i < batch.Size(); ++i) answer = batch.Replay(i, window_);
    return answer;
  }

  TWindowSink& window_;
};
