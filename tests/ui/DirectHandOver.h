// Hands what the listing relay decided straight to the window's sink, on the
// calling thread, as a run's thread does through the queue to the GUI thread.
#pragma once

#include "engine/api/ResultSink.h"
#include "ui/search/ListingBatch.h"
#include "ui/search/ListingRelay.h"
#include "ui/search/WindowSink.h"

class DirectHandOver : public THandOver {
 public:
  explicit DirectHandOver(TWindowSink& window) : window_(window) {}

  void Post(TListingBatch& batch) override {
    window_.Take(batch);
    window_.ShowTaken();
    batch.Clear();
  }
  trovask::DialogAnswer Ask(const trovask::Text& message, const trovask::Text& caption) override {
    return window_.AskOkCancel(QStringView(message), QStringView(caption));
  }
  bool StopAsked() const override { return false; }

 private:
  TWindowSink& window_;
};
